/*
 * Draws one commit of the rebase list as branch badges, subject and edit button, styled by the
 * commit's command. configure() fills the cell from a shared item and must be called again after
 * that item changes, since nothing here watches it. setSelected() touches just the colour; both
 * end in updateTextColor(), which combines the stored item with the stored selection. A click on
 * the button is passed on through the editClicked callback.
 */
#include "Controllers/Sheets/Branches/RebaseRevisionListTableCellView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

#include "Controls/TruncatingLabel.h"
#include "Models/RebaseTodoList.h"
#include "Platform/NamedImage.h"
#include "Services/Theme.h"
#include "UI/RevisionDetails/ReferencePanelView.h"
#include "UI/RevisionList/SubjectHighlighting.h"

RebaseRevisionListTableCellView::RebaseRevisionListTableCellView(QWidget* parent)
    : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(2, 0, 2, 0);
    row->setSpacing(0);
    referencePanel_ = new ReferencePanelView(this);
    referencePanel_->hide();
    // A long subject is cut at the cell's end, whole in the tool tip.
    textField_ = new TruncatingLabel(this);
    textField_->setTextFormat(Qt::PlainText);
    // Mouse events pass through the label to the cell beneath, so pressing on the subject acts on
    // the row and not on the text.
    textField_->setAttribute(Qt::WA_TransparentForMouseEvents);
    editButton_ = new QToolButton(this);
    editButton_->setText(QStringLiteral("Edit"));
    editButton_->setToolTip(QStringLiteral("Edit the commit message"));
    editButton_->setAccessibleName(QStringLiteral("Edit Message"));
    editButton_->setIcon(NamedImage::image(QStringLiteral("EditMessageIcon")));
    editButton_->setAutoRaise(true);
    editButton_->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // Clicking the button leaves the keyboard focus where it was, so the table's command keys keep
    // working.
    editButton_->setFocusPolicy(Qt::NoFocus);
    row->addWidget(referencePanel_);
    row->addWidget(textField_, 1);
    row->addWidget(editButton_);
    connect(editButton_, &QToolButton::clicked, this, [this] {
        if (editClicked)
            editClicked();
    });
}

void RebaseRevisionListTableCellView::configure(std::shared_ptr<TodoListItem> item, bool showRefs) {
    todoListItem_ = std::move(item);
    // A null item leaves the previous text, badges and button on show; it does not clear the cell.
    if (!todoListItem_)
        return;
    const TodoListItem& shown = *todoListItem_;
    textField_->setText(firstLine(effectiveMessage(shown)));
    std::vector<DecoratedReference> badges;
    if (showRefs)
        for (const auto& branch : shown.refs)
            badges.push_back(DecoratedReference{branch, std::nullopt, std::nullopt});
    // No badges is stored as nullopt, not as an empty list, because both the panel's visibility
    // and commitSubjectLeading() test for a value. This must therefore come before the margin is
    // set: two branches give a left margin of 6, none gives 0.
    referencePanel_->references = badges.empty() ? std::nullopt : std::optional(std::move(badges));
    referencePanel_->reload();
    referencePanel_->setVisible(referencePanel_->references.has_value());
    textField_->setContentsMargins(commitSubjectLeading(), 0, 0, 0);
    const InteractiveRebaseCommand command = shown.command;
    // These commits keep no message of their own: drop removes the commit, while squash and fixup
    // melt it into another one.
    editButton_->setVisible(command != InteractiveRebaseCommand::drop &&
                            command != InteractiveRebaseCommand::fixup &&
                            command != InteractiveRebaseCommand::squash);
    // The rows read like the commit list's, in its row font.
    QFont font = SubjectHighlighting::commitListFont();
    font.setStrikeOut(command == InteractiveRebaseCommand::drop);
    textField_->setFont(font);
    updateTextColor();
}

int RebaseRevisionListTableCellView::commitSubjectLeading() const {
    return referencePanel_->references ? 6 : 0;
}

// The flag is kept even while there is no item, and the next configure() applies it.
void RebaseRevisionListTableCellView::setSelected(bool selected) {
    selected_ = selected;
    updateTextColor();
}

// Selection is tested first and wins over the command: a dropped row takes the unreachable colour,
// but the selected colour once it is selected.
QColor RebaseRevisionListTableCellView::textColor(InteractiveRebaseCommand command, bool selected,
                                                  const QPalette& palette) {
    const Theme& theme = Theme::shared();
    if (selected)
        return theme.tableViewSelectedTextColor.resolve(palette);
    if (command == InteractiveRebaseCommand::squash || command == InteractiveRebaseCommand::fixup ||
        command == InteractiveRebaseCommand::drop)
        return theme.tableViewUnreachableTextColor.resolve(palette);
    return theme.tableViewTextColor.resolve(palette);
}

void RebaseRevisionListTableCellView::updateTextColor() {
    if (!todoListItem_)
        return;
    // Resolved for the cell's own palette: the label's, once recoloured, would tell a dark appearance from
    // its light text.
    QPalette palette = textField_->palette();
    palette.setColor(QPalette::WindowText, textColor(todoListItem_->command, selected_, this->palette()));
    textField_->setPalette(palette);
}
