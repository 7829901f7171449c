// Named numeric properties, so that tweens can animate any object ("x", "alpha", ...).
#pragma once

#include <string>

namespace rt {

class PropertyTarget {
public:
    virtual ~PropertyTarget() = default;
    // False when the object has no numeric property of that name.
    virtual bool getNumberProperty(const std::string& name, double& out) const = 0;
    virtual bool setNumberProperty(const std::string& name, double value) = 0;
};

}  // namespace rt
