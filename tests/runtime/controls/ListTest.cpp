#include "ControlsFixture.hpp"
