#pragma once

// The built-in three-way merger of one conflicted file: the local pane (left), the remote pane (right)
// and the result, which the user builds by choosing lines or whole sides of each conflict (line numbers,
// the floating select button, the two select-all cards) and may edit by typing. A badge counts the
// resolved conflicts, two buttons jump to the previous and next conflict, and a button puts the result
// below the source panes or in a column of its own (the choice is the user default
// "mergerLayoutOrientation", shared by every merger). The three panes show aligned presentations, so they
// scroll together by equal offsets.
//
// The widget changes nothing in the repository. Its host hands it the conflict model (text) or switches it
// to the choice of one whole version (binary), and reads back the model or the two cards' states. Every
// change of the selection or of the result changes the model in place and refills all three panes.
// Main thread only.

#include <functional>
#include <memory>
#include <optional>

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSplitter>
#include <QWidget>

#include "Git/Merge/MergeConflict.h"
#include "Git/Merge/MergeConflictView.h"
#include "Models/RepositoryState.h"
#include "Platform/SettingValues.h"
#include "Platform/Settings.h"
#include "UI/Diff/FileMergeView.h"
#include "UI/Merge/MergeTextView.h"
#include "UI/Merge/MergerSelectAllCheckbox.h"

enum class MergeMode : uint8_t { text, binary };

class MergerContentController : public QWidget,
                                public MergeTextViewDelegate,
                                public MergeTextEditDelegate,
                                public MergerSelectAllCheckboxDelegate {
public:
    explicit MergerContentController(QWidget* parent = nullptr);
    ~MergerContentController() override;

    // Called after every refill of the panes and after a choice in binary mode.
    std::function<void()> selectionChanged;
    std::optional<MergeMode> mergeMode;
    std::shared_ptr<MergeConflict> mergeConflict;

    // Names the two sides on the select-all cards, then their commits once they are read.
    void showRevisions(const RepositoryState& repositoryState);
    void showCommits(const std::optional<CommitSummary>& remote, const std::optional<CommitSummary>& local);
    void showTextMerge();
    // The choice of one whole version; description says what the file is. The file merge view below it
    // shows the two versions once its owner hands it the file's content.
    void showBinaryMerge(const QString& description);
    FileMergeView* fileMergeView() const { return fileMergeView_; }

    // Tabs in the three panes advance by this many space widths (the repository's setting; 4 without).
    void setTabWidth(int width);
    int tabWidth() const { return tabWidth_; }

    // Refills the panes from the model; lineStructureChanged also renumbers and recolours.
    void applyTextSettings(bool lineStructureChanged);
    void updateMergeStatus();
    // "All conflicts resolved", or "Resolved 1 conflict of 3".
    QString mergeStatusDescription() const;
    void updateSelectAllCheckboxes();

    // The previous or the next conflict relative to the lines in view of the local pane.
    void nextChunk(bool forward);
    void switchLayout();
    void applyLayoutOrientation();
    MergerLayoutOrientation mergerLayoutOrientation() const { return orientation_; }

    // The select-all actions of the two sides.
    void selectAllLines(MergeConflictPart side);

    MergeSourceTextView* localTextView() const { return localTextView_; }
    MergeSourceTextView* remoteTextView() const { return remoteTextView_; }
    MergeTextView* resultTextView() const { return resultTextView_; }
    MergerSelectAllCheckbox* allLocalCheckbox() const { return allLocalCheckbox_; }
    MergerSelectAllCheckbox* allRemoteCheckbox() const { return allRemoteCheckbox_; }
    QLabel* mergeStatusLabel() const { return mergeStatusLabel_; }
    QPushButton* previousChunkButton() const { return previousButton_; }
    QPushButton* nextChunkButton() const { return nextButton_; }
    QPushButton* layoutOrientationButton() const { return layoutButton_; }
    QLabel* binaryLabel() const { return binaryLabel_; }
    QSplitter* mergeSplitView() const { return mergeSplitView_; }
    QSplitter* sourceSplitView() const { return sourceSplitView_; }
    bool updateInProgress() const { return updateInProgress_; }

    // MergeTextViewDelegate
    void mergeTextViewAddChunk(MergeTextView& view, const MergeConflictView::Chunk& chunk) override;
    void mergeTextViewRemoveChunk(MergeTextView& view, const MergeConflictView::Chunk& chunk) override;
    void mergeTextViewAddLine(MergeTextView& view, const MergeConflictView::Line& line) override;
    void mergeTextViewRemoveLine(MergeTextView& view, const MergeConflictView::Line& line) override;
    // MergeTextEditDelegate
    void mergeTextViewReplace(MergeTextView& view, int64_t location, int64_t length,
                              const QString& text) override;
    // MergerSelectAllCheckboxDelegate
    void selectAllCheckboxChanged(MergerSelectAllCheckbox& checkbox) override;

private:
    void syncScrolling(MergeTextView* source, bool& guard);
    void selectionDidChange();
    void scrollToFirstConflict();

    QPointer<MergeSourceTextView> localTextView_;
    QPointer<MergeSourceTextView> remoteTextView_;
    QPointer<MergeTextView> resultTextView_;
    QPointer<MergerSelectAllCheckbox> allLocalCheckbox_;
    QPointer<MergerSelectAllCheckbox> allRemoteCheckbox_;
    QPointer<QLabel> mergeStatusLabel_;
    QPointer<QLabel> editingAllowedLabel_;
    QPointer<QLabel> resolvedLabel_;
    QPointer<QLabel> binaryLabel_;
    QPointer<FileMergeView> fileMergeView_;
    QPointer<QPushButton> previousButton_;
    QPointer<QPushButton> nextButton_;
    QPointer<QPushButton> layoutButton_;
    QPointer<QSplitter> mergeSplitView_;
    QPointer<QSplitter> sourceSplitView_;
    QPointer<QWidget> resultContainer_;
    QPointer<QWidget> textArea_;
    MergerLayoutOrientation orientation_ = MergerLayoutOrientation::horizontal;
    int tabWidth_ = 4;
    bool updateInProgress_ = false;
    bool loaded_ = false;
    bool leftScrollingInProgress_ = false;
    bool rightScrollingInProgress_ = false;
    bool bottomScrollingInProgress_ = false;
};
