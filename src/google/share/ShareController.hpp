// The share sheet of the phone: always the app's promotion text and its store link, with
// the picture when one is given. The sheet's outcome changes nothing in the app.
#pragma once

#include <string>
#include <vector>

#include "google/share/IShareContrl.hpp"
#include "runtime/core/EventDispatcher.hpp"

class ShareController : public IShareContrl {
public:
    inline static const std::string TEXT = "Guitar Tuner - Zelvora, - Tuner, Chords & Metronome";
    inline static const std::string TITLE = "Share with ...";

    ShareController();
    // `text` and `url` are not used: the fixed text and the configured store link go out.
    void share(const std::string& text, std::shared_ptr<rt::Bitmap> image = nullptr,
               const std::string& url = {}) override;

private:
    std::vector<rt::ScopedListener> _outcomes;
};
