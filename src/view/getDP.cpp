/*
 * Divides by the density: 320 pixels at 320 DPI give 160.
 */
#include "view/getDP.hpp"

#include "runtime/display/Screen.hpp"

double getDP(double px) { return px * 160 / rt::Screen::dpi(); }
