#pragma once

// The description cell of an interactive rebase's instruction row: the badges of the branches that point
// into the commit (when they are to be updated), the first line of the row's message and the edit button
// that opens the reword popover (not on rows whose commit is dropped or folded into another). Its text takes
// the theme's table colours by the row's command and selection: folded and dropped commits are greyed, a
// dropped one struck through too, a selected row in the selected text colour. The other columns are plain
// table items coloured by the same rule (textColor). Main thread.

#include <functional>
#include <memory>

#include <QColor>
#include <QWidget>

#include "Models/TodoListItem.h"

class QLabel;
class QToolButton;
class ReferencePanelView;

class RebaseRevisionListTableCellView : public QWidget {
public:
    explicit RebaseRevisionListTableCellView(QWidget* parent = nullptr);

    // Runs when the edit button is clicked.
    std::function<void()> editClicked;

    // Shows the row; showRefs: the branch badges (the branches are to be updated).
    void configure(std::shared_ptr<TodoListItem> item, bool showRefs);
    // Recolours the text for the row's selection.
    void setSelected(bool selected);

    const std::shared_ptr<TodoListItem>& todoListItem() const { return todoListItem_; }
    QLabel* textField() const { return textField_; }
    ReferencePanelView* referencePanel() const { return referencePanel_; }
    QToolButton* editButton() const { return editButton_; }
    // The gap between the badges and the subject: 6 with badges, else 0.
    int commitSubjectLeading() const;

    // The colour of a row's text: selected, folded or dropped, or plain; resolved for palette.
    static QColor textColor(InteractiveRebaseCommand command, bool selected, const QPalette& palette);

private:
    void updateTextColor();

    std::shared_ptr<TodoListItem> todoListItem_;
    bool selected_ = false;
    ReferencePanelView* referencePanel_ = nullptr;
    QLabel* textField_ = nullptr;
    QToolButton* editButton_ = nullptr;
};
