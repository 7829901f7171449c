/*
 * Keeps one entry per key in a map and, on each frame event of the current stage, runs those whose
 * delay has passed since their last run. Every filing gets a new generation number, which lets the
 * sweep tell the entry it picked from a later one under the same key. Without a stage nothing
 * runs, but elapsed time still counts.
 */
#include "controllers/MyUpdater.hpp"

#include <vector>

#include "runtime/core/Loop.hpp"

MyUpdater& MyUpdater::inst() {
    static MyUpdater updater;
    return updater;
}

void MyUpdater::start(rt::EventDispatcher* stage) {
    stop();
    if (!stage) return;
    stage_ = stage;
    frameListener_ =
        rt::ScopedListener(*stage, stage->addEventListener(ENTER_FRAME, [this](rt::Event&) { onFrame(); }));
}

void MyUpdater::stop() {
    frameListener_.reset();
    stage_ = nullptr;
}

void MyUpdater::addHandler(Key key, Callback fn, double delayMs, int times) {
    // Time counts from the filing, so the first run comes a full delay later.
    handlers_[key] = Entry{std::move(fn), delayMs, rt::Loop::main().nowMs(), times, ++generation_};
}

void MyUpdater::addHandler(Key key, std::function<void()> fn, double delayMs, int times) {
    addHandler(key, Callback([fn = std::move(fn)](double) { fn(); }), delayMs, times);
}

void MyUpdater::removeHandler(Key key) {
    handlers_.erase(key);
}

void MyUpdater::resetForTests() {
    stop();
    handlers_.clear();
}

void MyUpdater::onFrame() {
    const std::int64_t now = rt::Loop::main().nowMs();
    // Callbacks may file or drop entries while they run: sweep over a snapshot and only
    // touch an entry afterwards when it is still the one that ran.
    std::vector<std::pair<Key, std::uint64_t>> due;
    for (const auto& [key, e] : handlers_)
        if (static_cast<double>(now - e.lastRun) >= e.delay) due.emplace_back(key, e.generation);
    for (const auto& [key, generation] : due) {
        auto it = handlers_.find(key);
        if (it == handlers_.end() || it->second.generation != generation) continue;
        Entry& e = it->second;
        const double elapsed = static_cast<double>(now - e.lastRun);
        // A negative count is never reduced and so has no end; a count of 1 becomes 0 and makes
        // this run the last.
        if (e.times > 0) --e.times;
        const bool last = e.times == 0;
        Callback fn = e.fn;  // the entry may go away while the callback runs
        fn(elapsed);
        it = handlers_.find(key);
        // If the callback refiled its key, the new entry keeps its own start time and count.
        if (it == handlers_.end() || it->second.generation != generation) continue;
        it->second.lastRun = now;
        if (last) handlers_.erase(it);
    }
}
