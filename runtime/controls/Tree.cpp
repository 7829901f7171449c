/*
 * Shows a tree through a flat list: the roots and the set of open branches are flattened into one
 * TreeRow per visible node, and each renderer indents its row by depth. Opening or closing a
 * branch rebuilds all rows into a new collection. The selection is held as a node, since row
 * indices shift with every rebuild.
 */
#include "runtime/controls/Tree.hpp"

#include <cmath>

#include "runtime/controls/Theme.hpp"

namespace rt {

TreeItemRenderer::TreeItemRenderer() {
    if (auto* t = Theme::current()) t->styleTreeItemRenderer(*this);
}

const TreeRow* TreeItemRenderer::row() const { return std::any_cast<TreeRow>(&data()); }

// Data that is not a TreeRow gives an empty label and no mark. The mark is made anew only when the
// kind changes, so a renderer moved to a row of the same kind keeps its mark.
void TreeItemRenderer::commitData() {
    const TreeRow* r = row();
    setLabel(r && r->node ? r->node->label : std::string());
    bool branch = r && r->node && r->node->isBranch();
    auto* tree = dynamic_cast<Tree*>(owner());
    open_ = branch && tree && tree->isBranchOpen(r->node.get());
    int kind = branch ? (open_ ? 1 : 0) : -1;
    if (kind != markKind_) {
        if (mark_) removeChild(mark_.get());
        mark_ = nullptr;
        auto& f = open_ ? openIconFactory : closedIconFactory;
        if (kind >= 0 && f) mark_ = f();
        if (mark_) {
            mark_->setTouchable(false);
            addChild(mark_);
        }
        markKind_ = kind;
    }
    invalidate(Invalidation::LAYOUT);
}

void TreeItemRenderer::layoutContent() {
    PushButton::layoutContent();
    const TreeRow* r = row();
    // At depth 2 with no left padding, indentation 20, gap 6 and a mark 12 wide, x is 40, the mark
    // stands at 44 and the label at 66.
    double indent = (r ? r->depth : 0) * indentation;
    double x = paddingLeft + indent;
    // Every row leaves room for the mark, so labels of a level line up.
    double markW = std::max(indentation, mark_ ? mark_->width() : 0.0);
    if (mark_) mark_->setPosition(std::round(x + (markW - mark_->width()) / 2), std::round((actualHeight() - mark_->height()) / 2));
    labelRenderer()->setX(std::round(x + markW + disclosureGap));
}

void TreeItemRenderer::trigger() { DefaultListItemRenderer::trigger(); }

Tree::Tree() {
    rows_ = std::make_shared<ListCollection>();
    setDataProvider(rows_);
    setItemRendererFactory([] { return std::make_shared<TreeItemRenderer>(); });
    if (auto* t = Theme::current()) t->styleTree(*this);
}

void Tree::setRoots(std::vector<std::shared_ptr<TreeNode>> roots) {
    roots_ = std::move(roots);
    // The set holds raw pointers, which must not outlive the old nodes.
    open_.clear();
    selectedNode_ = nullptr;
    rebuild();
}

void Tree::flatten(const std::vector<std::shared_ptr<TreeNode>>& nodes, int depth, std::vector<std::any>& out) {
    for (auto& n : nodes) {
        if (!n) continue;
        out.push_back(TreeRow{n, depth});
        // Branches inside a closed one stay in open_, so they show open again when it reopens.
        if (n->isBranch() && isBranchOpen(n.get())) flatten(n->children, depth + 1, out);
    }
}

void Tree::rebuild() {
    std::vector<std::any> rows;
    flatten(roots_, 0, rows);
    // Stays -1 while the selected node is hidden in a closed branch; selectedNode_ is kept, so its
    // row is selected again once visible.
    int sel = -1;
    for (int i = 0; i < int(rows.size()); ++i)
        if (std::any_cast<TreeRow&>(rows[i]).node == selectedNode_) sel = i;
    double v = verticalScrollPosition();
    auto col = std::make_shared<ListCollection>(std::move(rows));
    rows_ = col;
    setDataProvider(col);
    ListControl::setSelectedIndex(sel, false);
    // Opening or closing a branch keeps the rows above it where they were.
    validate();
    setVerticalScrollPosition(v);
}

void Tree::openBranch(const std::shared_ptr<TreeNode>& node, bool open) {
    if (!node || !node->isBranch() || isBranchOpen(node.get()) == open) return;
    if (open) open_.insert(node.get());
    else open_.erase(node.get());
    // Rebuilt before the event, so listeners find the new rows in place.
    rebuild();
    DataEvent e(open ? ControlEvent::OPEN : ControlEvent::CLOSE, node);
    dispatchEvent(e);
}

void Tree::toggleBranch(const std::shared_ptr<TreeNode>& node) {
    if (node) openBranch(node, !isBranchOpen(node.get()));
}

void Tree::setSelectedNode(const std::shared_ptr<TreeNode>& node, bool notify) {
    if (node == selectedNode_) return;
    selectedNode_ = node;
    int sel = -1;
    for (int i = 0; i < rows_->length(); ++i)
        if (std::any_cast<const TreeRow&>(rows_->getItemAt(i)).node == node) sel = i;
    // The list stays silent because the index can remain -1 while the node changes; the event
    // below follows the node.
    ListControl::setSelectedIndex(sel, false);
    if (notify) dispatchEvent(ControlEvent::CHANGE);
}

void Tree::onRendererTapped(int index) {
    auto* row = std::any_cast<TreeRow>(&rows_->getItemAt(index));
    if (!row || !row->node) return;
    // A copy, because toggling the branch replaces the collection that row points into.
    auto node = row->node;
    if (isSelectable) setSelectedNode(node);
    if (node->isBranch()) toggleBranch(node);
    DataEvent e(ControlEvent::TRIGGERED, node);
    dispatchEvent(e);
}

}  // namespace rt
