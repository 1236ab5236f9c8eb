#pragma once

// The small list window of a completing text field: a frameless popup without title bar holding a
// one-column list of the suggestions. It shows at most five rows; more scroll. The field drives it: it
// fills it, moves the selection and applies the selected row; a click on a row selects it and reports it.

#include <functional>
#include <optional>

#include <QObject>
#include <QPointer>
#include <QTableView>

#include "Controls/AutoCompleteSuggestions.h"

class QWidget;

class AutoCompleteWindowController : public QObject {
public:
    static constexpr int kRowHeight = 20;
    static constexpr int kIntercellSpacingHeight = 2;
    static constexpr int kMaximumVisibleRows = 5;
    static constexpr int kDefaultWidth = 260;

    // The window is a popup over parentWidget's window.
    explicit AutoCompleteWindowController(QWidget* parentWidget);
    ~AutoCompleteWindowController() override;

    // Called once when the window closes, however it closes.
    std::function<void()> onHide;
    // Called with the row of a click (after the list selected it); -1 off the rows.
    std::function<void(int)> onClick;

    QWidget* window() const;
    QTableView* tableView() const;

    const AutoCompleteSuggestions& suggestions() const { return suggestions_; }
    void setSuggestions(const AutoCompleteSuggestions& suggestions);
    void reloadData();

    // The suggestion of the selected row; none without a selection.
    std::optional<AutoCompleteSuggestion> selectedSuggestion() const;
    int selectedRow() const;
    // Selects exactly row and scrolls it into view; false (and no change) for a row outside the list.
    bool selectRow(int row);

    // The height that shows min(rows, 5) rows; the width stays.
    void resizeToFit();

    void showWindow(const QPoint& topLeft);
    void close();
    bool isShown() const;

private:
    void windowWillClose();

    class Window;
    class Model;
    QPointer<Window> window_;
    QPointer<QTableView> table_;
    Model* model_ = nullptr;
    AutoCompleteSuggestions suggestions_;
    bool hidden_ = false;
};
