#include "runtime/core/Loop.hpp"

#include <cmath>
#include <thread>

namespace rt {
namespace {
// Set from signal handlers: a lock-free flag is all they may touch.
std::atomic<bool> stopFlag{false};
static_assert(std::atomic<bool>::is_always_lock_free);
}  // namespace

void Loop::requestStop() {
    stopFlag.store(true, std::memory_order_relaxed);
}
bool Loop::stopRequested() {
    return stopFlag.load(std::memory_order_relaxed);
}

Loop& Loop::main() {
    static Loop loop;
    return loop;
}

Loop::Loop() { reset(Clock::Real); }

void Loop::reset(Clock clock) {
    clock_ = clock;
    realStart_ = std::chrono::steady_clock::now();
    virtualNowUs_ = 0;
    // Dropped callbacks may own objects whose destructors cancel their timers here: the
    // maps are emptied first and the callbacks destroyed after.
    auto timers = std::move(timers_);
    auto frames = std::move(frames_);
    std::vector<std::function<void()>> posted;
    queue_.clear();
    timers_.clear();
    frames_.clear();
    frameTimer_ = 0;
    quit_ = false;
    stopFlag = false;
    {
        std::lock_guard<std::mutex> lk(postMutex_);
        posted.swap(posted_);
    }
    // The virtual clock's runs repeat exactly; the app's real runs pick differently at
    // every start (tips, ids).
    if (clock == Clock::Virtual) {
        rng_.seed(kVirtualSeed);
    } else {
        std::random_device entropy;
        rng_.seed(std::uint64_t(entropy()) << 32 | entropy());
    }
    timers.clear();
    frames.clear();
    posted.clear();
}

std::int64_t Loop::realNowUs() const {
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - realStart_)
        .count();
}

std::int64_t Loop::nowUs() const { return clock_ == Clock::Virtual ? virtualNowUs_ : realNowUs(); }

double Loop::wallClockMs() const {
    if (clock_ == Clock::Virtual) return virtualEpochMs_ + virtualNowUs_ / 1000.0;
    return std::chrono::duration<double, std::milli>(std::chrono::system_clock::now().time_since_epoch()).count();
}

TimerId Loop::schedule(std::int64_t dueUs, double periodUs, std::function<void()> fn) {
    TimerId id = nextId_++;
    Key key{dueUs, seq_++};
    Timer t;
    t.fn = std::move(fn);
    t.periodUs = periodUs;
    t.startUs = dueUs;
    queue_.emplace(key, id);
    timers_.emplace(id, std::make_pair(key, std::move(t)));
    if (auto* p = pump_.load(); p && clock_ == Clock::Real) p->wake();
    return id;
}

namespace {

// The due time of a timer that never fires: later than any time the clock reaches.
constexpr std::int64_t kNeverUs = INT64_MAX;

// `base` + `us`, or never when that does not fit the clock (huge, infinite).
std::int64_t laterBy(std::int64_t base, double us) {
    if (!(us > 0)) return base;  // negative and NaN delays run at once
    if (!(us < double(kNeverUs - base))) return kNeverUs;
    return base + static_cast<std::int64_t>(std::llround(us));
}

}  // namespace

TimerId Loop::setTimeout(double ms, std::function<void()> fn) {
    return schedule(laterBy(nowUs(), ms * 1000.0), 0, std::move(fn));
}

TimerId Loop::setInterval(double ms, std::function<void()> fn) {
    double period = std::max(1.0, ms * 1000.0);  // a zero period would never let time advance
    if (std::isnan(period)) period = 1.0;
    return schedule(laterBy(nowUs(), period), period, std::move(fn));
}

TimerId Loop::setTimerAtUs(std::int64_t dueUs, std::function<void()> fn) {
    return schedule(std::max(dueUs, nowUs()), 0, std::move(fn));
}

void Loop::cancel(TimerId id) {
    auto it = timers_.find(id);
    if (it == timers_.end()) return;
    queue_.erase(it->second.first);
    timers_.erase(it);
}

bool Loop::isPending(TimerId id) const { return timers_.count(id) != 0; }

TimerId Loop::addFrameCallback(std::function<void()> fn) {
    TimerId id = nextId_++;
    frames_.emplace(id, std::move(fn));
    if (!frameTimer_) frameTimer_ = setInterval(1000.0 / kFramesPerSecond, [this] { runFrames(); });
    return id;
}

