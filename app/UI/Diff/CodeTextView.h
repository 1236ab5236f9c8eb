#pragma once

// The read-only text view that every code and diff text of the application is drawn in: one block of
// the document per display line (block number = line number), in the diff font, with a line-number ruler
// in its left margin, a soft shadow under its top edge while the text is scrolled, hidden symbols on
// request and a pluggable context menu.
//
// The view paints its blocks itself: a block's background comes from its block format (the theme's
// alignment colour is hatched), and the colours over the text (syntax colours, changed words, a
// subclass's own) are kept out of the document, in per-line tables asked for only for the lines in view,
// so that colouring never edits or lays out the text again. The selection is painted in the theme's code
// selection colour, with or without the focus, and changes only the background.
//
// The document holds the text with a same-length placeholder for each carriage return, line or paragraph
// separator (and the two characters Qt takes for frame marks), so that no character breaks a line of its
// own and every document position is the same offset in the text; copying and the highlighter read the
// original text. Syntax colours are computed by the library on a worker thread and painted when they come
// back; a newer text or request makes an older answer count for nothing.
//
// The find bar (Find, Find Next, Find Previous by the keys of the shortcut table) lies over the text: every
// match of its query is painted in the theme's search colour, the current one is selected, and replacing
// the text searches it again and goes to its first match (restartIncrementalSearch()).
//
// Lifecycle: create, place, then call setup() once. Main thread only.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <QColor>
#include <QPlainTextEdit>
#include <QString>
#include <QTextBlock>

#include "Controls/TextWordSelection.h"
#include "Controls/ThemedScrollViews.h"
#include "Models/Diff/CharRange.h"
#include "UI/Diff/CodeTextViewLayoutManager.h"
#include "UI/Diff/LineFormatTable.h"
#include "UI/Diff/LineNumberRulerHost.h"
#include "Utils/StringUtilities.h"
#include "Utils/WeakDelegate.h"

class CodeTextView;
class FindBar;
class LineNumberRulerView;
class TextFinder;
class QMenu;

// Carries out the find commands of several text views that show one document side by side, with one bar
// over them all that searches each of them (CodeTextView::searchForHost).
class CodeTextFindHost {
public:
    virtual ~CodeTextFindHost() = default;
    // The find commands as textView received them (its keys, the main menu while it has the focus).
    virtual void showFindBar(CodeTextView& textView) = 0;
    virtual void hideFindBar() = 0;
    virtual bool isFindBarVisible() const = 0;
    virtual void findNext(CodeTextView& textView) = 0;
    virtual void findPrevious(CodeTextView& textView) = 0;
    // textView's search answered (its textFinder() holds the matches).
    virtual void searchMatchesChanged(CodeTextView& textView) = 0;
    // textView's text was replaced while it was searched; its search runs again.
    virtual void searchedTextReplaced(CodeTextView& textView) = 0;
};

class CodeTextViewMenuDelegate {
public:
    virtual ~CodeTextViewMenuDelegate() = default;
    // The menu for a context-menu request on textView at event's position; none shows no menu.
    virtual std::unique_ptr<QMenu> menu(QContextMenuEvent* event, CodeTextView* textView) = 0;
};

class CodeTextView : public QPlainTextEdit, public LineNumberRulerHost {
public:
    // A colour over part of one line, from the line's start, in UTF-16 units.
    struct TextDecoration {
        enum class Kind : uint8_t { background, foreground };

        int32_t start = 0;
        int32_t length = 0;
        QColor color;
        Kind kind = Kind::foreground;

        friend bool operator==(const TextDecoration&, const TextDecoration&) = default;
    };

    using VisibleLine = LineNumberRulerHost::VisibleLine;

    // Where the view's text starts, left of where the plain widget would put it.
    static constexpr double textInset = 2.0;

    explicit CodeTextView(QWidget* parent = nullptr);
    ~CodeTextView() override;

    // For a view that its host sizes to the content, without a vertical scroller, inside a list: each wheel
    // gesture either scrolls the view sideways or scrolls the list, as a whole, by its direction when it
    // begins, so that a vertical swipe that drifts sideways keeps scrolling the list.
    bool scrollsOnlySideways = false;

    // Once, after the view has been placed: read-only, the diff font, the selection colour, the ruler
    // (setupRuler()) and the top shadow.
    virtual void setup();
    // Every screen line at least minimumLineHeight high (the text at its foot), with spacing below it;
    // before setup(), as it replaces the document.
    void setLineSpacing(double spacing, double minimumLineHeight);
    // Installs a LineNumberRulerView; subclasses install their own ruler.
    virtual void setupRuler();
    bool isSetUp() const { return setUp_; }

    // Replaces the shown text (and with it the colours of the old one).
    void setCodeText(const QString& text);
    // The text as given, without placeholders.
    const QString& codeText() const override { return codeText_; }
    // The character the document shows for a character of the text: a placeholder for the characters that
    // would break a line or a frame, the character itself otherwise.
    static QChar displayCharacter(QChar character);

    // The plain text of range of the original text; none for a range outside it.
    std::optional<QString> textWithoutFormatting(Strings::TextRange range) const;
    // The selected range of the text (start, length).
    Strings::TextRange selectedRange() const;
    // Selects from anchor to position.
    void setSelection(qsizetype anchor, qsizetype position);

