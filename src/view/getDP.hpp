#pragma once

// Pixels to density-independent units at the screen's DPI as it is now; no lower bound.
double getDP(double px);
