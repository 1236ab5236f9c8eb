#pragma once

// A transient popup with a one-column list of titled items; a click on an item reports it to the
// delegate, which closes the popup. The repository sidebar offers the actions of an item this way. The
// list is at most five rows high (more scroll) and 200 to 500 pixels wide, by its longest title.

#include <vector>

#include <QPointer>
#include <QString>
#include <QVariant>
#include <QWidget>

#include "Controls/InputEventHandlerTableView.h"
#include "Utils/WeakDelegate.h"

class DropdownItemModel;

class DropdownPopoverController : public QWidget {
public:
    struct Item {
        QString title;
        // The owner's payload.
        QVariant object;
    };

    class Delegate {
    public:
        virtual ~Delegate() = default;
        virtual void didSelectItem(const Item& item) = 0;
    };

    static constexpr int kMaxRowCount = 5;
    static constexpr int kMinWidth = 200;
    static constexpr int kMaxWidth = 500;

    explicit DropdownPopoverController(QWidget* parent = nullptr);
    ~DropdownPopoverController() override;

    // Held weakly when the delegate is a QObject (see WeakDelegate).
    Delegate* dropdownPopoverControllerDelegate() const { return delegate_.get(); }
    void setDropdownPopoverControllerDelegate(Delegate* delegate) { delegate_.set(delegate); }

    const std::vector<Item>& items() const { return items_; }
    // Owners reload the list and update its size after setting items.
    void setItems(std::vector<Item> items) { items_ = std::move(items); }
    void reloadData();
    int maxRowCount() const { return maxRowCount_; }
    double minWidth() const { return minWidth_; }
    double maxWidth() const { return maxWidth_; }
    InputEventHandlerTableView* tableView() const { return tableView_; }

    // Height: the row height times the smaller of the item count and 5, plus 7. Width: 40 plus 6 per
    // character of the longest title (40 without items), clamped to 200 to 500.
    void updateTableSize();
    int tableViewHeight() const { return tableViewHeight_; }
    int tableViewWidth() const { return tableViewWidth_; }

    // Shows the list as a popup below anchor; it closes when the user clicks elsewhere or presses Escape.
    void showPopover(QWidget* anchor);

private:
    WeakDelegate<Delegate> delegate_;
    std::vector<Item> items_;
    int maxRowCount_ = kMaxRowCount;
    double minWidth_ = kMinWidth;
    double maxWidth_ = kMaxWidth;
    QPointer<InputEventHandlerTableView> tableView_;
    DropdownItemModel* model_;
    int tableViewHeight_ = 0;
    int tableViewWidth_ = 0;
};
