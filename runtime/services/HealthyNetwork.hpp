// The answers the stand-ins give in the app run as a phone (--platform android|ios): a
// healthy network where ads fill after a short delay, the consent form waits for the
// user's tap and full-screen ads for a tap on their close button.
#pragma once

#include <memory>

namespace rt {
class DisplayObjectContainer;
}

namespace rt::services {

// Sets every stand-in's default answers and draws their pictures on `overlay`. The
// consent platform keeps its status across runs in the private storage folder.
void useHealthyNetwork(std::weak_ptr<DisplayObjectContainer> overlay, double dpi = 160);

// Fresh stand-ins, as after a restart of the app (tests).
void resetStandIns();

}  // namespace rt::services
