#pragma once

// The view of one changed file's diff: a header bar over one content view that the content picks. A
// text diff goes into a text diff host (reused from file to file so that its child, layout and scroll
// position stay); a diff too large to lay out, a file too large to read and a failure show a notice
// (FallbackView), the first two with a "Load Diff" button; binary files, images, pointer files of a
// large-file store and submodule changes are read in a background job on the owner's job queue and shown
// by BinaryDiffView and SubmoduleDiffView. A new request cancels the load it replaces, and only the latest
// request's result is ever shown. LocalChangesFileDiffView is the form of the local-changes view: its
// text diffs are stageable. The owner sets gitModule and jobQueue before the first request. Main thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include <QString>
#include <QWidget>

#include "Jobs/Job.h"
#include "Jobs/JobQueue.h"
#include "Models/Diff/DiffTextViewScrollPositionCache.h"
#include "Models/DiffContent.h"
#include "Models/GitModule.h"
#include "Models/GitResult.h"
#include "UI/Diff/FileViewHeaderController.h"
#include "UI/Diff/TextDiffView.h"
#include "UI/FileContent/FallbackView.h"
#include "UI/FileContent/SubmoduleDiffView.h"

class ChangedFile;
class QLabel;
class QMenu;
class DiffTextView;
class QPushButton;
class QVBoxLayout;

// The panel a conflicted file shows in place of its diff. The layer that can resolve conflicts makes it
// (LocalChangesFileDiffView::makeConflictView); the view only hands it each conflicted file's content.
class FileDiffConflictView {
public:
    virtual ~FileDiffConflictView() = default;
    // resolved: the working-tree file holds no conflict markers any more, but the index still has the
    // file's stages.
    virtual void showConflict(const std::shared_ptr<const DiffContent>& content, const ChangedFile& file,
                              bool resolved) = 0;
};

class FileDiffView : public QWidget {
public:
    using Content = GitResult<std::shared_ptr<const DiffContent>>;
    // The height a notice reports.
    static constexpr double noticeHeight = 250;

    explicit FileDiffView(QWidget* parent = nullptr);
    ~FileDiffView() override;

    // The repository and the queue of its background loads; without a module no request is shown, without
    // a queue no load starts.
    std::shared_ptr<const GitModule> gitModule;
    std::shared_ptr<JobQueue> jobQueue;
    // Embedded in a list of files: no header and no scroll bar of the text host's own.
    bool inlineMode = false;
    int tabWidth = 4;
    TextDiffView::Target target = TextDiffView::Target::revision;
    std::shared_ptr<DiffTextViewScrollPositionCache> positionCache =
        std::make_shared<DiffTextViewScrollPositionCache>();
    // What reloadDiff shows.
    std::optional<Content> content;
    // Called with the file's path and the height its content asks for.
    std::function<void(const QString& path, double height)> heightChanged;
    // The "Load Diff" button of a file too large to read: the owner reads it again with large files allowed.
    std::function<void()> onShowLargeUntrackedChanges;
    // The items of the text context menu that open the changed file in an editor; none without a launcher.
    using EditorMenuItems = std::function<void(QMenu& menu, DiffTextView& textView, const ChangedFile& file)>;
    EditorMenuItems addEditorMenuItems;
    // The buttons of a submodule's change: open the submodule as a tab, update it (local changes only);
    // each stays off while unset.
    std::function<void(const QString& path)> openSubmodule;
    std::function<void(const QString& path)> updateSubmodule;
    // "History for Selected Lines" of the text context menu; the item is disabled without it or without
    // a selection.
    using SelectedLinesHistory = std::function<void(DiffTextView& textView, const ChangedFile& file)>;
    SelectedLinesHistory showHistoryForSelectedLines;

    // Shows content; an empty notice without one. keepLargeDiffLoaded is for content that renews the one
    // shown (the same file, read again after a refresh): a large diff that the user chose to load stays
    // loaded rather than going back to its notice.
    void reloadDiff(bool keepLargeDiffLoaded = false);
    // Shows one request's content. A failure canceled changes nothing; a file too large to read shows its
    // notice; any other failure shows the error notice in place of the previous file's diff.
    virtual void showDiff(const Content& content, bool loadLargeDiff = false);
    void showErrorView(const QString& path, const ResultError& error);

