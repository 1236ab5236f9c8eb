/*
 * Draws the card for one side of a conflicted file, and the connector between the cards and the
 * result. The card's setters store whole texts and icons and each end in layOut, which shares the
 * current width among the labels. A resize runs layOut again from the same stored texts, so a text
 * that was cut grows back when the card widens. The child widgets let the mouse through, so a
 * click anywhere reaches the button itself, and paintEvent adds only the border. The connector is
 * independent of the card: its two flags pick the lines it paints.
 */
#include "UI/Merge/MergeConflictButton.h"

#include <QFontMetrics>
#include <QPainter>

#include "Controls/GitAvatarImageView.h"
#include "Controls/GitPointView.h"
#include "Controls/ImageView.h"
#include "Controls/ThemedLine.h"
#include "Extensions/Foundation/SharedDateFormatters.h"
#include "Services/Theme.h"

namespace {

// Margin in pixels at the card's left and right. The texts start at 38, which leaves 38 - 15 - 16
// = 7 pixels after a 16-pixel icon.
constexpr int kEdge = 15;
constexpr int kTextLeft = 38;

// Plain text is forced because a QLabel otherwise guesses the format, and a name or subject that
// happens to contain markup would be rendered instead of shown.
QLabel* makeLabel(QWidget* parent, qreal pointSize, const ThemeColor& color) {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    QFont font = label->font();
    font.setPointSizeF(pointSize);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color.resolve(parent->palette()));
    label->setPalette(palette);
    return label;
}

// A text 100 pixels wide asks for 102, so it is not elided when its label gets just this width; an
// empty text asks for no room at all.
int textWidth(const QLabel& label, const QString& text) {
    return text.isEmpty() ? 0 : QFontMetrics(label.font()).horizontalAdvance(text) + 2;
}

} // namespace

