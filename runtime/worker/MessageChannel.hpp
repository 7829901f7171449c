// A one-way channel between a background worker and its owner. A message is a value that
// the sender encodes with AMF3 and the receiver decodes, so the two threads never share a
// value; messages arrive in the order they were sent.
//
// A channel is read either by a worker's thread, which waits in receive(true), or by the
// loop: then every message sent also posts a "channelMessage" event, dispatched on the
// channel on the loop's thread, whose listeners take the messages with receive().
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "runtime/core/EventDispatcher.hpp"
#include "runtime/core/Value.hpp"

namespace rt {

class MessageChannel : public EventDispatcher, public std::enable_shared_from_this<MessageChannel> {
public:
    static constexpr const char* CHANNEL_MESSAGE = "channelMessage";
    enum class Reader { Thread, Loop };

    static std::shared_ptr<MessageChannel> create(Reader reader);

    // From any thread. False, with the reason in error(), when the value cannot be written
    // as AMF3 or is undefined (which receive gives for "no message"), or the channel is
    // closed.
    bool send(const Value& message);
    // The oldest message, or undefined when there is none. With `block`, waits for one
    // until the channel is closed (a worker's thread only: the loop must never wait).
    Value receive(bool block = false);
    bool messageAvailable() const;
    // Ends the channel: later sends are refused, a waiting receive returns undefined.
    // Messages already queued can still be received.
    void close();
    bool closed() const;
    // Why the last send failed.
    std::string error() const;

    // Waits until the reader has taken every message and waits for the next one, or the
    // channel is closed. A worker that answers each message before it reads the next has
    // then sent every answer (tests, orderly shutdown).
    void waitUntilDrained();

private:
    explicit MessageChannel(Reader reader) : reader_(reader) {}
    void deliverOnLoop();

    const Reader reader_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::vector<std::uint8_t>> queue_;
    bool closed_ = false;
    int waiting_ = 0;
    std::string error_;
};

}  // namespace rt
