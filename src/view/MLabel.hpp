// A label drawn by the runtime's native text engine with its finest anti-aliasing, for
// the read-outs.
#pragma once

#include "runtime/controls/Label.hpp"

class MLabel : public rt::Label {
public:
    explicit MLabel(std::string text = "") : rt::Label(std::move(text)) { setAdvancedAntiAliasing(true); }
};
