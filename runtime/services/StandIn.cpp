/*
 * Provides what the simulated services share: a log of calls, a script of answers, delayed
 * callbacks and the overlay for pictures. A service logs a call, takes the next answer for its
 * request from the script and schedules a callback with it. Timers run on the main loop and do
 * nothing once their service is destroyed.
 */
#include "runtime/services/StandIn.hpp"

#include <charconv>
#include <sstream>

#include "runtime/display/DisplayObjectContainer.hpp"

namespace rt::services {

const char* outcomeName(Outcome o) {
    switch (o) {
        case Outcome::Fill: return "fill";
        case Outcome::NoFill: return "no fill";
        case Outcome::Failure: return "failure";
        case Outcome::FailToShow: return "failure to show";
        case Outcome::Never: return "never";
        case Outcome::Agree: return "agree";
        case Outcome::Refuse: return "refuse";
    }
    // Reached only by a value outside the enumerators, for example one made by a cast.
    return "?";
}

// Matches the whole text of an argument, so "enabled=true" is found but "enabled" alone is not.
bool CallRecord::has(const std::string& a) const {
    for (const auto& x : args)
        if (x == a) return true;
    return false;
}

void CallLog::add(std::string call, std::vector<std::string> args) {
    calls_.push_back({std::move(call), std::move(args), Loop::main().nowMsExact()});
}

std::vector<CallRecord> CallLog::calls(const std::string& call) const {
    std::vector<CallRecord> out;
    for (const auto& c : calls_)
        if (c.call == call) out.push_back(c);
    return out;
}

int CallLog::count(const std::string& call) const {
    int n = 0;
    for (const auto& c : calls_) n += c.call == call;
    return n;
}

// Searches from the newest record back. The pointer leads to the log's own record, not a copy, and
// is null when the call was not made.
const CallRecord* CallLog::last(const std::string& call) const {
    for (auto it = calls_.rbegin(); it != calls_.rend(); ++it)
        if (it->call == call) return &*it;
    return nullptr;
}

std::string CallLog::text() const {
    std::ostringstream out;
    for (const auto& c : calls_) {
        out << c.timeMs << " " << c.call;
        for (const auto& a : c.args) out << " " << a;
        out << "\n";
    }
    return out.str();
}

void AnswerScript::push(const std::string& request, Answer a) { queued_[request].push_back(a); }

void AnswerScript::push(const std::string& request, std::initializer_list<Answer> answers) {
    for (const auto& a : answers) push(request, a);
}

void AnswerScript::setDefault(const std::string& request, Answer a) { defaults_[request] = a; }

// Queued answers go first, each used once, then the default, which is never used up, then the
// fallback. With one failure queued and a default of fill, the calls give failure, fill, fill.
Answer AnswerScript::next(const std::string& request, Answer fallback) {
    auto q = queued_.find(request);
    if (q != queued_.end() && !q->second.empty()) {
        Answer a = q->second.front();
        q->second.pop_front();
        return a;
    }
    auto d = defaults_.find(request);
    return d != defaults_.end() ? d->second : fallback;
}

void AnswerScript::clear() {
    queued_.clear();
    defaults_.clear();
}

namespace {
// One slot for all services. It holds a weak pointer, so the overlay's owner decides its lifetime
// and overlay() gives null once it is gone.
std::weak_ptr<DisplayObjectContainer>& overlaySlot() {
    static std::weak_ptr<DisplayObjectContainer> o;
    return o;
}
}  // namespace

StandIn::StandIn() : alive_(std::make_shared<bool>(true)) {}
StandIn::~StandIn() = default;

void StandIn::setOverlay(std::weak_ptr<DisplayObjectContainer> overlay) { overlaySlot() = std::move(overlay); }
std::shared_ptr<DisplayObjectContainer> StandIn::overlay() { return overlaySlot().lock(); }

// Never means the callback is dropped and no timer is set, so the caller hears nothing.
void StandIn::answerLater(const Answer& a, std::function<void()> fn) {
    if (a.outcome == Outcome::Never) return;
    later(a.delayMs, std::move(fn));
}

TimerId StandIn::later(double ms, std::function<void()> fn) {
    // The timer can outlive the service, whose callbacks usually capture this. The weak copy of
    // alive_ expires with the service, and the callback is then skipped.
    std::weak_ptr<bool> alive = alive_;
    return Loop::main().setTimeout(ms, [alive, fn = std::move(fn)] {
        if (alive.lock()) fn();
    });
}

std::string arg(const std::string& key, double v) {
    char buf[64];
    // Writes the shortest digits that read back as the same number, whatever the locale: 0.5 gives
    // "0.5". No terminator is written, so r.ptr marks the end.
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return key + "=" + std::string(buf, r.ptr);
}

}  // namespace rt::services
