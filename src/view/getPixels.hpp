#pragma once

// Density-independent units to pixels at the screen's DPI as it is now.
double getPixels(double dp);
