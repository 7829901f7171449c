/*
 * Turns touches into button presses, toggled selections and switch positions, and lays out and
 * draws the controls concerned. Touch handlers follow one touch at a time and set flags, which
 * refreshState() reduces to a single state; a changed state invalidates the control, and draw()
 * then picks the matching skin, icon and label format. A toggle button reports its selection to
 * its group through itemChanged(), and the group writes selections back with updating_ set so that
 * its own writes are not taken for new input. Groups hold their buttons weakly, while buttons hold
 * a plain pointer to the group.
 */
#include "runtime/controls/Buttons.hpp"

#include <algorithm>
#include <cmath>
#include <map>

#include "runtime/controls/Theme.hpp"

namespace rt {

namespace {

// The size an object has before anyone stretched it.
std::pair<double, double> naturalSize(DisplayObject& o) {
    if (auto* c = dynamic_cast<Control*>(&o)) {
        // Validated first, so that the size read next reflects any pending changes.
        c->validate();
        return {c->actualWidth(), c->actualHeight()};
    }
    if (auto* q = dynamic_cast<Quad*>(&o)) return {q->quadWidth() * o.scaleX(), q->quadHeight() * o.scaleY()};
    return {o.width(), o.height()};
}


}  // namespace

PushButton::PushButton(std::string label) : label_(std::move(label)) {
    labelRenderer_ = std::make_shared<Label>();
    labelRenderer_->setTouchable(false);
    addChild(labelRenderer_);
    setUseHandCursor(true);
    addEventListener(TouchEvent::TOUCH, [this](Event& e) { onTouch(static_cast<TouchEvent&>(e)); });
    if (auto* t = Theme::current()) t->styleButton(*this);
}

void PushButton::setLabel(std::string l) {
    if (l == label_) return;
    label_ = std::move(l);
    invalidate(Invalidation::DATA);
}

void PushButton::setEnabled(bool e) {
    if (!e) {
        pressed_ = hovered_ = false;
        // Forgetting the touch means its release cannot trigger the button, even if the button is
        // enabled again before the finger lifts.
        touchId_ = -1;
    }
    Control::setEnabled(e);
    refreshState();
}

void PushButton::changeState(ButtonState s) {
    if (s == state_) return;
    state_ = s;
    invalidate(Invalidation::STATE);
}

void PushButton::refreshState() {
    // The order sets the precedence: disabled hides a press, and a press hides hovering.
    if (!isEnabled()) changeState(ButtonState::Disabled);
    else if (pressed_) changeState(ButtonState::Down);
    else if (hovered_) changeState(ButtonState::Hover);
    else changeState(ButtonState::Up);
}

void PushButton::trigger() { dispatchEvent(ControlEvent::TRIGGERED); }

void PushButton::onTouch(TouchEvent& e) {
    if (!isEnabled()) return;
    // With no touch followed, only a new press or a change of hover matters; once one is followed,
    // other fingers are ignored until it ends.
    if (touchId_ < 0) {
        if (const Touch* b = e.getTouch(*this, TouchPhase::Began)) {
            touchId_ = b->id;
            pressed_ = true;
            hovered_ = false;
            refreshState();
            return;
        }
        bool hover = e.getTouch(*this, TouchPhase::Hover) != nullptr;
        if (hover != hovered_) {
            hovered_ = hover;
            refreshState();
        }
        return;
    }
    const Touch* t = findTouch(e, touchId_);
    if (!t) return;
    if (isTouchClaimedByOther(touchId_, this)) {
        // A scroller took the touch: this was no tap.
        touchId_ = -1;
        pressed_ = false;
        refreshState();
        return;
    }
    Point p = t->getLocation(*this);
    double w = std::max(actualWidth(), minTouchWidth()), h = std::max(actualHeight(), minTouchHeight());
    // The touch area is widened to the minimum size around the button's centre. A button 30 wide
    // with a minimum of 44 accepts x from -7 to 37.
    Rectangle area{(actualWidth() - w) / 2, (actualHeight() - h) / 2, w, h};
    bool inside = area.contains(p);
    if (t->phase == TouchPhase::Moved) {
        // Sliding off the button only lifts it visually; the touch is still followed, so sliding
        // back presses it again.
        pressed_ = inside;
        refreshState();
    } else if (t->phase == TouchPhase::Ended) {
        // The press is cleared before trigger() runs, so listeners find the button already
        // released.
        touchId_ = -1;
        pressed_ = false;
        refreshState();
        if (inside) trigger();
    }
}

void PushButton::draw() {
    if (isInvalid(Invalidation::STATE | Invalidation::SKIN | Invalidation::STYLES)) {
        auto* skinP = skins_.get(state_);
        auto skin = skinP ? *skinP : nullptr;
        if (skin != currentSkin_) {
            // The old skin is removed only while it is still this button's child, since it may
            // have been given another parent meanwhile.
            if (currentSkin_ && currentSkin_->parent() == this) removeChild(currentSkin_.get());
            currentSkin_ = skin;
            if (skin) {
                skin->setTouchable(true);
                addChildAt(skin, 0);
            }
        }
        auto* iconP = icons_.get(state_);
        auto icon = iconP ? *iconP : nullptr;
        if (icon != currentIcon_) {
            if (currentIcon_ && currentIcon_->parent() == this) removeChild(currentIcon_.get());
            currentIcon_ = icon;
            if (icon) {
                icon->setTouchable(false);
                // Keeps the icon just above the skin and below the label: index 1 when a skin
                // occupies 0, otherwise 0.
                addChildAt(icon, currentSkin_ ? 1 : 0);
            }
        }
        // Runs even when the icon object stays the same, because one icon can look different in
        // each state.
        if (currentIcon_) styleIcon(*currentIcon_, state_);
        if (auto* f = labelFormatFor(state_)) labelRenderer_->setTextFormat(*f);
    }
    labelRenderer_->setText(label_);
    labelRenderer_->setVisible(!label_.empty());
    labelRenderer_->setEnabled(isEnabled());
    labelRenderer_->validate();

    double contentW = 0, contentH = 0;
    double lw = label_.empty() ? 0 : labelRenderer_->actualWidth();
    double lh = label_.empty() ? 0 : labelRenderer_->actualHeight();
    double iw = 0, ih = 0;
    if (currentIcon_) std::tie(iw, ih) = naturalSize(*currentIcon_);
    double g = (lw > 0 && iw > 0) ? gap : 0;
    if (iconPosition == IconPosition::Left || iconPosition == IconPosition::Right) {
        contentW = lw + iw + g;
        contentH = std::max(lh, ih);
    } else {
        contentW = std::max(lw, iw);
        contentH = lh + ih + g;
    }
    double sw = 0, sh = 0;
    if (currentSkin_) {
        // Skins are measured once, before the button stretches them.
        auto it = skinSizes_.find(currentSkin_.get());
        // The first measurement is kept because sizeObject() below stretches the skin. Measuring
        // it again would return the stretched size as the minimum, and the button could not
        // shrink.
        if (it == skinSizes_.end()) it = skinSizes_.emplace(currentSkin_.get(), naturalSize(*currentSkin_)).first;
        std::tie(sw, sh) = it->second;
    }
    // The larger of padded content and skin wins: content 80 with paddings of 10 needs 100, but a
    // skin 120 wide makes it 120.
    saveMeasurements(std::max(contentW + paddingLeft + paddingRight, sw),
                     std::max(contentH + paddingTop + paddingBottom, sh));
    if (currentSkin_) sizeObject(*currentSkin_, actualWidth(), actualHeight());
    layoutContent();
}

void PushButton::layoutContent() {
    double availW = actualWidth() - paddingLeft - paddingRight;
    double availH = actualHeight() - paddingTop - paddingBottom;
    double lw = label_.empty() ? 0 : labelRenderer_->actualWidth();
    double lh = label_.empty() ? 0 : labelRenderer_->actualHeight();
    if (lw > availW && availW > 0 && !label_.empty()) {
        labelRenderer_->setWidth(availW);
        labelRenderer_->validate();
        lw = availW;
    }
    double iw = 0, ih = 0;
    if (currentIcon_) std::tie(iw, ih) = naturalSize(*currentIcon_);
    double g = (lw > 0 && iw > 0) ? gap : 0;
    bool row = iconPosition == IconPosition::Left || iconPosition == IconPosition::Right;
    double cw = row ? lw + iw + g : std::max(lw, iw);
    double ch = row ? std::max(lh, ih) : lh + ih + g;
    // Any value other than the two edge names centres. For a button 100 wide with paddings of 10
    // and content 40 wide, left gives 10, right 50 and centre 10 + (80 - 40) / 2 = 30.
    auto alignX = [&](double w) {
        if (horizontalAlign == "left") return paddingLeft;
        if (horizontalAlign == "right") return actualWidth() - paddingRight - w;
        return paddingLeft + (availW - w) / 2;
    };
    auto alignY = [&](double h) {
        if (verticalAlign == "top") return paddingTop;
        if (verticalAlign == "bottom") return actualHeight() - paddingBottom - h;
        return paddingTop + (availH - h) / 2;
    };
    double x0 = alignX(cw), y0 = alignY(ch);
    double lx = 0, ly = 0, ix = 0, iy = 0;
    // Side by side, icon and label are placed as one block and each is centred on the block's
    // height; stacked, each is aligned horizontally on its own. With the icon on the left, x0 =
    // 10, iw = 16 and g = 4 put the label at 30.
    switch (iconPosition) {
        case IconPosition::Left: ix = x0, lx = x0 + iw + g, iy = y0 + (ch - ih) / 2, ly = y0 + (ch - lh) / 2; break;
        case IconPosition::Right: lx = x0, ix = x0 + lw + g, iy = y0 + (ch - ih) / 2, ly = y0 + (ch - lh) / 2; break;
        case IconPosition::Top: iy = y0, ly = y0 + ih + g, ix = alignX(iw), lx = alignX(lw); break;
        case IconPosition::Bottom: ly = y0, iy = y0 + lh + g, ix = alignX(iw), lx = alignX(lw); break;
    }
    // Rounded to whole units, since centring can give halves.
    labelRenderer_->setPosition(std::round(lx), std::round(ly));
    if (currentIcon_) currentIcon_->setPosition(std::round(ix), std::round(iy));
}

// The base constructor has already applied the plain button style, so the toggle style comes on
// top of it; Check and Radio add a third layer the same way.
ToggleButton::ToggleButton(std::string label) : PushButton(std::move(label)) {
    if (auto* t = Theme::current()) t->styleToggleButton(*this);
}

void ToggleButton::setIsSelected(bool s) {
    if (s == selected_) return;
    // The button's own CHANGE goes out before the group is told, so a listener that asks the group
    // at that moment still gets the previous selection.
    selected_ = s;
    invalidate(Invalidation::SELECTED);
    refreshState();
    dispatchEvent(ControlEvent::CHANGE);
    if (group_) group_->itemChanged(this);
}

void ToggleButton::setToggleGroup(ToggleGroup* g) {
    if (g == group_) return;
    // Leaving the old group comes first, as removeItem() clears group_. The button must already be
    // owned by a shared_ptr, because addItem() is handed one made from this.
    if (group_) group_->removeItem(this);
    group_ = g;
    if (g) g->addItem(std::static_pointer_cast<ToggleButton>(sharedFromThis()));
}

void ToggleButton::refreshState() {
    // The base call first resets the state to a plain one, which is then mapped to its selected
    // twin, for example Down to SelectedDown.
    PushButton::refreshState();
    if (!selected_) return;
    ButtonState s = currentState();
    ButtonState sel = s == ButtonState::Down       ? ButtonState::SelectedDown
                      : s == ButtonState::Hover    ? ButtonState::SelectedHover
                      : s == ButtonState::Disabled ? ButtonState::SelectedDisabled
                                                   : ButtonState::SelectedUp;
    changeState(sel);
}

void ToggleButton::trigger() {
    // TRIGGERED is sent before the selection flips, so its listeners still read the old value.
    PushButton::trigger();
    if (!isToggle) return;
    // In a group that requires a selection, tapping the selected button leaves it on; another
    // button has to be chosen instead.
    if (group_ && group_->requireSelection() && selected_) return;
    setIsSelected(!selected_);
}

Check::Check(std::string label) : ToggleButton(std::move(label)) {
    if (auto* t = Theme::current()) t->styleCheck(*this);
}

Radio::Radio(std::string label) : ToggleButton(std::move(label)) {
    if (auto* t = Theme::current()) t->styleRadio(*this);
}

ToggleGroup::~ToggleGroup() {
    // Buttons may outlive the group, so their plain pointers to it are cleared here.
    for (auto& w : items_)
        if (auto i = w.lock(); i && i->group_ == this) i->group_ = nullptr;
}

int ToggleGroup::indexOf(const ToggleButton* item) const {
    for (int i = 0; i < int(items_.size()); ++i)
        if (items_[i].lock().get() == item) return i;
    return -1;
}

void ToggleGroup::addItem(const std::shared_ptr<ToggleButton>& item) {
    if (!item || indexOf(item.get()) >= 0) return;
    if (item->group_ && item->group_ != this) item->group_->removeItem(item.get());
    item->group_ = this;
    items_.push_back(item);
    int idx = int(items_.size()) - 1;
    if (item->isSelected()) {
        // An existing selection wins over a newcomer that arrives selected; the newcomer is
        // switched off.
        if (selected_ >= 0) {
            updating_ = true;
            item->setIsSelected(false);
            updating_ = false;
        } else {
            selected_ = idx;
            dispatchEvent(ControlEvent::CHANGE);
        }
    } else if (requireSelection_ && selected_ < 0) {
        // The first unselected button to join an empty group that requires a selection is selected
        // at once.
        setSelectedIndex(idx);
    }
}

void ToggleGroup::removeItem(ToggleButton* item) {
    int i = indexOf(item);
    if (i < 0) return;
    items_.erase(items_.begin() + i);
    if (item->group_ == this) item->group_ = nullptr;
    if (i == selected_) {
        // Reset before choosing a replacement: if item 0 was removed, setSelectedIndex(0) would
        // otherwise see an unchanged index and send no CHANGE.
        selected_ = -1;
        if (requireSelection_ && !items_.empty()) setSelectedIndex(0);
        else dispatchEvent(ControlEvent::CHANGE);
    } else if (i < selected_) {
        // Later items moved down by one, so with item 2 selected, removing item 0 makes the
        // selected index 1.
        --selected_;
    }
}

void ToggleGroup::removeAllItems() {
    for (auto& w : items_)
        if (auto i = w.lock(); i && i->group_ == this) i->group_ = nullptr;
    // Nothing is selected in their place, even when a selection is required; the buttons keep
    // their own selected flags.
    items_.clear();
    if (selected_ >= 0) {
        selected_ = -1;
        dispatchEvent(ControlEvent::CHANGE);
    }
}

std::shared_ptr<ToggleButton> ToggleGroup::getItemAt(int i) const {
    if (i < 0 || i >= int(items_.size())) return nullptr;
    return items_[i].lock();
}

void ToggleGroup::setSelectedIndex(int i) {
    // An index out of range means no selection, and that request is ignored while a selection is
    // required and there are items.
    if (i < -1 || i >= int(items_.size())) i = -1;
    if (i < 0 && requireSelection_ && !items_.empty()) return;
    if (i == selected_) {
        // For an unchanged index only the button's flag is brought back in line; the group sends
        // no CHANGE.
        if (auto it = getItemAt(i); it && !it->isSelected()) {
            updating_ = true;
            it->setIsSelected(true);
            updating_ = false;
        }
        return;
    }
    // Without this flag, clearing the old button would reach itemChanged(), which would switch it
    // back on in a group that requires a selection. selected_ moves only after the loop, so
    // listeners on the buttons still see the old index.
    updating_ = true;
    for (int k = 0; k < int(items_.size()); ++k)
        if (auto it = items_[k].lock()) it->setIsSelected(k == i);
    updating_ = false;
    selected_ = i;
    dispatchEvent(ControlEvent::CHANGE);
}

void ToggleGroup::setSelectedItem(ToggleButton* item) { setSelectedIndex(indexOf(item)); }

void ToggleGroup::setRequireSelection(bool r) {
    requireSelection_ = r;
    if (r && selected_ < 0 && !items_.empty()) setSelectedIndex(0);
}

void ToggleGroup::itemChanged(ToggleButton* item) {
    if (updating_) return;
    int i = indexOf(item);
    if (i < 0) return;
    if (item->isSelected()) {
        setSelectedIndex(i);
    } else if (i == selected_) {
        // The selected button was switched off directly. A required selection is restored on the
        // button, and the group sends no CHANGE as its index never moved.
        if (requireSelection_) {
            updating_ = true;
            item->setIsSelected(true);
            updating_ = false;
        } else {
            selected_ = -1;
            dispatchEvent(ControlEvent::CHANGE);
        }
    }
}

ToggleSwitch::ToggleSwitch() {
    track_ = std::make_shared<Quad>(10, 10, offTrackColor);
    onTrack_ = std::make_shared<Quad>(10, 10, onTrackColor);
    thumb_ = std::make_shared<Quad>(10, 10, thumbColor);
    addChild(track_);
    addChild(onTrack_);
    addChild(thumb_);
    setHitsOwnArea(true);
    setUseHandCursor(true);
    addEventListener(TouchEvent::TOUCH, [this](Event& e) { onTouch(static_cast<TouchEvent&>(e)); });
    if (auto* t = Theme::current()) t->styleToggleSwitch(*this);
}

void ToggleSwitch::setIsSelected(bool s, bool) {
    // Set before the equality check, so a thumb left between the ends returns to its end at the
    // next draw even when the selection is unchanged.
    position_ = s ? 1 : 0;
    invalidate(Invalidation::SELECTED);
    if (s == selected_) return;
    selected_ = s;
    dispatchEvent(ControlEvent::CHANGE);
}

// The distance the thumb can travel: a switch 50 wide with a thumb of 26 gives 24, and one
// narrower than its thumb gives 0.
double ToggleSwitch::thumbRange() const { return std::max(0.0, actualWidth() - thumbSize); }

void ToggleSwitch::placeThumb(double fraction) {
    position_ = std::clamp(fraction, 0.0, 1.0);
    double tx = std::round(thumbRange() * position_);
    thumb_->setPosition(tx, (actualHeight() - thumbSize) / 2);
    // The coloured part reaches the middle of the thumb. With a range of 24 and a thumb of 26,
    // fraction 0.5 puts the thumb at 12 and makes this 25 wide.
    onTrack_->setSize(std::max(1.0, tx + thumbSize / 2), trackHeight);
}

void ToggleSwitch::onTouch(TouchEvent& e) {
    if (!isEnabled()) return;
    if (touchId_ < 0) {
        if (const Touch* b = e.getTouch(*this, TouchPhase::Began)) {
            touchId_ = b->id;
            startX_ = b->getLocation(*this).x;
            // Holds a fraction from 0 to 1, not a coordinate.
            startThumbX_ = position_;
            dragged_ = false;
        }
        return;
    }
    const Touch* t = findTouch(e, touchId_);
    if (!t) return;
    if (isTouchClaimedByOther(touchId_, this)) {
        touchId_ = -1;
        // Another object took the touch, so the thumb goes back to the selection in force.
        placeThumb(selected_ ? 1 : 0);
        return;
    }
    double x = t->getLocation(*this).x;
    if (t->phase == TouchPhase::Moved) {
        // Past the threshold the touch is a drag for good, even if the finger returns to where it
        // started, and claiming it tells other controls to let go.
        if (std::abs(x - startX_) > kTapThreshold) {
            dragged_ = true;
            claimTouch(touchId_, this);
        }
        // Finger travel is divided by the range to get a fraction: 12 units over a range of 24
        // move the thumb by 0.5.
        if (dragged_ && thumbRange() > 0) placeThumb(startThumbX_ + (x - startX_) / thumbRange());
    } else if (t->phase == TouchPhase::Ended) {
        releaseTouchClaim(touchId_, this);
        touchId_ = -1;
        // A drag settles on the nearer end, with the exact middle counting as on; a tap flips the
        // selection.
        bool on = dragged_ ? position_ >= 0.5 : !selected_;
        setIsSelected(on);
        placeThumb(on ? 1 : 0);
    }
}

void ToggleSwitch::draw() {
    saveMeasurements(defaultWidth, thumbSize);
    track_->setSize(actualWidth(), trackHeight);
    track_->setY((actualHeight() - trackHeight) / 2);
    onTrack_->setY(track_->y());
    track_->setColor(isEnabled() ? offTrackColor : disabledTrackColor);
    onTrack_->setColor(isEnabled() ? onTrackColor : disabledTrackColor);
    thumb_->setColor(isEnabled() ? thumbColor : disabledThumbColor);
    thumb_->setSize(thumbSize, thumbSize);
    // Comes last because the thumb's place depends on the width measured above; position_ is kept,
    // so a redraw during a drag does not move the thumb to an end.
    placeThumb(position_);
}

}  // namespace rt
