/*
 * Multiplies by the shared dpiScale: at scale 2, 14 becomes 28.
 */
#include "view/getNewSize.hpp"

#include "view/ViewUtils.hpp"

double getNewSize(double x) { return ViewUtils::instance().getNewSize(x); }
