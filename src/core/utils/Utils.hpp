// Platform checks and a list lookup.
#pragma once

#include <functional>
#include <iterator>
#include <string>

class Utils {
public:
    // The runtime's version text ("AND ..." on Android, "IOS ..." on iOS) and the
    // operating system's name. Real values by default; the desktop app and tests can
    // present themselves as another platform.
    static const std::string& runtimeVersion();
    static const std::string& osName();
    static void setPlatform(std::string runtimeVersion, std::string osName);
    // Back to the real values.
    static void resetPlatform();

    static bool isAndroidCheck() { return runtimeVersion().find("AND") != std::string::npos; }
    static bool isiOSCheck() { return runtimeVersion().find("IOS") != std::string::npos; }
    static bool isWinCheck();

    // The first element whose `field` (a data member, getter or projection) equals
    // `value`; nullptr when none does. Elements may be objects or (smart) pointers.
    template <class List, class Field, class V>
    static auto findByField(const List& list, Field field, const V& value) -> decltype(&*std::begin(list)) {
        for (const auto& item : list)
            if (std::invoke(field, item) == value) return &item;
        return nullptr;
    }
};
