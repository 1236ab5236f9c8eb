#pragma once

// The code text view that shows one diff text (a VisualPatch): its text, one block per display line, with
// the theme's line backgrounds as block formats; the changed words and the service lines' colour painted
// from a per-line table; the line-number ruler of both file versions (DiffLineNumberRulerView) fed by the
// view's line numbers map; the change map over the vertical scroll bar (DiffDocumentSchemeView); and
// syntax colours of the hunk bodies, by the grammar of the diff's old path (else its new path), unless the
// user turned them off ("disableSyntaxHighlighting", re-read on "diffDisableSyntaxHighlightingChanged") or
// the diff is minified. Each assignment of a patch replaces everything shown. Main thread only.

#include <memory>
#include <optional>

#include <QPointer>
#include <QPropertyAnimation>

#include "Models/Diff/DiffTextViewScrollPositionCache.h"
#include "Models/Diff/DiffViewMode.h"
#include "Models/Diff/LineNumbersMap.h"
#include "Models/Diff/VisualPatch.h"
#include "Platform/NotificationCenter.h"
#include "UI/Diff/CodeTextView.h"
#include "UI/Diff/LineFormatTable.h"

class DiffDocumentSchemeView;
class DiffLineNumberRulerView;

class DiffTextView : public CodeTextView {
public:
    // The space below every screen line of a diff, and the least height of one.
    static constexpr double lineSpacing = 2.0;
    static constexpr double minimumLineHeight = 15.0;

    explicit DiffTextView(QWidget* parent = nullptr);
    ~DiffTextView() override;

    // Creates the change map, then sets the view up and starts following the syntax-colour setting.
    void setup() override;
    // Installs a DiffLineNumberRulerView.
    void setupRuler() override;

    const std::shared_ptr<const VisualPatch>& visualPatch() const { return visualPatch_; }
    // Shows patch (an empty text without one): text, line backgrounds, line numbers, change map and
    // syntax colours are all replaced.
    void setVisualPatch(std::shared_ptr<const VisualPatch> patch);

    const LineNumbersMap& lineNumbers() const { return lineNumbers_; }
    const LineNumbersMap* lineNumbersMap() const override { return &lineNumbers_; }
    DiffDocumentSchemeView* diffDocumentSchemeView() const { return schemeView_; }
    DiffLineNumberRulerView* diffLineNumberRuler() const;

    // The layout the shown text was built for, given to the ruler and the change map, which redraw.
    void setViewMode(DiffViewMode mode);
    DiffViewMode viewMode() const { return viewMode_; }

    // When set, the change map lies over the vertical scroll bar; apply with updateDocumentSchemePlacement().
    bool showDocumentSchemeInRuler = false;
    void updateDocumentSchemePlacement();

    // Rebuilds the line numbers from the shown patch and resizes and redraws the ruler.
    void updateLineNumbers();
    // Scrolls the text so that document position y (in pixels from the text's top) is at the top of the
    // view; before the view has any size, once on the next turn of the event loop.
    void scrollTo(double offsetY);
    // Colours the hunk bodies again, or removes the colours when they are off or the diff is minified.
    void updateSyntaxHighlighting();

    // Scrolls so that the screen line offsetY below the top of character's line is at the top of the view,
    // and to the text's left edge; before the view has any size, on the next turn of the event loop.
    void scrollToCharacter(int64_t character, double offsetY = 0);
    // The same place reached by a short eased scroll (a step to the previous or next change), so that the
    // eye follows where the text went; a step asked for meanwhile goes on from where this one ends.
    void glideToCharacter(int64_t character);
    // The first visible character, or where a glide under way ends.
    int64_t navigationPosition() const;
    // Remembers the top visible line of the shown diff in cache; nothing without a patch.
    void savePosition(DiffTextViewScrollPositionCache& cache) const;
    // Goes back to the line cache holds for the shown diff (else its default landing place).
    void restorePosition(DiffTextViewScrollPositionCache& cache);

protected:
    // A patch was assigned and everything shown was replaced.
    virtual void visualPatchDidChange() {}
    void lineDecorations(const QTextBlock& block, std::vector<TextDecoration>& decorations) const override;
    // Not the last line of a version without a final line break.
    bool endsWithLineBreak(int64_t line) const override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyVisualPatch();
    void applyLineBackgrounds();
    void scrollNow(double offsetY);
    void scrollToCharacterNow(int64_t character, double offsetY);
    // The vertical scroll value (in screen lines) that puts character's line at the top.
    std::optional<int> lineValueOf(int64_t character, double offsetY) const;

    std::shared_ptr<const VisualPatch> visualPatch_;
    LineNumbersMap lineNumbers_;
    DiffDocumentSchemeView* schemeView_ = nullptr;
    DiffViewMode viewMode_ = DiffViewMode::split;
    // The changed words and service lines of the shown patch, by line; kinds are VisualPatch::Attribute.
    LineFormatTable attributeTable_;
    ObserverToken syntaxObserver_;
    QPointer<QPropertyAnimation> glide_;
    int64_t glideTarget_ = 0;
};