    FileViewHeaderController& header() { return header_; }
    QWidget* subView() const { return subView_; }
    // The text host when one is shown.
    TextDiffView* textDiffView() const;
    FallbackView* fallbackView() const;
    // The running background load, if any.
    const std::shared_ptr<Job>& activeRefreshJob() const { return activeRefreshJob_; }

protected:
    // Puts a view of class View in place (the current one when it is one already) and returns it.
    template <typename View> View* installSubview(const std::function<View*()>& make);
    void installSubviewWidget(QWidget* view);
    // Puts view's Tab stops right after the header's last one.
    void followHeaderInTabOrder(QWidget* view);
    void updateHeader(const ChangedFile& file, FileViewHeaderMode mode);
    void hideHeader();
    void cancelActiveLoad();
    // Cancels the running load and makes the next request the only one whose load may still show.
    void beginRequest();
    FallbackView* showNotice();
    // The notice reports the height of every notice for path after each of its layouts.
    void reportNoticeHeight(FallbackView& notice, const QString& path);
    // A file renamed with its content unchanged has no lines to show: a notice says so under the header
    // that names both paths. False, showing nothing, for any other file.
    bool showUnchangedRename(const ChangedFile& file, const Diff* diff);
    void showTooLargeNotice(int64_t fileSize);
    // The "Large diffs are not rendered by default" notice whose button shows content after all.
    void showLargeDiffNotice(const Content& content, const ChangedFile& file);
    // A binary, image, pointer or submodule content, in the view of its kind.
    void showDescribedContent(const DiffContent& content);
    // What a background load read.
    virtual void showLoadedContent(const DiffContent& content) { showDescribedContent(content); }
    // Where showDescribedContent shows a submodule's change: a commit's diff or the working tree's
    // changes, after the target.
    virtual SubmoduleDiffView::Mode submoduleMode() const;
    // Whether a binary's two versions carry their titles.
    virtual bool showsVersionTitles() const { return true; }
    void reportHeight(const QString& path, double height);
    // Builds the context menu of a text child; none gives the child no menu.
    using MenuBuilder = std::function<void(QMenu& menu, DiffTextView& textView)>;
    void configureTextChild(TextDiffView& host, const ChangedFile& file, std::shared_ptr<const Diff> diff,
                            bool entireFile, MenuBuilder menu);
    // The items shared by every text context menu: the editor items, "History for Selected Lines",
    // "Copy" and "Copy as Patch", between separators.
    void addTextMenuItems(QMenu& menu, DiffTextView& textView, const ChangedFile& file);
    MenuBuilder revisionMenu(std::shared_ptr<const ChangedFile> file);

    using Loader = std::function<Content(const JobMonitor& monitor)>;
    void startLoad(const QString& name, const std::shared_ptr<const ChangedFile>& file, Loader loader);

private:
    void showParsed(const Content& content, const ParsedDiffContent& parsed, bool loadLargeDiff);
    void showLongLine(const Content& content, const LongLineDiffContent& longLine, bool loadLargeDiff);

    QVBoxLayout* layout_ = nullptr;
    FileViewHeaderController header_;
    QWidget* subView_ = nullptr;
    std::shared_ptr<Job> activeRefreshJob_;
    // Raised by every request; a load whose request is no longer the latest shows nothing.
    uint64_t requestGeneration_ = 0;
    // Whether the user chose to load the large diff of the last content shown (a moment without any left
    // aside).
    bool largeDiffLoaded_ = false;
};

// The file diff view of the local-changes view. Text diffs are shown by a stageable host whose stage
// bars, keys and context menu call toggleStage and discard with the text view that asked; the flags
// follow the file (staged; new or untracked). A conflicted file shows the owner's conflict panel
// (makeConflictView), kept from one conflicted file to the next; the header stays hidden once the file
// is resolved. Everything else is shown as the base view shows it.
class LocalChangesFileDiffView : public FileDiffView {
public:
    using TextViewAction = CommitTextDiffViewSubview::TextViewAction;

    explicit LocalChangesFileDiffView(QWidget* parent = nullptr);

    TextViewAction toggleStage;
    TextViewAction discard;
    // Makes the panel of a conflicted file: a widget that is a FileDiffConflictView. Without it a
    // conflicted file changes nothing.
    std::function<QWidget*()> makeConflictView;

    void showDiff(const Content& content, bool loadLargeDiff = false) override;
    CommitTextDiffView* commitTextDiffView() const;
    FileDiffConflictView* conflictView() const;

    // A conflict whose working-tree file no longer holds markers (a text file whose unmerged diff neither
    // starts with "* Unmerged path" nor holds "<<<<<").
    static bool isResolvedConflict(const DiffContent& content);

private:
    void showCommitText(const ChangedFile& file, std::shared_ptr<const Diff> diff, bool entireFile);
    void showConflict(const std::shared_ptr<const DiffContent>& content, const ChangedFile& file);
};
