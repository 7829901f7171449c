#pragma once

// A size designed for a 160-DPI screen, grown by the density scale (never shrunk).
double getNewSize(double x);
