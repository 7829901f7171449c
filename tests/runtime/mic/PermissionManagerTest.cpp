/*
 * Checks how microphone permission is asked for and answered. A request returns at once, and its
 * answer comes later as an event from the main loop, so the tests move the loop forward and then
 * look at what the listener collected. The permission object is shared by the whole process and is
 * reset around each test.
 */
#include <gtest/gtest.h>

#include "runtime/mic/PermissionManager.hpp"

namespace {

using rt::PermissionManager;
using rt::PermissionStatus;

class PermissionManagerTest : public ::testing::Test {
protected:
    void SetUp() override { pm.reset(); }
    void TearDown() override { pm.reset(); }
    std::vector<std::string> listen() {
        pm.addEventListener(rt::PermissionEvent::PERMISSION_STATUS, [this](rt::Event& e) {
            answers.push_back(static_cast<rt::PermissionEvent&>(e).status());
        });
        return answers;
    }
    PermissionManager& pm = PermissionManager::microphone();
    std::vector<std::string> answers;
};

TEST_F(PermissionManagerTest, DesktopIsGrantedAndAnswersOnTheLoopNotInsideTheRequest) {
    EXPECT_EQ(pm.permissionStatus(), PermissionStatus::GRANTED);
    listen();
    pm.requestPermission();
    EXPECT_TRUE(answers.empty());
    // Runs what is already due without moving the clock: the answer needs a turn of the loop but
    // no delay.
    rt::Loop::main().runFor(0);
    EXPECT_EQ(answers, std::vector<std::string>{PermissionStatus::GRANTED});
}

TEST_F(PermissionManagerTest, ScriptedAnswerComesAfterItsDelayOnceForRepeatedRequests) {
    pm.setStatus(PermissionStatus::UNKNOWN);
    pm.setAnswer(PermissionStatus::ONLY_WHEN_IN_USE, 3000);
    listen();
    pm.requestPermission();
    rt::Loop::main().runFor(1000);
    pm.requestPermission();  // the user is still looking at the first dialog
    // The clock now stands at 2999 ms. Had the second request restarted the delay, the answer
    // would come at 4000 instead of 3000.
    rt::Loop::main().runFor(1999);
    EXPECT_TRUE(answers.empty());
    EXPECT_EQ(pm.permissionStatus(), PermissionStatus::UNKNOWN);
    rt::Loop::main().runFor(1);
    EXPECT_EQ(answers, std::vector<std::string>{PermissionStatus::ONLY_WHEN_IN_USE});
    EXPECT_EQ(pm.permissionStatus(), PermissionStatus::ONLY_WHEN_IN_USE);
    EXPECT_EQ(pm.requestCount(), 2);
    // Long enough for a second answer to show up if the repeated request had queued one.
    rt::Loop::main().runFor(5000);
    EXPECT_EQ(answers.size(), 1u);
}

}  // namespace
