/*
 * Runs the chord library, from the database to the tiles and the play panel. The controls are
 * built on the first completed showing; every showing then refills the tiles. Tree selections, the
 * toggles and the closing of the panel all end in setTiles, which replaces the list's data. Layout
 * depends on the built controls, so draw skips it until they exist. Clicking a tile opens one
 * reusable panel, which changes how the back key acts until it is hidden.
 */
#include "screeens/ChordsScreen.hpp"

#include <algorithm>
#include <map>
#include <tuple>

#include "ColorConst.hpp"
#include "core/utils/MicController.hpp"
#include "main/getFacade.hpp"
#include "model/SettingsVO.hpp"
#include "runtime/controls/Layouts.hpp"
#include "runtime/controls/List.hpp"
#include "runtime/controls/Tree.hpp"
#include "runtime/display/Image.hpp"
#include "screeens/chords/Chord.hpp"
#include "screeens/chords/ChordArt.hpp"
#include "screeens/chords/ChordListItemRenderer.hpp"
#include "screeens/chords/ChordPlayView.hpp"
#include "screeens/chords/ChordsDb.hpp"
#include "view/Sizes.hpp"
#include "view/TabToggleButton.hpp"

namespace {
// Fallback measures for when the facade has no sizes: an icon width of 39 and a radioH of 15 for a
// tab of 60.
struct Units {
    double tabWidth = 60, iconWidth = 0.65 * 60, radioH = 0.25 * 60;
};
Units units() {
    Units u;
    if (auto& s = getFacade().sizes) u = {s->tabWidth, s->iconWidth, s->radioH()};
    return u;
}
// The pointer is borrowed from the settings, and null when the settings or their database are
// absent, so callers must check it.
ChordsDb* database() {
    auto& s = getFacade().settings;
    return s ? s->chordsDb.get() : nullptr;
}
}  // namespace

ChordsScreen::ChordsScreen() {
    initClose();
    addEventListener(TRANSITION_IN_COMPLETE, [this](rt::Event&) { onShown(); });
    addEventListener(TRANSITION_OUT_COMPLETE, [this](rt::Event&) { onLeft(); });
}

ChordsScreen::~ChordsScreen() {
    if (_firstBranchTimer) rt::Loop::main().cancel(_firstBranchTimer);
}

void ChordsScreen::onShown() {
    MicController::inst().setEnabled(false);
    // The controls survive between showings, so a second build would add a duplicate set.
    if (!_built) buildControls();
    refreshList();
}

void ChordsScreen::onLeft() {
    if (_firstBranchTimer) rt::Loop::main().cancel(_firstBranchTimer);
    // Zero means that no timer is pending; the destructor relies on it to skip the cancel.
    _firstBranchTimer = 0;
    // The screen change has its own interstitial: the panel only slides out and stops.
    if (_panel) _panel->resetAndHide();
}

void ChordsScreen::onDeactivate(rt::Event&) {
    if (_panel) _panel->resetAndStop();
}

