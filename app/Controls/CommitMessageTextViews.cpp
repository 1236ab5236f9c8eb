/*
 * Provides the two editors of a commit message and the highlighter that underlines misspelt words
 * in the subject. The subject editor keeps to one line: it hands Return and the plain arrow keys
 * to its delegate, flattens pasted line breaks, and recounts its characters on each text change to
 * update a small counter label. The description editor paints a vertical guide at a column and can
 * rewrap its text. Both let the base class paint first, draw their lines on the viewport on top,
 * and show context menus that delete themselves on closing.
 */
#include "Controls/CommitMessageTextViews.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextCursor>

#include "Controls/CommitDescriptionFont.h"
#include "Extensions/Foundation/TextWrapping.h"
#include "Platform/Settings.h"
#include "Platform/UserDefaults.h"
#include "Services/SpellChecker.h"
#include "Services/Theme.h"

namespace {

// Counts characters as a reader sees them, not UTF-16 units: an "e" followed by a combining accent
// counts once, as does an emoji stored as a surrogate pair. Empty text has no next boundary and
// gives 0.
qsizetype graphemeCount(const QString& text) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    while (finder.toNextBoundary() != -1)
        ++count;
    return count;
}

// Qt marks keys of the numeric pad with KeypadModifier; it is masked out so that those keys count
// as plain too.
bool plainKey(const QKeyEvent* event) {
    return (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

} // namespace

// Spell checking

SpellCheckHighlighter::SpellCheckHighlighter(QTextDocument* document, const SpellChecker* checker)
    : QSyntaxHighlighter(document)
    , checker_(checker) {}

void SpellCheckHighlighter::setChecking(bool checking) {
    if (checking_ == checking)
        return;
    checking_ = checking;
    // A changed flag alone would leave the existing underlines as they are; the whole document has
    // to pass through highlightBlock again.
    rehighlight();
}

void SpellCheckHighlighter::highlightBlock(const QString& text) {
    // Returning without setting a format also removes earlier underlines, since QSyntaxHighlighter
    // starts each block with no formats of its own.
    if (!checking_ || !checker_)
        return;
    QTextCharFormat misspelt;
    misspelt.setUnderlineStyle(QTextCharFormat::SpellCheckUnderline);
    misspelt.setUnderlineColor(Qt::red);
    for (const SpellChecker::Range& range : checker_->misspelledRanges(text))
        setFormat(int(range.start), int(range.length), misspelt);
}

// The subject

CommitHeaderTextView::CommitHeaderTextView(QWidget* parent, UserDefaults* defaults,
                                           const SpellChecker* checker)
    : PlaceHolderTextView(parent)
    , defaults_(defaults ? defaults : &UserDefaults::standard())
    , checker_(checker ? checker : SpellChecker::shared()) {
    characterCountTextField_ = new QLabel(this);
    QFont counterFont = font();
    counterFont.setPointSizeF(11);
    characterCountTextField_->setFont(counterFont);
    characterCountTextField_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The label lies over the text, so clicks on it must reach the editor.
    characterCountTextField_->setAttribute(Qt::WA_TransparentForMouseEvents);
    characterCountTextField_->hide();
    setLineWrapMode(QTextEdit::NoWrap);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setAcceptRichText(false);
    setTabChangesFocus(true);
    QFont subjectFont = font();
    subjectFont.setPointSizeF(14);
    setFont(subjectFont);
    highlighter_ = new SpellCheckHighlighter(document(), checker_);
    connect(this, &QTextEdit::textChanged, this, [this] { updateCharacterCount(); });
}

void CommitHeaderTextView::applySpellCheckingSetting() {
    setContinuousSpellCheckingEnabled(defaults_->value(Settings::enableCommitSpellChecking));
}

void CommitHeaderTextView::setString(const QString& text) {
    setPlainText(text);
    moveCursor(QTextCursor::End);
    updateCharacterCount();
}

CommitHeaderTextView::SubjectLimits CommitHeaderTextView::subjectLimits(const UserDefaults& defaults) {
    return {defaults.value(Settings::commitSubjectLimitLow),
            defaults.value(Settings::commitSubjectLimitHigh)};
}

void CommitHeaderTextView::updateCharacterCount() {
    if (!characterCountTextField_)
        return;
    const auto [low, high] = subjectLimits(*defaults_);
    // The label shows what is left up to the low limit, and goes negative beyond it. With limits
    // of 50 and 72, for example, 45 characters show 5 in the tertiary colour, 60 show -10 in the
    // secondary one and 80 show -30 in red. Both limits still belong to the milder colour.
    const qint64 count = graphemeCount(toPlainText());
    if (count == 0) {
        characterCountTextField_->hide();
        return;
    }
    const Theme& theme = Theme::shared();
    const QColor color = count <= low    ? theme.tertiaryLabelColor.resolve(this)
                         : count <= high ? theme.secondaryLabelColor.resolve(this)
                                         : QColor(Qt::red);
    QPalette palette = characterCountTextField_->palette();
    palette.setColor(QPalette::WindowText, color);
    characterCountTextField_->setPalette(palette);
    characterCountTextField_->setText(QString::number(low - count));
    characterCountTextField_->setToolTip(
        QStringLiteral("The recommended subject line should be %1 characters or less").arg(low));
    characterCountTextField_->show();
    placeCounter();
}

void CommitHeaderTextView::setContinuousSpellCheckingEnabled(bool enabled) {
    highlighter_->setChecking(enabled);
}

bool CommitHeaderTextView::isContinuousSpellCheckingEnabled() const {
    return highlighter_->isChecking();
}

QSize CommitHeaderTextView::sizeHint() const {
    // Room for one line: the font's height, the document margin and the frame above and below, and
    // 2 pixels to spare. A font height of 17 with a margin of 4 and a frame of 1 gives 29.
    const int height = fontMetrics().height() + 2 * int(document()->documentMargin()) + 2 * frameWidth() + 2;
    return {PlaceHolderTextView::sizeHint().width(), height};
}

void CommitHeaderTextView::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // Command-Return belongs to the commit button.
        if (event->modifiers() & Qt::ControlModifier) {
            // An ignored key event travels on to the parent widget; accepting it would end it
            // here.
            event->ignore();
            return;
        }
        // Return is consumed with or without a delegate, so it never puts a line break into the
        // subject.
        if (customDelegate)
            customDelegate->insertNewline();
        event->accept();
        return;
    }
    // With a modifier such as Shift the arrows go on to the base class.
    if ((key == Qt::Key_Up || key == Qt::Key_Down) && plainKey(event)) {
        if (customDelegate)
            customDelegate->moveUpOrDown();
        event->accept();
        return;
    }
    if (key == Qt::Key_Backtab) {
        focusNextPrevChild(false);
        event->accept();
        return;
    }
    PlaceHolderTextView::keyPressEvent(event);
}

