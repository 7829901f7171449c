// A private storage folder per test, and a restart: every singleton and open local
// object is dropped and the settings store opened again over the same folder.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>

#include "main/SyncModel.hpp"
#include "main/getFacade.hpp"
#include "runtime/storage/Folders.hpp"
#include "runtime/storage/LocalObject.hpp"

class StorageFixture : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = std::filesystem::path(TUNER_TEST_OUTPUT_DIR) / "core-storage" / info->test_suite_name() / info->name();
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        rt::Folders::setStorageDir(dir);
        dropSingletons();
    }
    void TearDown() override { dropSingletons(); }

    static void dropSingletons() {
        MainFacade::resetForTests();
        SyncModel::resetForTests();
        rt::LocalObject::resetForTests();
    }
    // As the next start of the app: a new store over the same folder.
    SyncModel& restart() {
        dropSingletons();
        SyncModel::inst().initialize();
        return SyncModel::inst();
    }
    std::filesystem::path copyFile() const { return dir / SyncModel::SAVE_PATH; }

    std::filesystem::path dir;
};
