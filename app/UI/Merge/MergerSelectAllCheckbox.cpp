/*
 * Builds the card's child widgets once, in the constructor; setGitPoint then fills the upper row
 * and setCommit the lower one, independently of each other. The checked state travels two ways.
 * The owner's setState pushes it into the inner checkbox and the border, while a click goes
 * through checkboxChanged, which stores the state and then calls the delegate. updateInProgress_
 * keeps this second way from writing back into the checkbox.
 */
#include "UI/Merge/MergerSelectAllCheckbox.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include "Controls/GitPointView.h"
#include "Controls/TruncatingLabel.h"
#include "Extensions/Foundation/SharedDateFormatters.h"
#include "Services/Theme.h"

MergerSelectAllCheckbox::MergerSelectAllCheckbox(QWidget* parent)
    : QFrame(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 4, 6, 4);
    checkbox_ = new QCheckBox(this);
    checkbox_->setTristate(false);
    row->addWidget(checkbox_);
    auto* column = new QVBoxLayout;
    column->setSpacing(0);
    auto* pointRow = new QHBoxLayout;
    pointRow->setSpacing(6);
    startPointImageView_ = new ImageView(this);
    startPointImageView_->setFixedSize(14, 14);
    startPointImageView_->hide();
    startPointTextField_ = new QLabel(this);
    startPointTextField_->setTextFormat(Qt::PlainText);
    pointRow->addWidget(startPointImageView_);
    pointRow->addWidget(startPointTextField_, 1);
    column->addLayout(pointRow);
    // The commit row; the stash label takes its place for an applied stash or patch.
    commitRow_ = new QWidget(this);
    auto* commitLayout = new QHBoxLayout(commitRow_);
    commitLayout->setContentsMargins(0, 0, 0, 0);
    commitLayout->setSpacing(6);
    avatarImageView_ = new GitAvatarImageView(commitRow_);
    avatarImageView_->setFixedSize(16, 16);
    avatarImageView_->hide();
    // A long subject ends in an ellipsis before the date; the whole one is in the tooltip.
    subjectTextField_ = new TruncatingLabel(commitRow_);
    subjectTextField_->setTextFormat(Qt::PlainText);
    // An ignored width hint gives the subject just the space left beside the avatar and the date,
    // so a long one can't widen the card.
    subjectTextField_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    authorDateTextField_ = new QLabel(commitRow_);
    authorDateTextField_->setTextFormat(Qt::PlainText);
    QFont small = authorDateTextField_->font();
    small.setPointSizeF(11);
    authorDateTextField_->setFont(small);
    authorDateTextField_->setForegroundRole(QPalette::PlaceholderText);
    commitLayout->addWidget(avatarImageView_);
    commitLayout->addWidget(subjectTextField_, 1);
    commitLayout->addWidget(authorDateTextField_);
    column->addWidget(commitRow_);
    stashTextField_ = new QLabel(QStringLiteral("Applied changes"), this);
    stashTextField_->hide();
    column->addWidget(stashTextField_);
    row->addLayout(column, 1);
    setMinimumHeight(40);
    // clicked is emitted for the user's clicks and for click(), but not for setCheckState, so a
    // state set by the owner does not come back as a choice.
    connect(checkbox_, &QCheckBox::clicked, this, [this] { checkboxChanged(); });
}

// While checkboxChanged is running, only state_ and the border follow; the inner checkbox keeps
// the value the click gave it.
void MergerSelectAllCheckbox::setState(Qt::CheckState state) {
    state_ = state;
    update();
    if (!updateInProgress_ && checkbox_) {
        // setCheckState would not turn tristate off again after a mixed state. With it on, a click
        // steps from partially checked (1) to checked (2), so clicking a mixed card chooses the
        // whole side; with it off, a click toggles between on and off.
        checkbox_->setTristate(state == Qt::PartiallyChecked);
        checkbox_->setCheckState(state);
    }
}

void MergerSelectAllCheckbox::checkboxChanged() {
    updateInProgress_ = true;
    setState(checkbox_->checkState() == Qt::Checked ? Qt::Checked : Qt::Unchecked);
    // state() already holds the new value here, so the delegate can read the choice from the card.
    // The card has to outlive the call, because the flag is cleared after it.
    if (MergerSelectAllCheckboxDelegate* target = delegate.get())
        target->selectAllCheckboxChanged(*this);
    updateInProgress_ = false;
}

void MergerSelectAllCheckbox::setGitPoint(std::shared_ptr<const GitPoint> point) {
    gitPoint_ = std::move(point);
    // A null point empties the name, the tooltip and the icon.
    const QString name = gitPoint_ ? gitPoint_->friendlyName() : QString();
    startPointTextField_->setText(name);
    startPointTextField_->setToolTip(name);
    startPointImageView_->setImageName(gitPoint_ ? GitPointView::imageName(*gitPoint_) : QString());
    startPointImageView_->setVisible(gitPoint_ != nullptr);
    // Once the side is an applied stash or patch it stays marked as such.
    if (gitPoint_ && name == QLatin1String("stash/patch")) {
        stashTextField_->show();
        commitRow_->hide();
    }
}

void MergerSelectAllCheckbox::setCommit(const std::optional<CommitSummary>& commit) {
    avatarImageView_->setUser(commit ? std::optional(UserIdentity(commit->author, commit->email))
                                     : std::nullopt);
    avatarImageView_->setVisible(commit.has_value());
    subjectTextField_->setText(commit ? commit->subject() : QString());
    subjectTextField_->setToolTip(commit ? commit->message.trimmed() : QString());
    authorDateTextField_->setText(commit ? mediumDateShortTimeText(commit->date) : QString());
    // The date takes its width now, not in a later round of the event loop.
    commitRow_->layout()->activate();
}

void MergerSelectAllCheckbox::mousePressEvent(QMouseEvent* event) {
    // A click anywhere on the card is a click on its checkbox.
    if (event->button() == Qt::LeftButton && checkbox_) {
        // click() advances the checkbox and emits clicked, so this ends in checkboxChanged like a
        // click on the box itself.
        checkbox_->click();
        event->accept();
        return;
    }
    QFrame::mousePressEvent(event);
}

void MergerSelectAllCheckbox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Theme& theme = Theme::shared();
    const QColor color = state_ == Qt::Checked ? theme.mergeConflictBorderColor.resolve(palette())
                                               : theme.separatorColor.resolve(palette());
    painter.setPen(QPen(color, 1));
    // The inset centres the 1-pixel pen on half pixels: at scale 1, a card 200 wide has its sides
    // at 1.5 and 198.5, each covering one whole pixel column instead of blurring over two.
    painter.drawRoundedRect(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5), 7, 7);
}
