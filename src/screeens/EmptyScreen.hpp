// The screen of an id whose screen is not in the app yet: nothing on it, and the back key
// leads home as from every screen.
#pragma once

#include "screeens/BaseScreen.hpp"

class EmptyScreen : public BaseScreen {};