MergeConflictButton::MergeConflictButton(QWidget* parent)
    : QAbstractButton(parent) {
    setCheckable(true);
    const Theme& theme = Theme::shared();
    gitPointImageView_ = new ImageView(this);
    gitPointTextField_ = makeLabel(this, 14, theme.labelColor);
    changeTypeImageView_ = new ImageView(this);
    changeTypeTextField_ = makeLabel(this, 12, theme.secondaryLabelColor);
    horizontalLine_ = new ThemedLine(this);
    avatarImageView_ = new GitAvatarImageView(this);
    authorDateTextField_ = makeLabel(this, 11, theme.secondaryLabelColor);
    subjectTextField_ = makeLabel(this, 12, theme.labelColor);
    for (QWidget* child : std::initializer_list<QWidget*>{gitPointImageView_, changeTypeImageView_,
                                                          horizontalLine_, avatarImageView_})
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Both icons stay hidden until setGitPoint or setCommit has something to show.
    gitPointImageView_->hide();
    avatarImageView_->hide();
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize MergeConflictButton::sizeHint() const {
    return {320, 81};
}

QSize MergeConflictButton::minimumSizeHint() const {
    return {160, 81};
}

// The name is stored apart from its label, which may hold a shortened form; layOut cuts it afresh
// from gitPointName_ each time.
void MergeConflictButton::setGitPoint(std::shared_ptr<const GitPoint> point) {
    gitPoint_ = std::move(point);
    if (gitPoint_) {
        gitPointName_ = gitPoint_->friendlyName();
        gitPointImageView_->setImageName(GitPointView::imageName(*gitPoint_));
        gitPointImageView_->show();
    } else {
        gitPointName_.clear();
        gitPointImageView_->setImageName(QString());
        gitPointImageView_->hide();
    }
    layOut();
}

// Both forms of the date are prepared here because layOut picks one by width at each resize.
// Without a commit the three texts are cleared, so they count as 0 wide and the row stays blank.
void MergeConflictButton::setCommit(const std::optional<CommitSummary>& commit) {
    if (commit) {
        avatarImageView_->setUser(UserIdentity(commit->author, commit->email));
        avatarImageView_->show();
        authorDate_ = mediumDateShortTimeText(commit->date);
        authorDay_ = mediumDateText(commit->date);
        subject_ = commit->subject();
    } else {
        avatarImageView_->setUser(std::nullopt);
        avatarImageView_->hide();
        authorDate_.clear();
        authorDay_.clear();
        subject_.clear();
    }
    layOut();
}

void MergeConflictButton::setChangeType(const QString& text) {
    changeType_ = text;
    layOut();
}

void MergeConflictButton::setChangeTypeIcon(const QString& imageName) {
    changeTypeImageView_->setImageName(imageName);
    changeTypeImageView_->setVisible(!imageName.isEmpty());
    layOut();
}

// On a very narrow card layOut can pass a negative width, which counts as 0.
void MergeConflictButton::fit(QLabel& label, const QString& text, int width, Qt::TextElideMode mode) {
    label.setText(QFontMetrics(label.font()).elidedText(text, mode, std::max(0, width)));
    label.setToolTip(text);
}

void MergeConflictButton::resizeEvent(QResizeEvent* event) {
    QAbstractButton::resizeEvent(event);
    layOut();
}

void MergeConflictButton::layOut() {
    const int right = width() - kEdge;
    // Top row: the change kind at the right, its icon before it, the point's name in what is left. On a
    // card too narrow for both, the name (a seven-digit id is useless cut) keeps its width and the kind is
    // told by its icon alone, its name in the icon's tooltip.
    const int nameWidth = textWidth(*gitPointTextField_, gitPointName_);
    // isVisibleTo tells whether the icon will show once the card does. isVisible would be false
    // while the card itself is still hidden, and the row would be laid out as if there were no
    // icon.
    const bool icon = changeTypeImageView_->isVisibleTo(this);
    const int kindWidth = textWidth(*changeTypeTextField_, changeType_);
    // The icon and the gaps on its two sides take 24 pixels. On a 320-pixel card right is 305, so
    // a kind 60 wide leaves 305 - 38 - 24 - 60 = 183 for the name, and a name of 190 makes the
    // kind's text go. Without an icon the text stays and the name is cut instead.
    const bool kindFits = !icon || right - kTextLeft - 4 - 20 - kindWidth >= nameWidth;
    const int changeWidth = kindFits ? kindWidth : 0;
    changeTypeTextField_->setText(changeType_);
    changeTypeTextField_->setVisible(kindFits);
    changeTypeTextField_->setGeometry(right - changeWidth, kEdge, changeWidth, 17);
    changeTypeImageView_->setToolTip(kindFits ? QString() : changeType_);
    const int changeIconLeft = right - changeWidth - (kindFits ? 4 : 0) - 16;
    changeTypeImageView_->setGeometry(changeIconLeft, kEdge, 16, 16);
    const int nameRight = (icon ? changeIconLeft : right - changeWidth) - 4;
    gitPointImageView_->setGeometry(kEdge, kEdge, 16, 16);
    gitPointTextField_->setGeometry(kTextLeft, 13, std::max(0, nameRight - kTextLeft), 20);
    fit(*gitPointTextField_, gitPointName_, nameRight - kTextLeft, Qt::ElideLeft);

    horizontalLine_->setGeometry(kTextLeft, 40, std::max(0, right - kTextLeft), 2);

    // Commit row: the date at the right, the subject in the rest. The subject tells the commit: it keeps at
    // least half the row (all it needs, when less), and the date gives way in what is left, first to its day
    // alone, then cut; its tooltip has it whole.
    const int row = std::max(0, right - kTextLeft - 2);
    // On a 320-pixel card row is 265. A subject needing 300 is held to 132 here, which leaves room
    // 133: a full date of 150 falls back to its day, say 80 wide, and the subject then gets 265 -
    // 80 = 185.
    const int room = row - std::min(textWidth(*subjectTextField_, subject_), row / 2);
    const QString& date = textWidth(*authorDateTextField_, authorDate_) <= room ? authorDate_ : authorDay_;
    const int dateWidth = std::min(textWidth(*authorDateTextField_, date), room);
    authorDateTextField_->setGeometry(right - dateWidth, 52, dateWidth, 17);
    fit(*authorDateTextField_, date, dateWidth - 2, Qt::ElideRight);
    // fit has just set the tooltip to the text it was given, which may be the day alone, so this
    // has to come after it.
    authorDateTextField_->setToolTip(authorDate_);
    avatarImageView_->setGeometry(kEdge, 50, 16, 16);
    const int subjectRight = right - dateWidth - 2;
    subjectTextField_->setGeometry(kTextLeft, 50, std::max(0, subjectRight - kTextLeft), 17);
    fit(*subjectTextField_, subject_, subjectRight - kTextLeft, Qt::ElideRight);
}

void MergeConflictButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Theme& theme = Theme::shared();
    const QColor color = isChecked() ? theme.mergeConflictBorderColor.resolve(palette())
                                     : theme.mergeConflictBorderSelectedColor.resolve(palette());
    painter.setPen(QPen(color, 1));
    // The 1.5 inset keeps the one-pixel pen wholly inside the widget, where the edge cannot clip
    // it.
    painter.drawRoundedRect(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5), 7, 7);
}

MergeConflictGraph::MergeConflictGraph(QWidget* parent)
    : QWidget(parent) {
    setMinimumHeight(16);
}

void MergeConflictGraph::setRemote(bool remote) {
    remote_ = remote;
    update();
}

void MergeConflictGraph::setLocal(bool local) {
    local_ = local;
    update();
}

// The arms stop at the middle, so with one flag set the line turns down there, and with both they
// meet above a single shared stem.
void MergeConflictGraph::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(QPen(Theme::shared().mergeConflictBorderColor.resolve(palette()), 1));
    const qreal midX = width() * 0.5;
    const qreal topY = 0.5;
    const qreal bottomY = height();
    if (remote_)
        painter.drawLine(QPointF(0, topY), QPointF(midX, topY));
    if (local_)
        painter.drawLine(QPointF(width(), topY), QPointF(midX, topY));
    if (remote_ || local_)
        painter.drawLine(QPointF(midX, topY), QPointF(midX, bottomY));
}
