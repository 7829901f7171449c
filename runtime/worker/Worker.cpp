/*
 * Runs a registered function on its own thread, chosen by a small JSON module that names it.
 * create() looks the entry up, start() launches it with an input and an output channel, and the
 * thread reports its progress by posting tasks to the main loop rather than touching the worker
 * directly. Ending is cooperative: join() closes the input and waits for the entry to return.
 */
#include "runtime/worker/Worker.hpp"

#include <cstdio>
#include <exception>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>

#include "runtime/core/Event.hpp"
#include "runtime/core/Loop.hpp"

namespace rt {

namespace {

// A module is a few dozen bytes; anything much larger is not one.
constexpr std::size_t kMaxModuleBytes = 64 * 1024;

// Built on first use, like the map below, so registration also works from static initializers in
// other source files.
std::mutex& entriesMutex() {
    static std::mutex m;
    return m;
}

std::map<std::string, Worker::Entry>& entries() {
    static std::map<std::string, Worker::Entry> e;
    return e;
}

}  // namespace

const char* Worker::stateName(State s) {
    switch (s) {
        case State::New:
            return "new";
        case State::Running:
            return "running";
        case State::Terminated:
            return "terminated";
    }
    return "terminated";
}

void Worker::registerEntry(const std::string& name, Entry entry) {
    std::lock_guard lock(entriesMutex());
    entries()[name] = std::move(entry);
}

std::shared_ptr<Worker> Worker::create(std::span<const std::uint8_t> module, std::string& error) {
    if (module.size() > kMaxModuleBytes) {
        error = "not a worker module (" + std::to_string(module.size()) + " bytes)";
        return nullptr;
    }
    // With exceptions turned off, malformed text gives a discarded value that is not an object, so
    // it ends in the same error as a wrong shape. An accepted module looks like {"workerModule":
    // 1, "entry": "resize"}.
    const nlohmann::json j = nlohmann::json::parse(module.begin(), module.end(), nullptr, false);
    const auto version = j.is_object() ? j.find("workerModule") : j.end();
    const auto entry = j.is_object() ? j.find("entry") : j.end();
    if (version == j.end() || *version != 1 || entry == j.end() || !entry->is_string()) {
        error = "not a worker module";
        return nullptr;
    }
    const std::string name = entry->get<std::string>();
    Entry fn;
    {
        std::lock_guard lock(entriesMutex());
        // Copied out under the lock, so the entry later runs without holding it.
        if (auto it = entries().find(name); it != entries().end()) fn = it->second;
    }
    if (!fn) {
        error = "no worker entry \"" + name + "\" in this build";
        return nullptr;
    }
    error.clear();
    return std::shared_ptr<Worker>(new Worker(name, std::move(fn)));
}

Worker::Worker(std::string entryName, Entry entry)
    : entryName_(std::move(entryName)),
      entry_(std::move(entry)),
      input_(MessageChannel::create(MessageChannel::Reader::Thread)),
      output_(MessageChannel::create(MessageChannel::Reader::Loop)) {}

Worker::~Worker() { join(); }

void Worker::start() {
    // The state stays New until the loop runs the posted task, so joinable() is what stops a
    // second start() before then.
    if (state_ != State::New || thread_.joinable()) return;
    std::weak_ptr<Worker> self = weak_from_this();
    // The thread holds its own references to what it uses, and `self` only weakly: the
    // owner may drop the worker, which then waits for the thread in its destructor.
    thread_ = std::thread([self, entry = entry_, input = input_, output = output_] {
        Loop::main().post([self] {
            // terminate() may have run before this task; the check keeps it from turning a
            // terminated worker back to Running.
            if (auto w = self.lock(); w && w->state_ == State::New) w->setState(State::Running);
        });
        std::string failure;
        try {
            entry(*input, *output);
        } catch (const std::exception& e) {
            failure = e.what();
        } catch (...) {
            failure = "unknown error";
        }
        Loop::main().post([self, failure] {
            auto w = self.lock();
            // After terminate() the report is dropped: failure_ is not set and nothing is printed.
            if (!w || w->state_ == State::Terminated) return;
            w->failure_ = failure;
            if (!failure.empty()) std::fprintf(stderr, "worker %s failed: %s\n", w->entryName_.c_str(), failure.c_str());
            w->setState(State::Terminated);
        });
        // Closed after the report is posted, so that whoever waits for the input to drain
        // finds the report on the loop.
        input->close();
    });
}

void Worker::join() {
    // Closing wakes an entry blocked in receive(true), which gets undefined once the queued
    // messages are taken. The join below lasts until the entry returns, and joinable() makes
    // repeated calls do nothing.
    input_->close();
    if (thread_.joinable()) thread_.join();
}

void Worker::terminate() {
    join();
    if (state_ != State::Terminated) setState(State::Terminated);
}

void Worker::setState(State s) {
    // Set before the dispatch, so listeners read the new state.
    state_ = s;
    Event e(WORKER_STATE);
    dispatchEvent(e);
}

}  // namespace rt