void CommitHeaderTextView::insertFromMimeData(const QMimeData* source) {
    // The delegate sees the text first, with its line breaks intact, and returns true when it has
    // dealt with the paste itself. Content without text reaches it as an empty string.
    if (customDelegate &&
        customDelegate->handlePaste(source && source->hasText() ? source->text() : QString()))
        return;
    // One line only: line breaks of a pasted text become spaces.
    if (source && source->hasText()) {
        QString text = source->text();
        // The pair has to be replaced before the single characters, so that "a\r\nb" becomes "a b"
        // with one space and not two.
        text.replace(QLatin1String("\r\n"), QLatin1String(" "));
        text.replace(QLatin1Char('\n'), QLatin1Char(' '));
        text.replace(QLatin1Char('\r'), QLatin1Char(' '));
        // Blank text inserts nothing but still replaces the selection; other text keeps its outer
        // spaces.
        textCursor().insertText(text.trimmed().isEmpty() ? QString() : text);
        return;
    }
    PlaceHolderTextView::insertFromMimeData(source);
}

void CommitHeaderTextView::paintEvent(QPaintEvent* event) {
    PlaceHolderTextView::paintEvent(event);
    QPainter painter(viewport());
    QPen pen(Theme::shared().separatorColor.resolve(this));
    pen.setWidthF(1.5);
    painter.setPen(pen);
    const QRectF bounds = viewport()->rect();
    painter.drawLine(QPointF(bounds.left(), bounds.bottom()), QPointF(bounds.right(), bounds.bottom()));
}

void CommitHeaderTextView::resizeEvent(QResizeEvent* event) {
    PlaceHolderTextView::resizeEvent(event);
    placeCounter();
}

