/*
 * Records each share and plays out a share sheet that ends by script or by a tap on its cancel
 * button. Both ways lead to finish, which removes the panel and dispatches the outcome followed by
 * CLOSED. A sequence number ties a delayed answer to the share that asked for it.
 */
#include "runtime/services/ShareSheet.hpp"

#include "runtime/display/Bitmap.hpp"
#include "runtime/services/TestPicture.hpp"

namespace rt::services {

void ShareSheet::share(const std::string& text, std::shared_ptr<Bitmap> image, const std::string& url,
                       const Options& o) {
    log().add("share", {arg("text", text), arg("image", image != nullptr), arg("url", url), arg("title", o.title),
                        arg("anchor", std::to_string(int(o.anchor.x)) + "," + std::to_string(int(o.anchor.y)) + "," +
                                          std::to_string(int(o.anchor.width)) + "," +
                                          std::to_string(int(o.anchor.height))),
                        arg("openIn", o.showOpenIn)});
    shares.push_back({text, image, url, o, Loop::main().nowMsExact()});
    const auto seq = ++seq_;
    if (auto overlay = StandIn::overlay()) {
        removePicture(picture_);
        auto [w, h] = overlaySize(*overlay);
        // The panel takes the lower 35% of the overlay: with a height of 1000 it is 350 tall and
        // starts at 650.
        picture_ = makeTestPicture(w, h * 0.35, 0x455A64, "TEST share sheet - " + o.title,
                                   text + "\n" + url + (image ? "\n(with a picture)" : ""),
                                   {{"cancel", "Cancel", [this] { close(); }}});
        picture_->setY(h * 0.65);
        picture_->setName("testShareSheet");
        overlay->addChild(picture_);
    }
    const Answer a = script().next("share", {Outcome::Never, 0});
    answerLater(a, [this, seq, a] {
        // A newer share or a finished sheet has moved seq_ on, so a late answer is ignored.
        if (seq != seq_) return;
        finish(a.outcome == Outcome::Fill ? COMPLETED : a.outcome == Outcome::NoFill ? CANCELLED : FAILED);
    });
}

void ShareSheet::close() {
    if (!picture_) return;
    finish(CANCELLED);
}

void ShareSheet::finish(const char* outcome) {
    log().add("shareFinished", {outcome});
    // Invalidates the answer still pending for this sheet; otherwise a cancel tap could be
    // followed by a second outcome.
    ++seq_;
    removePicture(picture_);
    // Cleared before the events, so a listener sees the sheet as gone and may start another share.
    picture_.reset();
    dispatchEvent(outcome);
    dispatchEvent(CLOSED);
}

}  // namespace rt::services
