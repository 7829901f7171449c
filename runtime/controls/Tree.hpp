// A tree list of grouped branches: branch rows open and close when tapped, any row can be
// selected ("change" when the selected node changes), rows are indented by depth and
// branches show an open or closed icon.
#pragma once

#include <any>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "runtime/controls/List.hpp"

namespace rt {

struct TreeNode {
    std::string label;
    std::any data;
    std::vector<std::shared_ptr<TreeNode>> children;
    // A branch even without children.
    bool branch = false;
    bool isBranch() const { return branch || !children.empty(); }
};

// One visible row: the node and its depth (0 for the top level).
struct TreeRow {
    std::shared_ptr<TreeNode> node;
    int depth = 0;
};

class TreeItemRenderer : public DefaultListItemRenderer {
public:
    TreeItemRenderer();
    // Looks of the branch mark; the theme gives them.
    std::function<std::shared_ptr<DisplayObject>()> openIconFactory, closedIconFactory;
    double indentation = 20;
    double disclosureGap = 6;
    double iconMinTouch = 0;
    const TreeRow* row() const;
    bool isOpenBranch() const { return open_; }
    const std::shared_ptr<DisplayObject>& disclosureIcon() const { return mark_; }

protected:
    void commitData() override;
    void layoutContent() override;
    void trigger() override;

private:
    std::shared_ptr<DisplayObject> mark_;
    bool open_ = false;
    int markKind_ = -1;  // -1 none, 0 closed, 1 open
};

class Tree : public ListControl {
public:
    Tree();

    void setRoots(std::vector<std::shared_ptr<TreeNode>> roots);
    const std::vector<std::shared_ptr<TreeNode>>& roots() const { return roots_; }

    bool isBranchOpen(const TreeNode* node) const { return open_.count(node) != 0; }
    // "open" / "close" with the node as data.
    void openBranch(const std::shared_ptr<TreeNode>& node, bool open = true);
    void toggleBranch(const std::shared_ptr<TreeNode>& node);

    const std::shared_ptr<TreeNode>& selectedNode() const { return selectedNode_; }
    // Selects a node (its row shows it while the branches above are open); "change" when
    // it changes.
    void setSelectedNode(const std::shared_ptr<TreeNode>& node, bool notify = true);

    void onRendererTapped(int index) override;

private:
    void rebuild();
    void flatten(const std::vector<std::shared_ptr<TreeNode>>& nodes, int depth, std::vector<std::any>& out);

    std::vector<std::shared_ptr<TreeNode>> roots_;
    std::set<const TreeNode*> open_;
    std::shared_ptr<TreeNode> selectedNode_;
    std::shared_ptr<ListCollection> rows_;
};

}  // namespace rt
