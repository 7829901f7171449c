// What every stand-in for a phone service shares: a supported switch, a log of every call
// with its arguments and loop time, and a script of answers per kind of request. A test
// scripts the answers it wants (fill, no fill, failure, failure to show, never, the user
// agreeing or refusing), each after a delay on the loop's clock; the app answers as a
// healthy network would (see HealthyNetwork.hpp). Nothing goes over the network.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "runtime/core/Loop.hpp"

namespace rt {
class DisplayObjectContainer;
}

namespace rt::services {

// What a simulated service does with one request. Agree and Refuse are a user's answer to
// something the service showed (the consent form, the tracking question).
enum class Outcome { Fill, NoFill, Failure, FailToShow, Never, Agree, Refuse };
const char* outcomeName(Outcome o);

struct Answer {
    Outcome outcome = Outcome::Fill;
    double delayMs = 0;
};

struct CallRecord {
    std::string call;
    std::vector<std::string> args;
    double timeMs = 0;
    // True when one of the arguments is exactly `arg`.
    bool has(const std::string& arg) const;
};

class CallLog {
public:
    void add(std::string call, std::vector<std::string> args = {});
    const std::vector<CallRecord>& calls() const { return calls_; }
    std::vector<CallRecord> calls(const std::string& call) const;
    int count(const std::string& call) const;
    // The latest record of that call, or null.
    const CallRecord* last(const std::string& call) const;
    void clear() { calls_.clear(); }
    // One line per call, "<ms> <call> <args...>", for failure messages.
    std::string text() const;

private:
    std::vector<CallRecord> calls_;
};

class AnswerScript {
public:
    // Queues answers for the next requests of that kind, in order.
    void push(const std::string& request, Answer a);
    void push(const std::string& request, std::initializer_list<Answer> answers);
    // The answer once the queue of that kind is empty.
    void setDefault(const std::string& request, Answer a);
    // The next queued answer, else the default of that kind, else `fallback`.
    Answer next(const std::string& request, Answer fallback = {});
    void clear();

private:
    std::map<std::string, std::deque<Answer>> queued_;
    std::map<std::string, Answer> defaults_;
};

class StandIn {
public:
    StandIn();
    virtual ~StandIn();
    StandIn(const StandIn&) = delete;
    StandIn& operator=(const StandIn&) = delete;

    bool isSupported() const { return supported_; }
    void setSupported(bool s) { supported_ = s; }
    CallLog& log() { return log_; }
    const CallLog& log() const { return log_; }
    AnswerScript& script() { return script_; }

    // Where the stand-ins draw what the real service shows over the app (banner,
    // full-screen ads, the consent form, the share sheet): the native stage in the app,
    // nothing in most tests.
    static void setOverlay(std::weak_ptr<DisplayObjectContainer> overlay);
    static std::shared_ptr<DisplayObjectContainer> overlay();

protected:
    // Runs `fn` on the loop after the answer's delay; a Never answer runs nothing. The call
    // is dropped if this stand-in is gone by then.
    void answerLater(const Answer& a, std::function<void()> fn);
    TimerId later(double ms, std::function<void()> fn);

private:
    bool supported_ = true;
    CallLog log_;
    AnswerScript script_;
    std::shared_ptr<bool> alive_;
};

// The one stand-in of a kind for the run. resetInstance() replaces it with a fresh one, as a
// restart of the app would (tests).
template <class T>
class SingleStandIn {
public:
    static T& instance() {
        auto& p = slot();
        if (!p) p.reset(new T());
        return *p;
    }
    static void resetInstance() { slot().reset(); }

private:
    static std::unique_ptr<T>& slot() {
        static std::unique_ptr<T> p;
        return p;
    }
};

// Text of a Boolean and a number for the call log.
inline std::string arg(const std::string& key, bool v) { return key + "=" + (v ? "1" : "0"); }
std::string arg(const std::string& key, double v);
inline std::string arg(const std::string& key, int v) { return key + "=" + std::to_string(v); }
inline std::string arg(const std::string& key, const std::string& v) { return key + "=" + v; }
inline std::string arg(const std::string& key, const char* v) { return key + "=" + v; }

}  // namespace rt::services
