// The chord panel: slides in over the chord library with one position drawn large beside
// a hand that holds the play control; strums it at three speeds, once or in a loop;
// bookmarks and shares it. An interstitial is asked for when it opens and offered when it
// closes.
#pragma once

#include <functional>
#include <memory>

#include "runtime/controls/Buttons.hpp"
#include "runtime/core/Loop.hpp"
#include "runtime/display/DisplayObjectContainer.hpp"
#include "screeens/chords/CHordVO.hpp"

namespace rt {
class Image;
class LayoutGroup;
class Quad;
class ScopedListener;
}  // namespace rt
class BookmarkButton;
class Chord;
class FlatButtonGpu;
class ShareButton;

class ChordPlayView : public rt::Sprite {
public:
    static constexpr double SPEEDS[3] = {0.15, 0.4, 0.8};
    static constexpr double REPLAY_MS = 2000;

    explicit ChordPlayView(double w = 400, double h = 400);
    ~ChordPlayView() override;

    // Slides in over `screen`; `onHidden` runs once the panel has slid out again.
    void show(const std::shared_ptr<rt::DisplayObjectContainer>& screen, std::function<void()> onHidden);
    void refresh(std::shared_ptr<CHordVO> chordVO);
    void resize(double w, double h);
    // Stops everything and slides out.
    void resetAndHide();
    // Stops everything; the panel stays (the app went to the background).
    void resetAndStop();

    const std::shared_ptr<Chord>& diagram() const { return _diagram; }
    const std::shared_ptr<FlatButtonGpu>& closeButton() const { return _close; }
    const std::shared_ptr<rt::Radio>& speedRadio(int i) const { return _speeds[std::size_t(i)]; }
    const std::shared_ptr<rt::Check>& loopCheck() const { return _loop; }
    const std::shared_ptr<BookmarkButton>& bookmarkButton() const { return _bookmark; }
    const std::shared_ptr<ShareButton>& shareButton() const { return _share; }
    const std::shared_ptr<rt::ToggleButton>& playToggle() const { return _play; }
    const std::shared_ptr<rt::Image>& handPicture() const { return _hand; }
    bool isPlaying() const { return _isPlaying; }
    bool isReplayPending() const { return _replayTimer != 0; }
    double panelWidth() const { return _w; }
    double panelHeight() const { return _h; }

private:
    void close();
    void onKey(rt::Event& e);
    void onPlayTapped();
    void strum();
    void onStrumComplete();
    void reset();
    void cancelReplay();
    void hidden(std::uint64_t token);
    std::weak_ptr<ChordPlayView> weakSelf();

    double _w, _h, _gap;
    std::shared_ptr<rt::Quad> _bg;
    std::shared_ptr<FlatButtonGpu> _close;
    rt::ToggleGroup _speedGroup;
    std::shared_ptr<rt::Radio> _speeds[3];
    std::shared_ptr<rt::LayoutGroup> _speedRow;
    std::shared_ptr<rt::Check> _loop;
    std::shared_ptr<rt::LayoutGroup> _bottomBar;
    std::shared_ptr<BookmarkButton> _bookmark;
    std::shared_ptr<ShareButton> _share;
    std::shared_ptr<rt::Image> _hand;
    std::shared_ptr<rt::ToggleButton> _play;
    std::shared_ptr<Chord> _diagram;
    std::shared_ptr<CHordVO> _chord;

    bool _isPlaying = false;
    rt::TimerId _replayTimer = 0;
    std::function<void()> _onHidden;
    std::unique_ptr<rt::ScopedListener> _keys;
    std::uint64_t _slideToken = 0;
};
