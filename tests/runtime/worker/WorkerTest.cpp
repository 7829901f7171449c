// Background workers on real threads: the module check, the states as the loop sees them,
// and messages both ways in order. Run under ThreadSanitizer too.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "runtime/core/Loop.hpp"
#include "runtime/worker/Worker.hpp"

namespace {

using rt::MessageChannel;
using rt::Value;
using rt::Worker;

std::vector<std::uint8_t> bytesOf(const std::string& s) { return {s.begin(), s.end()}; }

// Uses EXPECT because ASSERT cannot be used in a function that returns a value. On failure it
// returns null, so callers must check the result before using it.
std::shared_ptr<Worker> make(const std::string& module) {
    std::string error;
    auto w = Worker::create(bytesOf(module), error);
    EXPECT_TRUE(w) << error;
    return w;
}

class WorkerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Answers {n} with {twice, thread}; stops when its input closes.
        Worker::registerEntry("double", [](MessageChannel& in, MessageChannel& out) {
            // The blocking receive gives undefined only once the input is closed and empty, which
            // is what ends the loop and lets the thread finish.
            for (Value m = in.receive(true); !m.isUndefined(); m = in.receive(true)) {
                Value answer = Value::object();
                answer.set("twice", 2 * m.get("n").toNumber());
                answer.set("other", std::this_thread::get_id() != mainThread);
                out.send(answer);
            }
        });
        Worker::registerEntry("fails", [](MessageChannel&, MessageChannel&) { throw std::runtime_error("no room"); });
    }
    void watch(Worker& w) {
        // The state is read when the event is delivered, not when the thread changed. The listener
        // keeps a reference to the worker and must not run after it is gone.
        w.addEventListener(Worker::WORKER_STATE, [this, &w](rt::Event&) { states.push_back(Worker::stateName(w.state())); });
    }
    // Delivers what other threads have posted to the loop without letting loop time pass.
    static void run() { rt::Loop::main().runFor(0); }
    // Set during static initialisation, on the thread that later runs the tests, so worker threads
    // can compare against it.
    inline static const std::thread::id mainThread = std::this_thread::get_id();
    std::vector<std::string> states;
};

TEST_F(WorkerTest, AnswersArriveInOrderOnTheLoop) {
    auto w = make(R"({"workerModule": 1, "entry": "double"})");
    ASSERT_TRUE(w);
    EXPECT_EQ(w->entryName(), "double");
    watch(*w);
    std::vector<double> got;
    bool allOnLoop = true, allElsewhere = true;
    w->output().addEventListener(MessageChannel::CHANNEL_MESSAGE, [&](rt::Event&) {
        allOnLoop = allOnLoop && std::this_thread::get_id() == mainThread;
        // Empties the queue on each event, so the result does not depend on how many messages one
        // event stands for.
        for (Value m = w->output().receive(); !m.isUndefined(); m = w->output().receive()) {
            got.push_back(m.get("twice").toNumber());
            allElsewhere = allElsewhere && m.get("other").asBool();
        }
    });
    EXPECT_EQ(w->state(), Worker::State::New);
    // Sent before the start: kept until the worker reads them.
    for (int i = 0; i < 100; ++i) {
        Value m = Value::object();
        m.set("n", i);
        ASSERT_TRUE(w->input().send(m));
    }
    w->start();
    w->start();  // once only
    for (int i = 100; i < 500; ++i) {
        Value m = Value::object();
        m.set("n", i);
        ASSERT_TRUE(w->input().send(m));
    }
    // All 500 answers are expected after a single run(), so this wait has to last until the worker
    // has dealt with the final message, not merely taken it.
    w->input().waitUntilDrained();
    run();
    EXPECT_EQ(states, std::vector<std::string>{"running"});
    // ASSERT, since the loop after it indexes got up to 499.
    ASSERT_EQ(got.size(), 500u);
    for (int i = 0; i < 500; ++i) ASSERT_EQ(got[i], 2 * i);
    EXPECT_TRUE(allOnLoop);
    EXPECT_TRUE(allElsewhere);

    w->terminate();
    EXPECT_EQ(w->state(), Worker::State::Terminated);
    run();  // the thread's own report of its end changes nothing
    EXPECT_EQ(states, (std::vector<std::string>{"running", "terminated"}));
    EXPECT_FALSE(w->input().send(Value::object()));
}

