// A phone start for the service tests: Android, a 1080 x 1920 stage at 160 DPI, the
// settings record with its ad configuration, fresh stand-ins and services, and an app-open
// controller that records how it is armed.
#pragma once

#include <memory>
#include <vector>

#include "app/core/StorageFixture.hpp"
#include "core/MainFacade.hpp"
#include "core/utils/Utils.hpp"
#include "google/ConsentWindow.hpp"
#include "google/FirebaseCore.hpp"
#include "google/GADSenseAdMob.hpp"
#include "google/IAppOpenController.hpp"
#include "model/SettingsVO.hpp"
#include "runtime/core/Loop.hpp"
#include "runtime/display/Screen.hpp"
#include "runtime/services/HealthyNetwork.hpp"

class ArmingRecorder : public IAppOpenController {
public:
    std::vector<bool> armed;  // every setHandleActivation
    void initialize() override {}
    void startLoading() override {}
    void load() override {}
    void show() override {}
    void listenActivation(bool) override {}
    void destroy() override {}
    bool isLoaded() const override { return false; }
    void setHandleActivation(bool a) override { armed.push_back(a); }
    bool isActive() const override { return true; }
};

class PhoneFixture : public StorageFixture {
protected:
    // The virtual clock's wall-clock start (2026-01-01T00:00:00Z), which a test may move.
    static constexpr double kEpochMs = 1767225600000.0;
    void SetUp() override {
        StorageFixture::SetUp();
        restart();
        rt::services::resetStandIns();
        resetServices();
        Utils::setPlatform("AND 33.0", "Android");
        rt::Screen::setDpi(160);
        rt::Loop::main().setVirtualEpochMs(kEpochMs);
        auto& f = getFacade();
        f.settings = std::make_shared<SettingsVO>();
        f.nativeStageSize = [this] { return std::pair{stageW, stageH}; };
        arming = std::make_shared<ArmingRecorder>();
        f.setServices(nullptr, arming, nullptr, nullptr);
    }
    void TearDown() override {
        resetServices();
        rt::services::resetStandIns();
        Utils::resetPlatform();
        rt::Screen::setDpi(160);
        rt::Loop::main().setVirtualEpochMs(kEpochMs);
        StorageFixture::TearDown();
    }
    static void resetServices() {
        GADSenseAdMob::resetForTests();
        ConsentWindow::resetForTests();
        FirebaseCore::resetForTests();
    }
    void run(double ms) { rt::Loop::main().runFor(ms); }
    double nowMs() const { return rt::Loop::main().nowMsExact(); }
    // Records the types of the events it hears, with their loop times.
    void listen(rt::EventDispatcher& d, std::initializer_list<std::string> types) {
        for (const auto& t : types)
            d.addEventListener(t, [this](rt::Event& e) {
                heard.push_back(e.type());
                heardAt.push_back(nowMs());
            });
    }
    int count(const std::string& type) const {
        int n = 0;
        for (const auto& h : heard) n += h == type;
        return n;
    }

    double stageW = 1080, stageH = 1920;
    std::shared_ptr<ArmingRecorder> arming;
    std::vector<std::string> heard;
    std::vector<double> heardAt;
};
