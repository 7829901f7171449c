// The texts of the loading screen's tips, keyed "1" to "100".
#pragma once

#include <map>
#include <string>

class AppTexts {
public:
    static AppTexts& inst();
    std::map<std::string, std::string> tips;

private:
    AppTexts();
};