TEST_F(WorkerTest, ModulesThatMakeNoWorker) {
    struct Case {
        std::string module, error;
    };
    // Each row breaks one requirement: readable content, an object, the number 1 as the module
    // mark, a string as entry, a registered entry name. A path is just another unregistered name.
    // The last row is well-formed JSON, refused for its length: 100000 spaces plus 38 characters
    // give the 100038 in the message.
    const std::vector<Case> cases = {
        {"", "not a worker module"},
        {"\x0a\x0b\x01", "not a worker module"},
        {"[1, 2]", "not a worker module"},
        {R"({"entry": "double"})", "not a worker module"},
        {R"({"workerModule": 2, "entry": "double"})", "not a worker module"},
        {R"({"workerModule": "1", "entry": "double"})", "not a worker module"},
        {R"({"workerModule": 1, "entry": 7})", "not a worker module"},
        {R"({"workerModule": 1, "entry": "../lib/evil.so"})", "no worker entry \"../lib/evil.so\" in this build"},
        {std::string(100000, ' ') + R"({"workerModule": 1, "entry": "double"})", "not a worker module (100038 bytes)"},
    };
    for (const Case& c : cases) {
        std::string error;
        // Cut to 60 characters so that a failure of the padded row does not print all its spaces.
        EXPECT_FALSE(Worker::create(bytesOf(c.module), error)) << c.module.substr(0, 60);
        EXPECT_EQ(error, c.error) << c.module.substr(0, 60);
    }
}

TEST_F(WorkerTest, AFailingEntryEndsTerminatedWithItsReason) {
    auto w = make(R"({"workerModule": 1, "entry": "fails"})");
    ASSERT_TRUE(w);
    watch(*w);
    w->start();
    w->input().waitUntilDrained();  // returns once the ended entry closed its input
    // Capturing may begin this late because the failure is reported while the loop delivers it,
    // not by the worker thread as it ends.
    testing::internal::CaptureStderr();
    run();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "worker fails failed: no room\n");
    // The thread has already ended before run(), yet "running" is seen first: state() follows the
    // events delivered on the loop.
    EXPECT_EQ(states, (std::vector<std::string>{"running", "terminated"}));
    EXPECT_EQ(w->failure(), "no room");
}

TEST_F(WorkerTest, DroppedWhileRunningEndsItsThreadAndLeavesNothingBehind) {
    auto w = make(R"({"workerModule": 1, "entry": "double"})");
    ASSERT_TRUE(w);
    int messages = 0;
    w->output().addEventListener(MessageChannel::CHANNEL_MESSAGE, [&](rt::Event&) { ++messages; });
    w->start();
    Value m = Value::object();
    m.set("n", 1);
    w->input().send(m);
    // Makes sure the answer has been sent before the worker is dropped, so there really is a
    // delivery waiting for run() to discard.
    w->input().waitUntilDrained();
    w.reset();  // joins the thread; what it posted finds nobody
    run();
    EXPECT_EQ(messages, 0);
}

// No worker is involved; the test plays both sender and receiver on one thread, so a blocking
// receive on an open, empty channel would hang.
TEST(MessageChannel, RefusesWhatItCannotCarry) {
    auto c = MessageChannel::create(MessageChannel::Reader::Thread);
    EXPECT_FALSE(c->send(Value()));
    EXPECT_EQ(c->error(), "an undefined message cannot be told from none");
    Value bad = Value::object();
    bad.set("", 1);  // AMF3 has no member without a name
    EXPECT_FALSE(c->send(bad));
    EXPECT_FALSE(c->error().empty());
    // Neither refused message may leave anything in the queue.
    EXPECT_FALSE(c->messageAvailable());
    EXPECT_TRUE(c->receive().isUndefined());

    // Values cross as bytes: the receiver gets a copy, not the sender's containers.
    Value sent = Value::object();
    sent.set("list", Value::array());
    ASSERT_TRUE(c->send(sent));
    Value got = c->receive();
    EXPECT_TRUE(got.deepEquals(sent));
    // Equal content in a different container, so later changes on one side cannot reach the other
    // thread's copy.
    EXPECT_FALSE(got.get("list").sameRef(sent.get("list")));

    ASSERT_TRUE(c->send(Value(3)));
    c->close();
    EXPECT_FALSE(c->send(Value(4)));
    EXPECT_EQ(c->receive(true).toNumber(), 3);  // what was queued is still there
    EXPECT_TRUE(c->receive(true).isUndefined());  // closed: no wait
}

}  // namespace
