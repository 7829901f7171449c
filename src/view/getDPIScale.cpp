/*
 * Reads the shared ViewUtils object, creating it on first use.
 */
#include "view/getDPIScale.hpp"

#include "view/ViewUtils.hpp"

double getDPIScale() { return ViewUtils::instance().dpiScale; }
