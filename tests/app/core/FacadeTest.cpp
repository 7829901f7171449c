/*
 * Tests the application facade and the helpers around it: stage scaling, synchronous
 * notifications, command dispatch, the mediator registry, field search and platform checks. The
 * facade tests go through getFacade(), and the fixture drops that instance after each test, so
 * listeners and stage callbacks do not carry over. The counters in the command and mediator
 * doubles are static and the fixture does not reset them, so a second test using them would not
 * start from zero.
 */
#include <gtest/gtest.h>

#include <vector>

#include "MainEvents.hpp"
#include "core/mvc/MVCUtils.hpp"
#include "core/sendNotificaion.hpp"
#include "core/utils/Utils.hpp"
#include "main/getFacade.hpp"

namespace {

class FacadeTest : public ::testing::Test {
protected:
    void TearDown() override { MainFacade::resetForTests(); }
};

TEST_F(FacadeTest, TunerScaleAndOrientationFollowTheStage) {
    MainFacade& f = getFacade();
    EXPECT_TRUE(f.isAppActivated);
    EXPECT_FALSE(f.isPortrait());  // no stage yet
    double w = 0, h = 0;
    // The callback holds w and h by reference, so changing them below changes the stage the facade
    // sees without installing it again.
    f.nativeStageSize = [&] { return std::pair{w, h}; };
    struct Case {
        double height;
        double scale;
    };
    // The heights sit on both sides of each switch: 891 still gives 0.5 and 892 gives 0.75; 1247
    // still gives 0.75 and 1248 gives 1.
    for (auto c :
         std::vector<Case>{{800, 0.5}, {891, 0.5}, {892, 0.75}, {1024, 0.75}, {1247, 0.75}, {1248, 1}, {1280, 1}}) {
        h = c.height;
        EXPECT_EQ(f.getTunerScale(), c.scale) << c.height;
    }
    w = h = 600;
    EXPECT_FALSE(f.isPortrait());
    h = 601;
    EXPECT_TRUE(f.isPortrait());
    // A tie goes to the earlier member of the list.
    EXPECT_EQ(MainFacade::getBetterScaleW(1, 0.625, {0.75, 0.5}), 0.75);
}

TEST_F(FacadeTest, NotificationsReachListenersSynchronously) {
    std::vector<std::string> got;
    getFacade().addEventListener(MainEvents::LOADING_COMPLETE, [&](rt::Event& e) {
        auto* data = rt::eventData<int>(e);
        got.push_back(e.type() + (data ? std::to_string(*data) : ""));
    });
    sendNotificaion(ObjectEvent(MainEvents::ON_ADD_SHOW_FINISHED));  // nobody listens: nothing happens
    sendNotificaion(ObjectEvent(MainEvents::LOADING_COMPLETE, 7));
    EXPECT_EQ(got, std::vector<std::string>{"LOADING_COMPLETE7"});
    EXPECT_EQ(&BaseFacade::instance(), &getFacade());
}

TEST_F(FacadeTest, BaseInstanceBeforeAnyFacadeThrows) {
    MainFacade::resetForTests();
    try {
        BaseFacade::instance();
        FAIL() << "no facade exists";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "Instance should initialized in child class");
    }
}

struct Counted : SimpleCommand {
    inline static int runs = 0;
    void execute(const std::any& data) override { runs += std::any_cast<int>(data); }
};
struct NotACommand {};

struct Probe : BaseViewMediator {
    inline static int connected = 0, removed = 0;
    void connectEventListeners() override { ++connected; }
    void removeEventListeners() override { ++removed; }
};

TEST_F(FacadeTest, CommandsAndMediatorRegistry) {
    sendCommand<Counted>(3);
    EXPECT_EQ(Counted::runs, 3);
    // The missing SimpleCommand base is not a compile error here; it is found at run time and
    // reported by the throw.
    EXPECT_THROW(sendCommand<NotACommand>(), std::invalid_argument);

    getFacade();
    MVCUtils::detachMediator<Probe>();  // never attached: nothing happens
    auto first = MVCUtils::attachMediator<Probe>(nullptr);
    auto second = MVCUtils::attachMediator<Probe>(nullptr);
    EXPECT_EQ(Probe::connected, 2);
    EXPECT_EQ(MVCUtils::getMediator<Probe>(), second);
    EXPECT_EQ(Probe::removed, 0);  // the replaced one is not removed
    MVCUtils::detachMediator<Probe>();
    EXPECT_EQ(Probe::removed, 1);
    EXPECT_EQ(MVCUtils::getMediator<Probe>(), nullptr);
}

struct Row {
    std::string name;
    bool heading;
};

TEST(Utils, FindByFieldAndPlatformChecks) {
    std::vector<Row> rows{{"h", true}, {"a", false}, {"b", false}};
    // Rows 1 and 2 both match and the first wins; the result points into rows, so it lasts no
    // longer than that vector.
    EXPECT_EQ(Utils::findByField(rows, &Row::heading, false), &rows[1]);
    EXPECT_EQ(Utils::findByField(rows, &Row::name, std::string("zz")), nullptr);
    EXPECT_EQ(Utils::findByField(std::vector<Row>{}, &Row::heading, false), nullptr);

    Utils::setPlatform("AND 50,0", "Linux");
    EXPECT_TRUE(Utils::isAndroidCheck());
    EXPECT_FALSE(Utils::isiOSCheck());
    Utils::setPlatform("IOS 50,0", "iPhone OS");
    EXPECT_TRUE(Utils::isiOSCheck());
    Utils::setPlatform("WIN 50,0", "Windows 10");
    EXPECT_TRUE(Utils::isWinCheck());
    // setPlatform changes state shared by the whole process and this test has no fixture to undo
    // it, so without this call later tests would still see Windows.
    Utils::resetPlatform();
    EXPECT_FALSE(Utils::isWinCheck());
    EXPECT_FALSE(Utils::isAndroidCheck());
}

}  // namespace
