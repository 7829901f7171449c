// A background worker: code that runs on a thread of its own and shares nothing with the
// loop but its two message channels, one from its owner and one back.
//
// What a worker runs is named by a module, a small descriptor file shipped in the
// application folder:
//     {"workerModule": 1, "entry": "NAME"}
// NAME must be an entry that this build registered with registerEntry; a module never
// carries code, so a file can only choose among the build's own entries.
//
// States, as the owner sees them on the loop: "new" until start(), "running" once the
// worker's thread runs its entry, "terminated" after the entry returned or failed, or
// after terminate(). Each change is a "workerState" event on the worker, on the loop.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <thread>

#include "runtime/core/EventDispatcher.hpp"
#include "runtime/worker/MessageChannel.hpp"

namespace rt {

class Worker : public EventDispatcher, public std::enable_shared_from_this<Worker> {
public:
    static constexpr const char* WORKER_STATE = "workerState";
    enum class State { New, Running, Terminated };
    static const char* stateName(State s);

    // Runs on the worker's thread: reads `input` (receive(true) gives undefined once the
    // channel is closed, the sign to return) and answers on `output`.
    using Entry = std::function<void(MessageChannel& input, MessageChannel& output)>;

    // Makes `entry` available to modules under `name`; registering a name again replaces
    // it. Entries are registered on the loop's thread before workers are made.
    static void registerEntry(const std::string& name, Entry entry);

    // A worker for a module's bytes, not started; none, with the reason in `error`, when
    // the bytes are not a module or name an entry this build does not have.
    static std::shared_ptr<Worker> create(std::span<const std::uint8_t> module, std::string& error);

    // Ends the worker as terminate() does, without the event.
    ~Worker() override;
    Worker(const Worker&) = delete;
    Worker& operator=(const Worker&) = delete;

    const std::string& entryName() const { return entryName_; }
    // Owner to worker (read by the worker's thread) and worker to owner (read on the loop).
    MessageChannel& input() { return *input_; }
    MessageChannel& output() { return *output_; }

    // Starts the thread; only a new worker starts.
    void start();
    // Closes the input, waits for the entry to return and reports "terminated". The
    // entry must notice the closed input; one busy elsewhere is waited for.
    void terminate();
    State state() const { return state_; }
    // Why the entry failed (it threw), or empty.
    const std::string& failure() const { return failure_; }

private:
    Worker(std::string entryName, Entry entry);
    void setState(State s);
    void join();

    std::string entryName_;
    Entry entry_;
    std::shared_ptr<MessageChannel> input_;
    std::shared_ptr<MessageChannel> output_;
    State state_ = State::New;
    std::string failure_;
    std::thread thread_;
};

}  // namespace rt
