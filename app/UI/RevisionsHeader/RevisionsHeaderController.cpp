/*
 * Builds two identical rows once and refills them on every show call. A row is filled either from
 * a revision or with a placeholder, and both ways set the visibility of the same text views, so a
 * row can change between the two forms in any order. Issue links come later than the text: filling
 * writes the plain subject first and starts the row's own loader, whose answer writes the subject
 * again with its links.
 */
#include "UI/RevisionsHeader/RevisionsHeaderController.h"

#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVariant>

#include "Controls/GitAvatarImageView.h"
#include "Extensions/Foundation/SharedDateFormatters.h"
#include "Models/BugtrackerLinks.h"
#include "Models/DiffContent.h"
#include "Platform/Settings.h"
#include "Platform/UserDefaults.h"
#include "Services/Theme.h"
#include "UI/RevisionsHeader/LinkedText.h"

namespace {

constexpr int rowHeight = 23;
// The colour is stored under this property as well as in the style sheet, so that labelBackground
// can return it without parsing the sheet.
const char* const backgroundProperty = "tarnLabelBackground";

void setLabelBackground(QLabel& label, const std::optional<QColor>& color) {
    label.setProperty(backgroundProperty, color ? QVariant(*color) : QVariant());
    // Both sheets have the same radius and padding, so a label keeps its size with or without a
    // colour. HexArgb carries the colour's alpha along.
    label.setStyleSheet(
        color ? QStringLiteral("QLabel { background-color: %1; border-radius: 3px; padding: 0 3px; }")
                    .arg(color->name(QColor::HexArgb))
              : QStringLiteral("QLabel { border-radius: 3px; padding: 0 3px; }"));
}

QFont headerFont() {
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPointSizeF(14);
    return font;
}

} // namespace

RevisionsHeaderController::RevisionsHeaderController() {
    auto* view = new QWidget;
    view->setObjectName(QStringLiteral("RevisionsHeader"));
    view_ = view;
    auto* grid = new QGridLayout(view);
    grid->setContentsMargins(8, 3, 8, 0);
    grid->setVerticalSpacing(0);
    revisionRow = makeRow(view);
    otherRevisionRow = makeRow(view);
    int index = 0;
    for (Row* row : {&revisionRow, &otherRevisionRow}) {
        auto* line = new QHBoxLayout;
        line->setSpacing(6);
        line->addWidget(row->avatarImageView);
        line->addWidget(row->shaLabel);
        line->addWidget(row->authorLabel);
        line->addWidget(row->authorDateLabel);
        // The subject is the only view with a stretch factor, so it takes the width that the
        // others leave.
        line->addWidget(row->headerTextView, 1);
        line->addWidget(row->customLabel, 0);
        // When a placeholder hides the subject, this spacer takes up the free width and keeps the
        // placeholder label at the left.
        line->addStretch(0);
        auto* holder = new QWidget(view);
        holder->setFixedHeight(rowHeight);
        holder->setLayout(line);
        line->setContentsMargins(0, 0, 0, 0);
        row->line = holder;
        grid->addWidget(holder, index++, 0);
    }
    // Until a comparison is shown the header holds one commit.
    otherRevisionRow.line->hide();
    // Row 2 is empty and takes the spare height, which keeps both lines at the top however tall
    // the owner makes the view.
    grid->setRowStretch(2, 1);
    swapRevisionsButton = new QToolButton(view);
    swapRevisionsButton->setObjectName(QStringLiteral("SwapRevisionsButton"));
    swapRevisionsButton->setText(QString::fromUtf8("\u21C5"));
    swapRevisionsButton->setToolTip(QStringLiteral("Swap"));
    swapRevisionsButton->setAutoRaise(true);
    grid->addWidget(swapRevisionsButton, 0, 1, 2, 1, Qt::AlignVCenter);
    QObject::connect(swapRevisionsButton, &QToolButton::clicked, view, [this] {
        // Read at each click, so the owner may set or replace the callback after construction.
        if (onSwapRevisions)
            onSwapRevisions();
    });
}

// A view inside a container belongs to that container; one without a parent is deleted here. view_
// is a QPointer, so it is already null when a container has deleted the view first.
RevisionsHeaderController::~RevisionsHeaderController() {
    if (view_ && !view_->parentWidget())
        delete view_.data();
}