void CommitHeaderTextView::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* menu = createStandardContextMenu(event->pos());
    // Replacements for a misspelt word under the pointer come first.
    QTextCursor cursor = cursorForPosition(event->pos());
    // The selection made here is what a chosen suggestion later replaces.
    cursor.select(QTextCursor::WordUnderCursor);
    const QString word = cursor.selectedText();
    if (isContinuousSpellCheckingEnabled() && checker_ && !word.isEmpty() && !checker_->isCorrect(word)) {
        // Everything is inserted before the former first action, which keeps the suggestions in
        // the checker's order above the standard entries.
        QAction* first = menu->actions().value(0);
        const QStringList suggestions = checker_->suggestions(word);
        for (const QString& suggestion : suggestions) {
            QAction* action = new QAction(suggestion, menu);
            // The lambda holds its own copy of the cursor, with the word still selected, because
            // the menu is answered after this method has returned. insertText changes the cursor,
            // hence mutable.
            connect(action, &QAction::triggered, this, [this, cursor, suggestion]() mutable {
                cursor.insertText(suggestion);
                setTextCursor(cursor);
            });
            menu->insertAction(first, action);
        }
        if (suggestions.isEmpty()) {
            QAction* none = new QAction(QStringLiteral("No Guesses Found"), menu);
            none->setEnabled(false);
            menu->insertAction(first, none);
        }
        menu->insertSeparator(first);
    }
    // popup returns at once, so the menu cannot be deleted here and does it itself on closing.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void CommitHeaderTextView::placeCounter() {
    if (!characterCountTextField_)
        return;
    const int width = 30;
    // The label ends 20 pixels before the right edge: in a view 400 wide it spans 350 to 380.
    characterCountTextField_->setGeometry(this->width() - 20 - width, 3, width, height() - 3);
}

// The description

CommitDescriptionTextView::CommitDescriptionTextView(QWidget* parent)
    : PlaceHolderTextView(parent) {
    setAcceptRichText(false);
    setTabChangesFocus(true);
    setPlaceholderFontSize(12.5);
    setFont(commitDescriptionFont());
}

void CommitDescriptionTextView::applyPageGuideLinePosition(const UserDefaults& defaults) {
    pageGuideLinePosition = int(defaults.value(Settings::pageGuideLinePosition));
    // The guide is painted on the viewport, so that is the widget to repaint.
    viewport()->update();
}

void CommitDescriptionTextView::wrapParagraphAtRuler() {
    const QString wrapped = wrapText(toPlainText(), wrapColumn());
    QTextCursor cursor(document());
    // Replacing the text through a cursor keeps the undo history, which setPlainText would clear,
    // and makes the rewrap a single undo step.
    cursor.select(QTextCursor::Document);
    cursor.insertText(wrapped);
}

bool CommitDescriptionTextView::drawsPageGuide() const {
    // A position below 1 turns the guide off.
    return pageGuideLinePosition >= 1 && (hasFocus() || !showWhenFirstResponderOnly);
}

double CommitDescriptionTextView::pageGuideX() const {
    // Counting columns by the width of a space holds only for a fixed-width font, such as the
    // constructor sets. An advance of 7, position 72 and margin 4 put the guide at x 508.
    return fontMetrics().horizontalAdvance(QLatin1Char(' ')) * double(pageGuideLinePosition) +
           document()->documentMargin();
}

// The caller owns the returned menu and has to see to its deletion, as contextMenuEvent does.
QMenu* CommitDescriptionTextView::createMenu(const QPoint& position) {
    QMenu* menu = createStandardContextMenu(position);
    if (!menu)
        return nullptr;
    QAction* first = menu->actions().value(0);
    QAction* wrap = new QAction(QStringLiteral("Wrap Paragraph at Ruler"), menu);
    connect(wrap, &QAction::triggered, this, [this] { wrapParagraphAtRuler(); });
    menu->insertAction(first, wrap);
    menu->insertSeparator(first);
    return menu;
}

void CommitDescriptionTextView::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Backspace && plainKey(event) && customDelegate)
        customDelegate->deleteBackward();
    if (event->key() == Qt::Key_Backtab) {
        focusNextPrevChild(false);
        event->accept();
        return;
    }
    // Command-Return belongs to the commit button.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        (event->modifiers() & Qt::ControlModifier)) {
        event->ignore();
        return;
    }
    PlaceHolderTextView::keyPressEvent(event);
}

void CommitDescriptionTextView::paintEvent(QPaintEvent* event) {
    PlaceHolderTextView::paintEvent(event);
    if (!drawsPageGuide())
        return;
    QPainter painter(viewport());
    QPen pen(Theme::shared().separatorColor.resolve(this));
    pen.setWidthF(1.0);
    painter.setPen(pen);
    const double x = pageGuideX();
    painter.drawLine(QPointF(x, 0), QPointF(x, viewport()->height()));
}

void CommitDescriptionTextView::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* menu = createMenu(event->pos());
    if (!menu)
        return;
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}