void ChordsScreen::buildControls() {
    _built = true;
    const Units u = units();

    _tree = std::make_shared<rt::Tree>();
    // With radioH 15 the font is 12 and each tree row, at twice the font, is 24 high.
    const double font = 0.8 * u.radioH;
    _tree->setItemRendererSetup([font](rt::Control& c) {
        auto* r = dynamic_cast<rt::TreeItemRenderer*>(&c);
        if (!r) return;
        rt::TextFormat f;
        f.font = "Helvetica";
        f.size = font;
        f.color = 0xFFFFFF;
        f.align = "left";
        r->setLabelFormat(f);
        using S = rt::ButtonState;
        // The same format is set for each listed state, so pressing or selecting a row does not
        // change its text.
        for (auto st : {S::Up, S::Down, S::Hover, S::Disabled, S::SelectedUp, S::SelectedDown, S::SelectedHover,
                        S::SelectedDisabled, S::SelectedFocused})
            r->setLabelFormat(st, f);
        r->horizontalAlign = "left";
        r->paddingLeft = r->paddingRight = 0;
        r->setHeight(2 * font);
    });
    std::vector<std::shared_ptr<rt::TreeNode>> roots;
    // Without a database the tree is built with no roots, and openFirstBranch later returns early.
    if (auto* db = database()) {
        for (const auto& key : db->children()) {
            auto node = std::make_shared<rt::TreeNode>();
            node->label = key.text;
            node->branch = true;
            for (const auto& type : key.children) {
                auto leaf = std::make_shared<rt::TreeNode>();
                leaf->label = type->text();
                // The leaf carries its chord type as shared data. showPositions casts it back by
                // exact type, so changing what is stored here would leave the tiles empty.
                leaf->data = type;
                node->children.push_back(leaf);
            }
            roots.push_back(node);
        }
    }
    _tree->setRoots(std::move(roots));
    // Only a leaf has positions to show; selecting a key leaves the present tiles alone.
    _tree->addEventListener(rt::ControlEvent::CHANGE, [this](rt::Event&) {
        if (_tree->selectedNode() && !_tree->selectedNode()->isBranch()) showPositions(_tree->selectedNode());
    });
    _tree->addEventListener(rt::ControlEvent::CLOSE, [this](rt::Event&) { setTiles({}); });
    addChild(_tree);

    _list = std::make_shared<rt::ListControl>();
    _list->setPolicies(rt::Scroller::Policy::Off, rt::Scroller::Policy::Auto);
    _list->scrollBarDisplayMode = rt::Scroller::ScrollBarMode::Fixed;
    _list->snapToPages = true;
    _list->setBackgroundSkin(nullptr);
    _list->isSelectable = false;
    auto tiles = std::make_shared<rt::TiledRowsLayout>();
    tiles->requestedColumnCount = 2;
    tiles->requestedRowCount = 2;
    tiles->horizontalAlign = "justify";
    tiles->verticalAlign = "top";
    tiles->useSquareTiles = false;
    tiles->horizontalGap = tiles->verticalGap = u.tabWidth / 3;
    _list->setLayout(tiles);
    _list->setItemRendererFactory([] { return std::make_shared<ChordListItemRenderer>(); });
    _list->addEventListener(Chord::CHORD_CLICKED, [this](rt::Event& e) { onChordClicked(e); });
    addChild(_list);

    // The weak pointer keeps the delayed call from holding a discarded screen alive. If the user
    // leaves within the 100 ms, onLeft cancels the call altogether.
    std::weak_ptr<ChordsScreen> self = std::static_pointer_cast<ChordsScreen>(shared_from_this());
    _firstBranchTimer = rt::Loop::main().setTimeout(FIRST_BRANCH_MS, [self] {
        if (auto s = self.lock()) s->openFirstBranch();
    });

    auto row = std::make_shared<rt::HorizontalLayout>();
    row->horizontalAlign = "center";
    _toggleBar = std::make_shared<rt::LayoutGroup>();
    _toggleBar->setLayout(row);
    auto makeToggle = [&](const std::string& label, const std::string& icon) {
        auto t = std::make_shared<TabToggleButton>(label);
        // The skin is fully transparent and only gives the toggle its size: with an icon width of
        // 39 the side is 25.35, while the icon itself is drawn at 31.2.
        const double side = 0.65 * u.iconWidth;
        using S = rt::ButtonState;
        for (auto st : {S::Up, S::Down, S::Hover, S::Disabled, S::SelectedUp, S::SelectedDown, S::SelectedHover,
                        S::SelectedDisabled, S::SelectedFocused})
            t->setSkin(st, rt::makeRectSkin(side, side, ColorConst::inst().TAB_BG_COLOR, 0));
        t->setDefaultIcon(chordIconPicture(icon, 0.8 * u.iconWidth));
        t->iconPosition = rt::PushButton::IconPosition::Top;
        _toggles.addItem(t);
        _toggleBar->addItem(t);
        return t;
    };
    // The order of these two calls fixes the group's indexes: All is 0 and Favorites is 1, the
    // number refreshList tests for.
    _all = makeToggle("All", "listIcon");
    _favorites = makeToggle("Favorites", "favoritesIcon");
    // One of the two is always lit: a tap on the lit one keeps it.
    _toggles.setRequireSelection(true);
    // Chosen before the CHANGE listener is added, so this first choice does not run refreshList in
    // the middle of the build; onShown calls it afterwards.
    _toggles.setSelectedIndex(0);
    _toggles.addEventListener(rt::ControlEvent::CHANGE, [this](rt::Event&) { refreshList(); });
    addChild(_toggleBar);
    layout();
}

// Runs once from the timer. An empty tree is left as it is, and a first key without chord types is
// opened with nothing selected.
void ChordsScreen::openFirstBranch() {
    _firstBranchTimer = 0;
    if (!_tree || _tree->roots().empty()) return;
    const auto& first = _tree->roots().front();
    if (!first->children.empty()) _tree->setSelectedNode(first->children.front());
    _tree->openBranch(first);
}

// Bookmarks are ranked by where their key and suffix stand in the library. A pair found at key 2,
// type 5 ranks (2, 5); with 12 keys an unknown pair ranks (12, 0) and so falls after every known
// one. Key, suffix, base fret and uniqKey then settle ties.
std::vector<std::shared_ptr<CHordVO>> ChordsScreen::orderedBookmarks(const ChordsDb& db) {
    auto list = db.getBookmarks();
    std::map<std::pair<std::string, std::string>, std::pair<std::size_t, std::size_t>> place;
    const auto& keys = db.children();
    for (std::size_t k = 0; k < keys.size(); ++k)
        for (std::size_t t = 0; t < keys[k].children.size(); ++t) {
            const auto& type = keys[k].children[t];
            // emplace keeps the first place if a key and suffix pair occurs twice.
            place.emplace(std::make_pair(type->key, type->suffix), std::make_pair(k, t));
        }
    auto rank = [&](const CHordVO& c) {
        auto it = place.find({c.key, c.suffix});
        auto p = it != place.end() ? it->second : std::make_pair(keys.size(), std::size_t(0));
        return std::make_tuple(p.first, p.second, c.key, c.suffix, c.baseFret, c.uniqKey);
    };
    std::stable_sort(list.begin(), list.end(), [&](const auto& a, const auto& b) { return rank(*a) < rank(*b); });
    return list;
}

