#include "runtime/worker/MessageChannel.hpp"

#include "runtime/core/Event.hpp"
#include "runtime/core/Loop.hpp"
#include "runtime/storage/Amf3.hpp"

namespace rt {

std::shared_ptr<MessageChannel> MessageChannel::create(Reader reader) {
    return std::shared_ptr<MessageChannel>(new MessageChannel(reader));
}

bool MessageChannel::send(const Value& message) {
    // Encoded on the sender's thread: what crosses is bytes, never a shared container.
    Amf3EncodeResult encoded = amf3EncodeChecked(message);
    if (message.isUndefined()) encoded = {false, {}, "an undefined message cannot be told from none"};
    {
        std::lock_guard lock(mutex_);
        if (!encoded.ok) {
            error_ = encoded.error;
            return false;
        }
        if (closed_) {
            error_ = "the channel is closed";
            return false;
        }
        queue_.push_back(std::move(encoded.bytes));
    }
    changed_.notify_all();
    if (reader_ == Reader::Loop) {
        std::weak_ptr<MessageChannel> self = weak_from_this();
        Loop::main().post([self] {
            if (auto channel = self.lock()) channel->deliverOnLoop();
        });
    }
    return true;
}

void MessageChannel::deliverOnLoop() {
    if (!messageAvailable()) return;  // an earlier listener took it already
    Event e(CHANNEL_MESSAGE);
    dispatchEvent(e);
}

Value MessageChannel::receive(bool block) {
    for (;;) {
        std::vector<std::uint8_t> bytes;
        {
            std::unique_lock lock(mutex_);
            if (block) {
                ++waiting_;
                changed_.notify_all();  // a drain may be waiting for this reader
                changed_.wait(lock, [this] { return !queue_.empty() || closed_; });
                --waiting_;
            }
            if (queue_.empty()) return Value();
            bytes = std::move(queue_.front());
            queue_.pop_front();
        }
        // The sender encoded these bytes, so a failure here would be a codec fault: the
        // message is skipped rather than read as the end of the channel.
        Amf3DecodeResult decoded = amf3Decode(bytes);
        if (decoded.ok) return decoded.value;
    }
}

bool MessageChannel::messageAvailable() const {
    std::lock_guard lock(mutex_);
    return !queue_.empty();
}

void MessageChannel::close() {
    {
        std::lock_guard lock(mutex_);
        closed_ = true;
    }
    changed_.notify_all();
}

bool MessageChannel::closed() const {
    std::lock_guard lock(mutex_);
    return closed_;
}

std::string MessageChannel::error() const {
    std::lock_guard lock(mutex_);
    return error_;
}

void MessageChannel::waitUntilDrained() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return closed_ || (queue_.empty() && waiting_ > 0); });
}

}  // namespace rt