RevisionsHeaderController::Row RevisionsHeaderController::makeRow(QWidget* parent) {
    Row row;
    row.avatarImageView = new GitAvatarImageView(parent);
    row.avatarImageView->setFixedSize(16, 16);
    row.shaLabel = new QLabel(parent);
    row.shaLabel->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    row.shaLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    row.authorLabel = new QLabel(parent);
    QFont bold = row.authorLabel->font();
    bold.setWeight(QFont::DemiBold);
    row.authorLabel->setFont(bold);
    row.authorDateLabel = new QLabel(parent);
    row.headerTextView = new QTextBrowser(parent);
    row.headerTextView->setAccessibleName(QStringLiteral("Subject"));
    // The text view serves as a one-line label that can hold links: no frame, wrapping, scroll
    // bars or document margin, and 21 pixels high inside the 23 pixel line.
    row.headerTextView->setFrameShape(QFrame::NoFrame);
    row.headerTextView->setLineWrapMode(QTextEdit::NoWrap);
    row.headerTextView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    row.headerTextView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    row.headerTextView->document()->setDocumentMargin(0);
    row.headerTextView->setFixedHeight(rowHeight - 2);
    openLinksInBrowser(*row.headerTextView);
    row.headerTextView->setStyleSheet(QStringLiteral("QTextBrowser { background: transparent; }"));
    row.customLabel = new QLabel(parent);
    row.customLabel->hide();
    return row;
}

// Nine hex digits are 36 bits: the 32 bits of s0 moved up by four, then the top four bits of s1.
// With s0 0x12345678 and s1 0x9abcdef0 the result is 123456789. The padded width keeps leading
// zeros.
QString RevisionsHeaderController::rowShaText(const Sha& sha) {
    const uint64_t digits = (static_cast<uint64_t>(sha.s0) << 4) | (static_cast<uint64_t>(sha.s1) >> 28);
    return QString::asprintf("%09llx", static_cast<unsigned long long>(digits));
}

// Dropping the lowest four bits of s0 leaves 28 bits, which are seven digits: 0x12345678 becomes
// 1234567.
QString RevisionsHeaderController::placeholderShaText(const Sha& sha) {
    return QString::asprintf("%07x", sha.s0 >> 4);
}

// A message without a line feed is its own subject, and one that starts with a line feed has an
// empty subject. Trimming also removes the carriage return of a CRLF line end.
QString RevisionsHeaderController::subject(const QString& message) {
    const qsizetype lineFeed = message.indexOf(QLatin1Char('\n'));
    return (lineFeed < 0 ? message : message.left(lineFeed)).trimmed();
}

// A property that was never set and one set to an invalid QVariant both read as invalid, so both
// kinds of uncoloured label give none.
std::optional<QColor> RevisionsHeaderController::labelBackground(const QLabel& label) {
    const QVariant value = label.property(backgroundProperty);
    return value.isValid() ? std::optional<QColor>(value.value<QColor>()) : std::nullopt;
}

void RevisionsHeaderController::fill(Row& row, const Revision& revision, const std::optional<QColor>& color,
                                     const std::shared_ptr<const BugtrackerCollection>& bugtrackers) {
    row.customLabel->hide();
    const RevisionHeader& header = revision.header();
    const QString text = subject(header.message);
    row.headerTextView->show();
    // Runs once now and perhaps again when the links arrive, when the view may be gone; it
    // therefore holds a QPointer and its own copy of the text. The colour is resolved anew on each
    // run.
    const auto showText = [view = row.headerTextView, text](const std::vector<TextLink>& links) {
        if (view)
            setLinkedText(*view, text, headerFont(), Theme::shared().labelColor.resolve(view), links);
    };
    // This text stays as it is when the loader never answers, as without rules or with links
    // turned off.
    showText({});
    // One text goes in, so the answer has one entry and links[0] exists. Starting this load also
    // drops the answer to the row's previous fill.
    row.issueLinks.load(bugtrackers, UserDefaults::standard().value(Settings::showBugtrackerHyperlinks),
                        {text}, [showText](const IssueLinksLoader::Links& links) { showText(links[0]); });
    row.headerTextView->setToolTip(header.message.trimmed());
    row.shaLabel->show();
    row.shaLabel->setText(rowShaText(revision.sha()));
    setLabelBackground(*row.shaLabel, color);
    row.authorLabel->show();
    // A missing author or an invalid date empties its label, so that nothing of the commit shown
    // before remains.
    row.authorLabel->setText(header.author ? header.author->name() : QString());
    row.authorDateLabel->show();
    row.authorDateLabel->setText(header.authorDate.isValid() ? mediumDateShortTimeText(header.authorDate)
                                                             : QString());
    row.avatarImageView->setUser(header.author ? std::optional<UserIdentity>(*header.author) : std::nullopt);
    swapRevisionsButton->setEnabled(true);
    layOutNow(row);
}

