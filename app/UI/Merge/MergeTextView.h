#pragma once

// The text panes of the built-in merger. A MergeTextView shows one presentation of a conflict model
// (local, remote or the merged result) with the style of each range as line backgrounds, its own
// line-number ruler numbering the presented lines (filler rows get no number), and, in the source panes,
// syntax colours. The result pane is the one editable pane: every edit (typing, deleting, Return, paste,
// cut, input-method text, drops, the items of its context menu) is taken away from the widget and handed
// to the edit delegate as a replacement of a range, which the merger applies to the model or refuses; the
// widget never changes its own text and keeps no undo. A carriage return and its line feed are one line
// end there: the caret never stands between them (a step to the right goes over both, every other move
// stops before them), and an edit takes both or neither.
//
// A MergeSourceTextView (local or remote pane) adds the controls that choose lines of its side: the
// conflict under the mouse is framed and gets a floating select button; clicks on line numbers go to its
// ruler. The views never change the model: they report the user's choices to their merge delegate and
// are refilled afterwards. Main thread only.

#include <map>
#include <memory>
#include <optional>

#include <QPointer>
#include <QPushButton>
#include <QRectF>

#include "Git/Merge/MergeConflictView.h"
#include "Platform/NotificationCenter.h"
#include "UI/Diff/CodeTextView.h"
#include "UI/Merge/MergeLineNumberRulerView.h"
#include "Utils/WeakDelegate.h"

class MergeDocumentSchemeView;
class MergeLineNumberRulerView;
class MergeTextView;

// The merger's side of the source panes' choices.
class MergeTextViewDelegate {
public:
    virtual ~MergeTextViewDelegate() = default;
    virtual void mergeTextViewAddChunk(MergeTextView& view, const MergeConflictView::Chunk& chunk) = 0;
    virtual void mergeTextViewRemoveChunk(MergeTextView& view, const MergeConflictView::Chunk& chunk) = 0;
    virtual void mergeTextViewAddLine(MergeTextView& view, const MergeConflictView::Line& line) = 0;
    virtual void mergeTextViewRemoveLine(MergeTextView& view, const MergeConflictView::Line& line) = 0;
};

// The merger's side of the result pane's edits.
class MergeTextEditDelegate {
public:
    virtual ~MergeTextEditDelegate() = default;
    // The user asks to replace the range [location, location + length) of the pane's text by text.
    virtual void mergeTextViewReplace(MergeTextView& view, int64_t location, int64_t length,
                                      const QString& text) = 0;
};

class MergeTextView : public CodeTextView, public MergeLineNumberRulerHost {
public:
    explicit MergeTextView(QWidget* parent = nullptr);
    ~MergeTextView() override;

    void setup() override;
    void setupRuler() override;

    MergeConflictPart mode() const { return mode_; }
    virtual void setMode(MergeConflictPart mode);

    const std::shared_ptr<const MergeConflictView>& mergeConflictView() const override {
        return mergeConflictView_;
    }
    // Shows view; with lineStructureChanged also renumbers and recolours (and the overview strip).
    virtual void setMergeConflictView(std::shared_ptr<const MergeConflictView> view,
                                      bool lineStructureChanged);

    // For each presented row (its lineNumber) the number the ruler shows.
    const std::map<int64_t, int64_t>& lineNumbers() const override { return lineNumbers_; }
    void updateLineNumbers();
    void updateSyntaxHighlighting();
    MergeLineNumberRulerView* mergeRuler() const;

    // The rectangle of a character range in viewport coordinates; none outside the text.
    std::optional<QRectF> rectForCharacterRange(int64_t location, int64_t length) const;
    // The text position of the start of row (a display row of the pane).
    int64_t positionOfRow(int64_t row) const override;
    // The display row at a viewport height; none below the text.
    std::optional<int64_t> rowAt(double y) const override;

    // Makes the pane take edits for the delegate (the result pane); undo stays off.
    void setResultEditable(MergeTextEditDelegate* delegate);
    bool isResultEditable() const { return editDelegate_ != nullptr; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    // The result pane's menu (Cut, Copy, Paste, Delete, Select All) edits as its keys do.
    void contextMenuEvent(QContextMenuEvent* event) override;

    // The overview strip gets the new presentation (source panes).
    virtual void presentationStructureChanged() {}
    // Every refill ends here, after the new presentation is shown: what pointed into the old one is
    // found again in it.
    virtual void presentationReplaced() {}

private:
    void applyStyles();
    void requestReplace(int64_t location, int64_t length, const QString& text);
    void replaceSelection(const QString& text);
    // The result pane's cut and paste, by key or from its menu.
    void cutSelection();
    void pasteClipboard();
    // Moves a caret or selection end that stands between a carriage return and its line feed before the
    // pair, or after it when the caret was stepped forward.
    void keepCaretOffLineEndPairs();

    MergeConflictPart mode_ = MergeConflictPart::merged;
    std::shared_ptr<const MergeConflictView> mergeConflictView_;
    std::map<int64_t, int64_t> lineNumbers_;
    MergeTextEditDelegate* editDelegate_ = nullptr;
    // A key that moves the caret forward by a character or a word is being handled.
    bool stepsForward_ = false;
    ObserverToken syntaxObserver_;
};

class MergeSourceTextView : public MergeTextView {
public:
    // The conflict under the mouse: its rectangle in the viewport, its range in the text, the chunk.
    struct ActiveChunk {
        QRectF rect;
        CharRange range;
        const MergeConflictView::Chunk* chunk = nullptr;
    };

    explicit MergeSourceTextView(QWidget* parent = nullptr);

    void setup() override;
    void setMode(MergeConflictPart mode) override;

    WeakDelegate<MergeTextViewDelegate> mergeDelegate;

    // Shows or hides the overview strip over the vertical scroll bar.
    void setShowDocumentSchemeInRuler(bool shows);
    bool showDocumentSchemeInRuler() const { return showDocumentScheme_; }
    MergeDocumentSchemeView* documentSchemeView() const { return schemeView_; }

    const std::optional<ActiveChunk>& activeChunk() const { return activeChunk_; }
    // Makes the conflict at viewport height y the active one (none outside every conflict).
    void updateActiveChunk(double y);
    // The same at the place where the mouse rests over the text, after the text moved under it (a scroll,
    // a refill); nothing when the mouse is not over the text.
    void updateActiveChunkAtRestingMouse();
    void clearActiveChunk();
    QPushButton* selectButton() const { return selectButton_; }
    void updateSelectButtonTitle();
    // The select button's action: chooses the active conflict's side, or takes it out when all chosen.
    void selectChunkClicked();

    bool choosesLines() const override { return true; }
    void rulerChoseLine(const MergeConflictView::Line& line, bool add) override;

    // Whether a presented chunk has a selectable line of this pane that is not chosen.
    static bool hasUnselectedLine(const MergeConflictView::Chunk& chunk);

protected:
    void presentationStructureChanged() override;
    void presentationReplaced() override { updateActiveChunkAtRestingMouse(); }
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void placeScheme();
    void placeSelectButton();

    MergeDocumentSchemeView* schemeView_ = nullptr;
    bool showDocumentScheme_ = false;
    QPointer<QPushButton> selectButton_;
    std::optional<ActiveChunk> activeChunk_;
    // The viewport height of the mouse while it is over the text or the select button.
    std::optional<double> restingMouseY_;
};
