#pragma once

// The density scale: max(1, screen DPI / 160).
double getDPIScale();
