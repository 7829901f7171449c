// The chord library: a tree of keys and chord types on the left, the positions of the
// chosen chord type as two columns of diagram tiles, and "All" / "Favorites" at the top
// ("Favorites" shows the bookmarked positions in place of the tree). A tile opens the
// chord panel over the screen.
#pragma once

#include <memory>
#include <vector>

#include "runtime/controls/Buttons.hpp"
#include "runtime/core/Loop.hpp"
#include "screeens/BaseScreen.hpp"
#include "screeens/chords/CHordVO.hpp"

namespace rt {
class LayoutGroup;
class ListControl;
class Tree;
struct TreeNode;
}  // namespace rt
class ChordPlayView;
class ChordsDb;
class TabToggleButton;

class ChordsScreen : public BaseScreen {
public:
    inline static const std::string ID = "Chords";
    static constexpr double FIRST_BRANCH_MS = 100;

    ChordsScreen();
    ~ChordsScreen() override;

    bool hasControls() const { return _built; }
    const std::shared_ptr<rt::Tree>& tree() const { return _tree; }
    const std::shared_ptr<rt::ListControl>& tileList() const { return _list; }
    const std::shared_ptr<TabToggleButton>& allToggle() const { return _all; }
    const std::shared_ptr<TabToggleButton>& favoritesToggle() const { return _favorites; }
    const std::shared_ptr<ChordPlayView>& panel() const { return _panel; }
    // The records the tiles show, in order.
    std::vector<std::shared_ptr<CHordVO>> tileRecords() const;
    bool closeVisible() const { return isCloseVisible; }

    // The bookmarks in the library's order: key, chord type, then base fret.
    static std::vector<std::shared_ptr<CHordVO>> orderedBookmarks(const ChordsDb& db);

protected:
    void draw() override;
    void onActivate(rt::Event&) override {}
    void onDeactivate(rt::Event&) override;

private:
    void onShown();
    void onLeft();
    void buildControls();
    void openFirstBranch();
    void refreshList();
    void showPositions(const std::shared_ptr<rt::TreeNode>& node);
    void setTiles(std::vector<std::shared_ptr<CHordVO>> records);
    void layout();
    void onChordClicked(rt::Event& e);
    void onPanelHidden();

    bool _built = false;
    std::shared_ptr<rt::Tree> _tree;
    std::shared_ptr<rt::ListControl> _list;
    std::shared_ptr<rt::LayoutGroup> _toggleBar;
    std::shared_ptr<TabToggleButton> _all, _favorites;
    rt::ToggleGroup _toggles;
    std::shared_ptr<ChordPlayView> _panel;
    rt::TimerId _firstBranchTimer = 0;
};
