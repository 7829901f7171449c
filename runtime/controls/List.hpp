// Lists: a collection of items shown by item renderers that are made only for the rows in
// view and reused as the list scrolls, with a selection and "change" when it moves.
#pragma once

#include <any>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "runtime/controls/Buttons.hpp"
#include "runtime/controls/Scroller.hpp"

namespace rt {

// Items of a list. "change" after any edit; "updateItem" (data: the index) when one item
// changed in place.
class ListCollection : public EventDispatcher {
public:
    static constexpr const char* UPDATE_ITEM = "updateItem";

    ListCollection() = default;
    explicit ListCollection(std::vector<std::any> items) : items_(std::move(items)) {}
    template <class T>
    static std::shared_ptr<ListCollection> of(const std::vector<T>& v) {
        std::vector<std::any> a(v.begin(), v.end());
        return std::make_shared<ListCollection>(std::move(a));
    }

    int length() const { return int(items_.size()); }
    // An empty value outside the collection.
    const std::any& getItemAt(int i) const;
    void addItem(std::any item);
    void addItemAt(std::any item, int i);
    void setItemAt(std::any item, int i);
    void removeItemAt(int i);
    void removeAll();
    // Tells the renderers that item i changed.
    void updateItemAt(int i);
    // Redraws every renderer.
    void updateAll();
    const std::vector<std::any>& data() const { return items_; }

private:
    std::vector<std::any> items_;
};

class ListControl;

// What the list tells a renderer. A renderer is any Control that also is this.
class IListItemRenderer {
public:
    virtual ~IListItemRenderer() = default;
    virtual void setListData(const std::any& data, int index, ListControl* owner) = 0;
    virtual void setRendererSelected(bool selected) = 0;
};

// The plain renderer: a toggle-looking button showing the item's label.
class DefaultListItemRenderer : public ToggleButton, public IListItemRenderer {
public:
    DefaultListItemRenderer();
    void setListData(const std::any& data, int index, ListControl* owner) override;
    void setRendererSelected(bool s) override { setIsSelected(s); }
    const std::any& data() const { return data_; }
    int index() const { return index_; }
    ListControl* owner() const { return owner_; }

protected:
    void trigger() override;
    // Shows the data; the default sets the label from the list's label function.
    virtual void commitData();

private:
    std::any data_;
    int index_ = -1;
    ListControl* owner_ = nullptr;
};

// A renderer that places its own children: commitData() shows the data, a tap selects.
class LayoutGroupListItemRenderer : public Control, public IListItemRenderer {
public:
    LayoutGroupListItemRenderer();
    void setListData(const std::any& data, int index, ListControl* owner) override;
    void setRendererSelected(bool s) override;
    const std::any& data() const { return data_; }
    int index() const { return index_; }
    ListControl* owner() const { return owner_; }
    bool isSelected() const { return selected_; }
    // Whether a tap on this row selects it (title rows say no).
    virtual bool isSelectableRow() const { return true; }

protected:
    virtual void commitData() {}
    void draw() override;

private:
    void onTouch(TouchEvent& e);
    std::any data_;
    int index_ = -1;
    ListControl* owner_ = nullptr;
    bool selected_ = false;
    int touchId_ = -1;
};

class ListControl : public Scroller {
public:
    ListControl();
    ~ListControl() override;

    const std::shared_ptr<ListCollection>& dataProvider() const { return data_; }
    // A new collection clears the selection.
    void setDataProvider(std::shared_ptr<ListCollection> d);

    using RendererFactory = std::function<std::shared_ptr<Control>()>;
    void setItemRendererFactory(RendererFactory f);
    // Applied to each renderer after it is made: the theme's first, then the app's.
    std::function<void(Control&)> themeItemRendererSetup;
    std::function<void(Control&)> itemRendererSetup;
    void setItemRendererSetup(std::function<void(Control&)> f) {
        itemRendererSetup = std::move(f);
        resetRenderers();
    }
    std::function<std::string(const std::any&)> labelFunction;
    std::string itemToLabel(const std::any& item) const;

    const std::shared_ptr<Layout>& layout() const { return layout_; }
    void setLayout(std::shared_ptr<Layout> l);

    int selectedIndex() const { return selected_; }
    // Dispatches "change" when the selection moves, unless told not to.
    void setSelectedIndex(int i, bool notify = true);
    const std::any& selectedItem() const;
    bool isSelectable = true;

    // The user tapped row i: selects it and dispatches "triggered" with the index.
    virtual void onRendererTapped(int index);
    void scrollToDisplayIndex(int index, double seconds = 0);

    // For tests and benchmarks: renderers in view and renderers made so far.
    int numActiveRenderers() const;
    int numRenderersCreated() const { return created_; }
    // The renderer showing item i, or null when it is not in view.
    std::shared_ptr<Control> rendererFor(int index) const;
    // The size every row is laid out at (measured from the first renderer).
    double typicalItemWidth() const { return itemW_; }
    double typicalItemHeight() const { return itemH_; }
    // Forgets every renderer, so new ones are made (after a change of factory).
    void resetRenderers();

protected:
    void draw() override;

private:
    class RowsViewPort;
    friend class RowsViewPort;
    std::shared_ptr<Control> makeRenderer();
    void refreshRows();
    void measureTypical();

    std::shared_ptr<ListCollection> data_;
    ListenerId dataChange_ = 0, dataUpdate_ = 0;
    RendererFactory factory_;
    std::shared_ptr<Layout> layout_;
    std::shared_ptr<RowsViewPort> rows_;
    int selected_ = -1;
    int created_ = 0;
    double itemW_ = 0, itemH_ = 0;
    bool typicalValid_ = false;
};

}  // namespace rt