void RevisionsHeaderController::fillPlaceholder(Row& row, const QString& text,
                                                const std::optional<QColor>& color) {
    // Otherwise a load started by an earlier fill would still write its subject into the view
    // hidden below.
    row.issueLinks.cancel();
    row.customLabel->show();
    // The avatar view is not hidden with the others, so it gets an identity of empty strings in
    // place of the previous author.
    row.avatarImageView->setUser(UserIdentity(QString(), QString()));
    row.customLabel->setText(text);
    setLabelBackground(*row.customLabel, color);
    row.authorLabel->hide();
    row.authorDateLabel->hide();
    row.headerTextView->hide();
    row.shaLabel->hide();
    swapRevisionsButton->setEnabled(false);
    layOutNow(row);
}

void RevisionsHeaderController::layOutNow(Row& row) {
    // The line shows its new texts at their widths at once, not in a later round of the event loop.
    if (QLayout* header = view_->layout())
        header->activate();
    // Comes after the header's layout, which gives the line the width that its own layout then
    // shares out.
    if (row.line && row.line->layout())
        row.line->layout()->activate();
}

void RevisionsHeaderController::show(const Revision& revision,
                                     const std::shared_ptr<const BugtrackerCollection>& bugtrackers,
                                     const Revision* otherRevision, bool isWorkingDirectory) {
    const Theme& theme = Theme::shared();
    // One commit takes one line: the second stays out of the way of the first in a header of one line's
    // height.
    otherRevisionRow.line->setVisible(isWorkingDirectory || otherRevision);
    // Tested first, so otherRevision plays no part when both are given.
    if (isWorkingDirectory) {
        fill(revisionRow, revision, theme.diffDeletedColor.resolve(view_), bugtrackers);
        // Filled after the commit's row, so the swap button ends up disabled: fill enables it and
        // fillPlaceholder turns it off again.
        fillPlaceholder(otherRevisionRow, QStringLiteral("Local Changes"), std::nullopt);
        return;
    }
    if (otherRevision) {
        // The start of the range is the old side and goes first; revision, which is in the first
        // row when shown alone, moves to the second.
        fill(revisionRow, *otherRevision, theme.diffDeletedColor.resolve(view_), bugtrackers);
        fill(otherRevisionRow, revision, theme.diffAddedColor.resolve(view_), bugtrackers);
        return;
    }
    fill(revisionRow, revision, std::nullopt, bugtrackers);
}

void RevisionsHeaderController::show(const SubmoduleDiffContent& content) {
    const Theme& theme = Theme::shared();
    const std::shared_ptr<const BugtrackerCollection>& bugtrackers = content.bugtrackers();
    const auto placeholder = [](const std::optional<Sha>& sha) {
        return sha ? placeholderShaText(*sha) : QStringLiteral("null");
    };
    const QColor deleted = theme.diffDeletedColor.resolve(view_);
    const QColor added = theme.diffAddedColor.resolve(view_);
    otherRevisionRow.line->setVisible(true);
    // Each side is decided by itself: a revision fills the whole row, otherwise the row shows the
    // bare id, or "null" when there is no id either.
    if (content.srcRevision())
        fill(revisionRow, *content.srcRevision(), deleted, bugtrackers);
    else
        fillPlaceholder(revisionRow, placeholder(content.srcSha()), deleted);
    if (content.dstRevision())
        fill(otherRevisionRow, *content.dstRevision(), added, bugtrackers);
    else
        fillPlaceholder(otherRevisionRow, placeholder(content.dstSha()), added);
}
