/*
 * Builds a row's id and its list label from its notes. The id is kept after the first read, while
 * the label is rebuilt on each call because the notation can change.
 */
#include "model/TuningVO.hpp"

#include "core/utils/NoteDict.hpp"
#include "main/getFacade.hpp"
#include "model/SettingsVO.hpp"

// SettingsVO stores this text, so new table frequencies would orphan stored tunings.
const std::string& TuningVO::id() {
    if (_id.empty())
        for (const Note* n : notes) _id += n->freqText() + " ";
    return _id;
}

const std::string& TuningVO::getListName() {
    const auto& settings = getFacade().settings;
    if (!settings) return getListName(false, 0);
    return getListName(settings->guitarNotationBends() == SettingsVO::BEMOL_NOT, settings->notationIndex());
}

const std::string& TuningVO::getListName(bool flats, unsigned notation) {
    _text.clear();
    for (const Note* n : notes) _text += NoteDict::instance().getNoteName(*n, flats, true, notation) + "  ";
    return _text;
}