    WeakDelegate<CodeTextViewMenuDelegate> contextMenuDelegate;

    CodeTextViewLayoutManager& layoutManager() { return layoutManager_; }
    // Switches the hidden symbols and repaints the whole text.
    void setShowsInvisibles(bool shows);

    LineNumberRulerView* lineNumberRuler() const { return ruler_; }
    // Marks the ruler for redraw.
    void updateRuler();
    // Takes a new ruler width into the left margin.
    void rulerThicknessChanged() override;

    // The display lines in view, top to bottom.
    std::vector<VisibleLine> visibleLines() const override;
    // The character at the top of the view and how far the view's top lies below that line's top.
    std::pair<qsizetype, double> firstVisibleCharacter() const;
    // The height of one screen line of the text.
    double lineHeight() const;

    // Colours the text by the library's grammar for path, only ranges of it (the whole text without),
    // unless the user default "disableSyntaxHighlighting" is set. Earlier colours stay until the new
    // ones arrive. A failure keeps the text plain and is logged (a path without a grammar silently).
    void highlight(const QString& path, const std::optional<std::vector<CharRange>>& ranges = std::nullopt);
    // Removes the syntax colours and forgets any answer still on its way.
    void clearSyntaxHighlighting();
    // Whether an answer of the highlighter is still on its way.
    bool isSyntaxHighlightingPending() const { return syntaxPending_; }
    bool hasSyntaxHighlighting() const { return !syntaxTable_.isEmpty(); }

    // The colours painted over line (a block number), in painting order.
    std::vector<TextDecoration> decorations(int64_t line) const;

    // Opens the find bar (when hidden) and focuses its field; a selection of one line becomes the query.
    void showFindBar();
    // Closes the find bar, removes its highlighting and gives the focus back to the text.
    void hideFindBar();
    bool isFindBarVisible() const;
    // Selects the next (previous) match of the find bar's query, going round at the end; opens the bar
    // when it has no query yet.
    void findNext();
    void findPrevious();
    // The view's own bar and its search; none before the bar was first opened (and never while a find host
    // searches the view).
    FindBar* findBar() const { return findBar_; }
    const TextFinder* textFinder() const { return finder_.get(); }
    // The code text view that has the focus, or holds the focused widget (its find bar's field); none
    // when the focus is elsewhere.
    static CodeTextView* focusedTextView();

    // Runs a command of a find bar (a FindBar::Command) as the view's own keys do.
    void performFindCommand(int command);
    // With a host, the find commands above go to it, and the view has no bar of its own.
    WeakDelegate<CodeTextFindHost> findHost;
    // For the host: searches the text for query and paints the matches (the host is told of each answer);
    // a replaced text is searched again. endHostedSearch() removes the highlighting.
    void searchForHost(const QString& query);
    void endHostedSearch();
    // Whether the matches of a search are painted (the own bar is open, or the host searches).
    bool isSearchShown() const;

protected:
    // Adds the colours of line (of block) in painting order; the base adds the syntax colours.
    virtual void lineDecorations(const QTextBlock& block, std::vector<TextDecoration>& decorations) const;
    // The text was replaced (after the document, before the ruler update).
    virtual void codeTextDidChange() {}
    // Whether the line feed that ends line (a block number) stands for a line break of what is shown; a
    // view whose text ends every line, also one that has none in the file, answers false for that line.
    virtual bool endsWithLineBreak(int64_t line) const { return true; }

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    QMimeData* createMimeDataFromSelection() const override;
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

    // Keeps the find bar's highlighting in step with a replaced text: while the bar is open its query is
    // searched again in the new text, and the first match is selected when the answer arrives.
    void restartIncrementalSearch();

    // Installs ruler in the left margin, replacing an earlier one.
    void installRuler(LineNumberRulerView* ruler);

private:
    void placeRuler();
    void paintBlock(QPainter& painter, const QTextBlock& block, const QPointF& origin, const QRectF& exposed,
                    int64_t selectionStart, int64_t selectionEnd);
    void applySyntaxTable(uint64_t generation, LineFormatTable table);
    // The subclass's colours of block, then the find bar's matches over them.
    void allDecorations(const QTextBlock& block, std::vector<TextDecoration>& decorations) const;
    // Opens the bar when it has no query yet, else moves to the match of move (a TextFinder::Move).
    void findFromBar(int move);
    void moveToMatch(int move);
    void matchesChanged();
    int findBarHeight() const;
    bool isOwnFindBarVisible() const;

    // The character under a point of the viewport; none off the text.
    std::optional<qsizetype> characterIndexAt(const QPoint& viewportPoint) const;

    bool setUp_ = false;
    QString codeText_;
    TextWordSelection words_;
    HorizontalGestureRouting sidewaysRouting_;
    CodeTextViewLayoutManager layoutManager_;
    LineNumberRulerView* ruler_ = nullptr;
    LineFormatTable syntaxTable_;
    uint64_t syntaxGeneration_ = 0;
    bool syntaxPending_ = false;
    FindBar* findBar_ = nullptr;
    std::unique_ptr<TextFinder> finder_;
    // Where the incremental search starts looking: the selection's start when the query was last edited.
    qsizetype findAnchor_ = 0;
    // A find host searches the view.
    bool hostedSearch_ = false;
    // Lets answers from worker threads find out on the main thread whether the view still exists.
    std::shared_ptr<CodeTextView*> alive_;
};
