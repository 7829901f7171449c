// Rows of the tuner settings panel's pop-up lists: instruments, and tunings with their
// group headings (which cannot be chosen).
#pragma once

#include <memory>

#include "runtime/controls/List.hpp"

namespace rt {
class Quad;
class TextField;
}  // namespace rt

// What the two rows share: a background that shows the row's state, a divider along the
// bottom, and texts that ignore touches.
class TunerListRenderer : public rt::LayoutGroupListItemRenderer {
public:
    static constexpr std::uint32_t NORMAL = 0xFFFFFF, PRESSED = 0xC9C7C7, HOVER = 0xF5F5F5, SELECTED = 0xB2E3EB;
    TunerListRenderer();
    std::uint32_t backgroundColor() const;
    bool isSelectableRow() const override { return !titleRow(); }

protected:
    virtual bool titleRow() const { return false; }
    // Lays the texts out at the row's width; returns the row's height.
    virtual double layoutTexts(double width) = 0;
    void draw() override;
    double tab() const;
    std::shared_ptr<rt::TextField> addText(const std::string& font, double size, std::uint32_t color);

    std::shared_ptr<rt::Quad> _bg, _divider;
    bool _pressed = false, _hover = false;
};

class ListInstrItemRenderer : public TunerListRenderer {
public:
    ListInstrItemRenderer();
    const std::shared_ptr<rt::TextField>& text() const { return _text; }

protected:
    void commitData() override;
    double layoutTexts(double width) override;

private:
    std::shared_ptr<rt::TextField> _text;
};

class ListTuningItemRenderer : public TunerListRenderer {
public:
    ListTuningItemRenderer();
    const std::shared_ptr<rt::TextField>& title() const { return _title; }
    const std::shared_ptr<rt::TextField>& notes() const { return _notes; }

protected:
    void commitData() override;
    double layoutTexts(double width) override;
    bool titleRow() const override;

private:
    std::shared_ptr<rt::TextField> _title, _notes;
};
