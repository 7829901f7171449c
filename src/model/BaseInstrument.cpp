/*
 * Turns a table of tuning names and note lists into the shared tuning rows an instrument holds.
 * Each row goes from makeTunings to createTuningVo, which splits and checks the notes and looks
 * them up in NoteDict.
 */
#include "model/BaseInstrument.hpp"

#include <stdexcept>

#include "core/utils/NoteDict.hpp"

std::shared_ptr<TuningVO> BaseInstrument::createTuningVo(const std::string& title, std::string_view notes,
                                                         unsigned stringCount, bool isTitleOnly) {
    std::vector<const Note*> parsed;
    if (!notes.empty()) {
        std::vector<std::string_view> parts;
        // An empty part between or after commas still counts: "E2,A2," gives three parts, and the
        // empty one then fails the length check if the count matched.
        for (std::size_t start = 0;;) {
            auto comma = notes.find(',', start);
            parts.push_back(notes.substr(start, comma == std::string_view::npos ? notes.npos : comma - start));
            if (comma == std::string_view::npos) break;
            start = comma + 1;
        }
        if (parts.size() != stringCount) throw std::invalid_argument("createTuningVo: wrong notes number");
        for (auto p : parts) {
            if (p.size() != 2 && p.size() != 3)
                throw std::invalid_argument("createTuningVo: wrong noteStr.length  number");
            parsed.push_back(&NoteDict::instance().getNoteByName(p));
        }
    }
    auto tuning = std::make_shared<TuningVO>(title, std::move(parsed), isTitleOnly);
    // Four-string pictures number their buttons differently: the first note belongs to button 1,
    // the second to button 0.
    if (stringCount == 4) tuning->noteToButIndex = {1, 0, 2, 3};
    return tuning;
}

BaseInstrument::Tunings makeTunings(const std::vector<TuningRow>& rows, unsigned stringCount) {
    BaseInstrument::Tunings list;
    for (const auto& r : rows) {
        std::string_view notes = r.notes;
        list.push_back(BaseInstrument::createTuningVo(r.name, notes, stringCount, notes.empty()));
    }
    return list;
}
