/*
 * Multiplies by the density: 160 units at 320 DPI give 320.
 */
#include "view/getPixels.hpp"

#include "runtime/display/Screen.hpp"

double getPixels(double dp) { return dp / 160 * rt::Screen::dpi(); }
