// A text control: one text format (another while disabled), measured to its text unless
// given a size, wrapping words when asked.
#pragma once

#include <optional>
#include <string>

#include "runtime/controls/Control.hpp"
#include "runtime/display/TextField.hpp"

namespace rt {

class Label : public Control {
public:
    explicit Label(std::string text = "");

    const std::string& text() const { return text_; }
    void setText(std::string t);
    const TextFormat& textFormat() const { return format_; }
    void setTextFormat(const TextFormat& f);
    void setDisabledTextFormat(const TextFormat& f);
    bool wordWrap() const { return wordWrap_; }
    void setWordWrap(bool w);
    // Text drawn with the runtime's native text engine and its finest anti-aliasing (all
    // text here is laid out by the same engine, so this is kept for the styles' sake).
    bool advancedAntiAliasing() const { return advancedAA_; }
    void setAdvancedAntiAliasing(bool v) { advancedAA_ = v; }

    const std::shared_ptr<TextField>& textField() const { return field_; }

protected:
    void draw() override;

private:
    std::string text_;
    TextFormat format_;
    std::optional<TextFormat> disabledFormat_;
    bool wordWrap_ = false;
    bool advancedAA_ = false;
    std::shared_ptr<TextField> field_;
};

}  // namespace rt