void Loop::removeFrameCallback(TimerId id) {
    frames_.erase(id);
    if (frames_.empty() && frameTimer_) {
        cancel(frameTimer_);
        frameTimer_ = 0;
    }
}

void Loop::runFrames() {
    // Callbacks added during this frame wait for the next one; removed ones are skipped.
    std::vector<TimerId> ids;
    ids.reserve(frames_.size());
    for (auto& [id, fn] : frames_) ids.push_back(id);
    for (TimerId id : ids) {
        auto it = frames_.find(id);
        if (it == frames_.end()) continue;
        auto fn = it->second;  // the callback may remove itself
        fn();
    }
}

void Loop::post(std::function<void()> fn) {
    // The pump is woken under the lock that setPump takes, so the display cannot clear and
    // destroy it between our reading it and waking it.
    std::lock_guard<std::mutex> lk(postMutex_);
    posted_.push_back(std::move(fn));
    postCv_.notify_one();
    if (auto* p = pump_.load()) p->wake();
}

void Loop::setPump(PlatformPump* pump) {
    std::lock_guard<std::mutex> lk(postMutex_);
    pump_ = pump;
}

void Loop::runPosted() {
    std::vector<std::function<void()>> work;
    {
        std::lock_guard<std::mutex> lk(postMutex_);
        work.swap(posted_);
    }
    for (auto& fn : work) fn();
}

std::int64_t Loop::nextDueUs() const { return queue_.empty() ? INT64_MAX : queue_.begin()->first.first; }

bool Loop::step(std::int64_t untilUs) {
    runPosted();
    if (queue_.empty() || queue_.begin()->first.first > untilUs || queue_.begin()->first.first == kNeverUs)
        return false;
    auto [key, id] = *queue_.begin();
    queue_.erase(queue_.begin());
    auto it = timers_.find(id);
    if (it == timers_.end()) return true;
    if (clock_ == Clock::Virtual && key.first > virtualNowUs_) virtualNowUs_ = key.first;
    Timer& t = it->second.second;
    std::function<void()> fn;
    if (t.periodUs > 0) {
        ++t.runs;
        std::int64_t due = laterBy(t.startUs, t.runs * t.periodUs);
        // On the real clock a periodic timer that fell behind skips the runs it missed
        // rather than replaying them back to back, which would delay everything due after.
        if (const std::int64_t now = nowUs(); clock_ == Clock::Real && due <= now && due != kNeverUs)
            due = laterBy(t.startUs, (t.runs = std::uint64_t((now - t.startUs) / t.periodUs) + 1) * t.periodUs);
        Key next{due, seq_++};
        it->second.first = next;
        queue_.emplace(next, id);
        fn = t.fn;  // a copy: the callback may cancel its own timer
    } else {
        fn = std::move(t.fn);
        timers_.erase(it);
    }
    fn();
    return true;
}

void Loop::runFor(double ms) {
    quit_ = false;
    std::int64_t endUs = laterBy(nowUs(), ms * 1000.0);
    if (clock_ == Clock::Virtual) {
        while (!quit_ && !stopRequested() && step(endUs)) {
        }
        runPosted();
        // Endless runs stop where nothing is left to do; time stays where it got to.
        if (virtualNowUs_ < endUs && endUs != kNeverUs && !stopRequested()) virtualNowUs_ = endUs;
        return;
    }
    while (!quit_ && !stopRequested()) {
        std::int64_t now = realNowUs();
        if (now >= endUs) break;
        if (step(now)) continue;
        std::int64_t wait = std::min(nextDueUs(), endUs) - now;
        int waitMs = static_cast<int>(std::min<std::int64_t>((wait + 999) / 1000, 50));
        if (auto* p = pump_.load()) {
            p->pump(waitMs);
        } else {
            std::unique_lock<std::mutex> lk(postMutex_);
            postCv_.wait_for(lk, std::chrono::milliseconds(waitMs), [this] { return !posted_.empty(); });
        }
    }
}

void Loop::run() {
    quit_ = false;
    if (clock_ == Clock::Virtual) {
        while (!quit_ && !stopRequested() && step(INT64_MAX)) {
        }
        return;
    }
    while (!quit_ && !stopRequested()) runFor(1000);
}

void Loop::quit() {
    quit_ = true;
    postCv_.notify_one();
    if (auto* p = pump_.load()) p->wake();
}

double Loop::random() { return std::uniform_real_distribution<double>(0.0, 1.0)(rng_); }

}  // namespace rt
