/*
 * Sends the fixed promotion text and the configured store link to the system share sheet; where
 * the sheet is unsupported, both construction and sharing do nothing.
 */
#include "google/share/ShareController.hpp"

#include "core/MainFacade.hpp"
#include "model/SettingsVO.hpp"
#include "runtime/services/ShareSheet.hpp"

using rt::services::ShareSheet;

ShareController::ShareController() {
    auto& sheet = ShareSheet::instance();
    if (!sheet.isSupported()) return;
    // The handlers are empty on purpose: outcomes are heard and dropped.
    for (const char* outcome : {ShareSheet::COMPLETED, ShareSheet::CANCELLED, ShareSheet::FAILED, ShareSheet::CLOSED})
        _outcomes.emplace_back(sheet, sheet.addEventListener(outcome, [](rt::Event&) {}));
}

void ShareController::share(const std::string&, std::shared_ptr<rt::Bitmap> image, const std::string&) {
    auto& sheet = ShareSheet::instance();
    if (!sheet.isSupported()) return;
    // Stays empty when settings or the ad configuration are missing; the sheet still opens.
    std::string link;
    if (auto& settings = MainFacade::instance().settings; settings && settings->adConfig)
        link = settings->adConfig->appURL;
    sheet.share(TEXT, std::move(image), link, {.anchor = {100, 100, 100, 0}, .title = TITLE, .showOpenIn = true});
}
