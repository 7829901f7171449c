// An instrument of the tuner: id, display name, picture and its tuning rows.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "model/TuningVO.hpp"

class BaseInstrument {
public:
    using Tunings = std::vector<std::shared_ptr<TuningVO>>;

    BaseInstrument(std::string type, Tunings tunings, std::string name = {}, std::string assetsRef = {})
        : assetsRef(std::move(assetsRef)),
          type(std::move(type)),
          name(std::move(name)),
          tunningSettings(std::move(tunings)) {}
    virtual ~BaseInstrument() = default;

    std::string assetsRef;
    std::string type;
    std::string name;
    bool isTitleOnly = false;
    Tunings tunningSettings;

    // One row from a comma-separated list of sharp note names such as "E2,A2,D3,G3,B3,E4";
    // an empty list makes a heading. Throws on a wrong note count or a malformed name.
    static std::shared_ptr<TuningVO> createTuningVo(const std::string& title, std::string_view notes,
                                                    unsigned stringCount, bool isTitleOnly = false);
};

// The rows of a table, given as (name, notes); empty notes make a heading.
struct TuningRow {
    const char* name;
    const char* notes;
};
BaseInstrument::Tunings makeTunings(const std::vector<TuningRow>& rows, unsigned stringCount);