// Harmless before the controls exist. Favorites reads the bookmarks afresh on each call, and the
// closing layout is needed because hiding or showing the tree changes the width of the list.
void ChordsScreen::refreshList() {
    if (!_built) return;
    if (_toggles.selectedIndex() != 1) {
        _tree->setVisible(true);
        const auto& node = _tree->selectedNode();
        if (!node)
            setTiles({});
        else if (!node->isBranch())
            showPositions(node);
    } else {
        _tree->setVisible(false);
        auto* db = database();
        setTiles(db ? orderedBookmarks(*db) : std::vector<std::shared_ptr<CHordVO>>{});
    }
    layout();
}

void ChordsScreen::showPositions(const std::shared_ptr<rt::TreeNode>& node) {
    // The pointer form of any_cast gives null for a node holding other data or none, which ends in
    // an empty list rather than an exception.
    auto* type = std::any_cast<std::shared_ptr<ChordPositions>>(&node->data);
    setTiles(type && *type ? (*type)->chords : std::vector<std::shared_ptr<CHordVO>>{});
}

void ChordsScreen::setTiles(std::vector<std::shared_ptr<CHordVO>> records) {
    if (_list) _list->setDataProvider(rt::ListCollection::of(records));
}

// Reads back what setTiles stored, skipping items of another type; empty before the list or its
// data exists.
std::vector<std::shared_ptr<CHordVO>> ChordsScreen::tileRecords() const {
    std::vector<std::shared_ptr<CHordVO>> out;
    if (!_list || !_list->dataProvider()) return out;
    for (const auto& item : _list->dataProvider()->data())
        if (auto* r = std::any_cast<std::shared_ptr<CHordVO>>(&item)) out.push_back(*r);
    return out;
}

void ChordsScreen::draw() {
    BaseScreen::draw();
    if (_built) layout();
}

// Must run only after buildControls, as it uses the tree, list and toggle bar unchecked. Heights
// and widths are held at zero or above for screens smaller than the margins.
void ChordsScreen::layout() {
    const Units u = units();
    const double W = actualWidth(), H = actualHeight();
    _tree->setPosition(0, 0.65 * u.tabWidth);
    _tree->setSize(u.tabWidth, std::max(0.0, H - u.tabWidth));
    const double listH = std::max(0.0, H - u.tabWidth);
    if (_tree->visible()) {
        // With W 360 and a tab of 60 the list is 270 wide at x 75, centred in the space right of
        // the tree.
        const double w = std::max(0.0, W - 1.5 * u.tabWidth);
        _list->setSize(w, listH);
        _list->setPosition(u.tabWidth + (W - u.tabWidth - w) / 2, 0.65 * u.tabWidth + u.radioH);
    } else {
        // Without the tree the list takes nearly the full width: for the same W 360 it is 330 wide
        // at x 15.
        const double w = std::max(0.0, W - 0.5 * u.tabWidth);
        _list->setSize(w, listH);
        _list->setPosition((W - w) / 2, 0.65 * u.tabWidth + u.radioH);
    }
    _toggleBar->setWidth(W);
    _toggleBar->setPosition(0, 0);
    if (_panel) _panel->resize(W, H);
}

void ChordsScreen::onChordClicked(rt::Event& e) {
    auto* rec = rt::eventData<std::shared_ptr<CHordVO>>(e);
    if (!rec || !*rec) return;
    // Made at the first click and kept. It gets its size here, and later sizes through layout.
    if (!_panel) _panel = std::make_shared<ChordPlayView>(actualWidth(), actualHeight());
    // The screen owns the panel, so the hide callback holds the screen weakly to avoid a cycle of
    // ownership.
    std::weak_ptr<ChordsScreen> self = std::static_pointer_cast<ChordsScreen>(shared_from_this());
    _panel->show(std::static_pointer_cast<rt::DisplayObjectContainer>(shared_from_this()), [self] {
        if (auto s = self.lock()) s->onPanelHidden();
    });
    _panel->refresh(*rec);
    // While the panel is open, BaseScreen still swallows the back key but does not go home.
    isCloseVisible = false;
}

void ChordsScreen::onPanelHidden() {
    isCloseVisible = true;
    // Fills the tiles again so that Favorites matches the bookmarks as they stand once the panel
    // is gone.
    refreshList();
}
