/*
 * Draws the kept object into a bitmap and passes it with a text and a link to the facade's share
 * sheet; a tap and a direct call of share() take the same path.
 */
#include "screeens/chords/ShareButton.hpp"

#include "core/MainFacade.hpp"
#include "google/share/IShareContrl.hpp"
#include "model/SettingsVO.hpp"
#include "runtime/anim/EmbeddedResources.hpp"
#include "runtime/display/Bitmap.hpp"
#include "view/BitmapUtil.hpp"

namespace {
std::shared_ptr<rt::SimpleButton> shareArtwork() {
    auto up = rt::resources::icon("shareIcon");
    if (!up) return nullptr;
    // Fetched separately, because dimming the object used for `up` would dim both states.
    auto down = rt::resources::icon("shareIcon");
    down->setAlpha(0.6);
    return std::make_shared<rt::SimpleButton>(up, nullptr, down, nullptr);
}
}  // namespace

ShareButton::ShareButton(double w) : FlatButtonGpu(w, w, "", 0, shareArtwork()) {
    addEventListener(rt::Button::TRIGGERED, [this](rt::Event&) { share(); });
}

std::shared_ptr<rt::Bitmap> ShareButton::picture() const {
    if (!_chord) return nullptr;
    return BitmapUtil::createBitmap(*_chord, MainFacade::instance().dpiScale());
}

void ShareButton::share() {
    auto& facade = MainFacade::instance();
    auto sheet = facade.shareCntrl();
    // Without a sheet the tap does nothing; without settings the link stays empty.
    if (!sheet) return;
    std::string url;
    if (facade.settings && facade.settings->adConfig) url = facade.settings->adConfig->appURL;
    sheet->share(SHARE_TEXT, picture(), url);
}
