/*
 * Turns a request, either a loaded content or an error, into one widget below the header. showDiff
 * picks the route by the content's dynamic type: text is shown at once, while contents that need
 * more data go through startLoad, whose result comes back on the main thread to showLoadedContent.
 * Each route swaps the widget through installSubview, which keeps the current one when its class
 * is the same, so callbacks and flags are set again after it. beginRequest ties the routes
 * together, because its generation number decides whether a finished load may still show.
 * LocalChangesFileDiffView diverts conflicts and stageable text and leaves the rest to the base.
 */
#include "UI/Diff/FileDiffView.h"

#include <algorithm>
#include <typeinfo>
#include <vector>

#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "Git/Commands/Diff/DiffContentLoading.h"
#include "Git/PatchParser.h"
#include "Models/ChangedFile.h"
#include "Platform/Log.h"
#include "Platform/MainThread.h"
#include "UI/Diff/CodeTextView.h"
#include "UI/Diff/CommitDiffTextView.h"
#include "UI/Diff/CopyAsPatch.h"
#include "UI/Diff/DiffTextView.h"
#include "UI/Diff/TextDiffViewSubview.h"
#include "UI/FileContent/BinaryDiffView.h"
#include "UI/FileContent/SubmoduleDiffView.h"
#include "Utils/PathUtilities.h"

FileDiffView::FileDiffView(QWidget* parent)
    : QWidget(parent)
    , layout_(new QVBoxLayout(this)) {
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(0);
    layout_->addWidget(header_.view());
    // Hidden until updateHeader has a file to name; the header is in the layout first, so every
    // content view lands below it.
    header_.view()->hide();
}

FileDiffView::~FileDiffView() {
    // The job may outlive the view. Cancelling tells the loader to stop, and the job's QPointer to
    // the view is null by the time a late result is looked at.
    cancelActiveLoad();
}

TextDiffView* FileDiffView::textDiffView() const {
    // Null when nothing is shown or the view is of another class. The stageable host is a
    // TextDiffView too, so it is returned here as well.
    return dynamic_cast<TextDiffView*>(subView_);
}

FallbackView* FileDiffView::fallbackView() const {
    return dynamic_cast<FallbackView*>(subView_);
}

void FileDiffView::installSubviewWidget(QWidget* view) {
    if (subView_) {
        // A cross-cast, since subView_ is held as a plain QWidget: only views that also implement
        // FileDiffViewSubview have a position to save. It must happen while the view is still laid
        // out and alive.
        if (auto* outgoing = dynamic_cast<FileDiffViewSubview*>(subView_))
            outgoing->saveScrollPosition();
        layout_->removeWidget(subView_);
        // Later: the outgoing view may be the one whose button asked for this.
        subView_->hide();
        subView_->deleteLater();
    }
    subView_ = view;
    // Adding the widget to the layout makes it a child of this view, which then owns it. The
    // stretch of 1 gives it the height that the header leaves.
    layout_->addWidget(view, 1);
    view->show();
    followHeaderInTabOrder(view);
}

namespace {

// The height a binary diff asks for, never below a notice's.
double binaryHeight(const BinaryDiffView& view) {
    // sizeHint gives an int, hence the explicit double. A hint of 100 reports 250, a hint of 600
    // reports 600.
    return std::max<double>(FileDiffView::noticeHeight, view.sizeHint().height());
}

// The widgets in and including root that Tab stops at, in the window's Tab order.
std::vector<QWidget*> tabStopsIn(QWidget* root) {
    // Qt's focus chain is a ring through the whole window, so the walk starts at root and ends
    // when it comes round to it again, passing over widgets outside root. A widget with a focus
    // proxy is left out because its proxy takes the focus in its place.
    std::vector<QWidget*> stops;
    QWidget* widget = root;
    do {
        if ((widget == root || root->isAncestorOf(widget)) && (widget->focusPolicy() & Qt::TabFocus) &&
            !widget->focusProxy())
            stops.push_back(widget);
        widget = widget->nextInFocusChain();
    } while (widget && widget != root);
    return stops;
}

} // namespace

void FileDiffView::followHeaderInTabOrder(QWidget* view) {
    // Made after the header, the content would otherwise come last in the window, far from the buttons
    // above it: Tab goes from the header's last button into the content, as the view reads.
    const std::vector<QWidget*> header = tabStopsIn(header_.view());
    // Without a Tab stop in the header there is nothing to follow, and the window's order stays as
    // it is.
    if (header.empty())
        return;
    QWidget* previous = header.back();
    // Links the stops pairwise: with header stops A, B and content stops X, Y it sets B before X,
    // then X before Y. The list is complete before the first setTabOrder, so relinking can't
    // disturb the walk that collects it.
    for (QWidget* stop : tabStopsIn(view)) {
        QWidget::setTabOrder(previous, stop);
        previous = stop;
    }
}

// make runs only when no view of this class is in place, so whatever it passes to a constructor,
// such as target or inlineMode, is read at that moment only. Anything that differs from file to
// file has to be set by the caller after this returns. Being a template defined here, it can be
// instantiated only by code in this source file.
template <typename View> View* FileDiffView::installSubview(const std::function<View*()>& make) {
    // Only the very same class is reused: a stageable host is no plain text host.
    if (subView_ && typeid(*subView_) == typeid(View))
        return static_cast<View*>(subView_);
    View* view = make();
    installSubviewWidget(view);
    return view;
}

// Copies the file's data into the header controller and then has it redraw, so the fields must be
// set before updateFile and updateButtonsVisibility. It also shows the header unless the view is
// inline; a caller that wants it hidden calls hideHeader afterwards.
void FileDiffView::updateHeader(const ChangedFile& file, FileViewHeaderMode mode) {
    header_.target = target;
    // The layout, wrap and context buttons read the target's own settings (a separate window, a hunk
    // history): the wrap toggle is off where that target lays its sides out next to each other.
    header_.updateLayoutModeButton();
    header_.updateWordWrapButton();
    header_.updateContextSizeButtons();
    header_.filepath = file.path();
    header_.oldFilepath = file.oldPath();
    header_.isSubmodule = file.isSubmodule();
    header_.mode = mode;
    header_.updateFile();
    header_.updateButtonsVisibility();
    header_.view()->setVisible(!inlineMode);
}

void FileDiffView::hideHeader() {
    header_.view()->hide();
}

void FileDiffView::cancelActiveLoad() {
    // Cancelling only marks the monitor; a loader already running ends in its own time and its
    // result is then dropped. The generation is not raised here, beginRequest does that.
    if (activeRefreshJob_) {
        activeRefreshJob_->monitor().cancel();
        activeRefreshJob_.reset();
    }
}

void FileDiffView::reportHeight(const QString& path, double height) {
    if (heightChanged)
        heightChanged(path, height);
}

// Gives callers a blank notice with the header hidden, so titles, buttons and a visible header
// must all be set after this call.
FallbackView* FileDiffView::showNotice() {
    auto* notice = installSubview<FallbackView>([] { return new FallbackView; });
    // A reused notice starts over.
    notice->setTitle(std::nullopt);
    notice->setSubtitle(std::nullopt);
    notice->setButtonTitle(std::nullopt);
    notice->buttonClicked = nullptr;
    notice->heightChanged = nullptr;
    hideHeader();
    return notice;
}

void FileDiffView::reportNoticeHeight(FallbackView& notice, const QString& path) {
    // The closure holds the path, so it is set anew for each notice; a reused notice would
    // otherwise report under the previous file's path. The height is the fixed 250, whatever the
    // notice's own layout comes to.
    notice.heightChanged = [self = QPointer<FileDiffView>(this), path] {
        if (self)
            self->reportHeight(path, noticeHeight);
    };
    // Rows that size themselves by the report get it before the notice's first layout too.
    reportHeight(path, noticeHeight);
}

bool FileDiffView::showUnchangedRename(const ChangedFile& file, const Diff* diff) {
    // A binary diff has no hunks even when its content changed: only git's word that it differs tells.
    if (!file.oldPath() || *file.oldPath() == file.path() ||
        (diff && (!diff->chunks().empty() || diff->type() == Diff::FileType::binary)))
        return false;
    FallbackView* notice = showNotice();
    notice->setTitle(QStringLiteral("Renamed without changes"));
    // Has to follow showNotice, which hides the header.
    updateHeader(file, FileViewHeaderMode::none);
    reportNoticeHeight(*notice, file.path());
    return true;
}

void FileDiffView::reloadDiff(bool keepLargeDiffLoaded) {
    if (!content) {
        // An empty title: the area below stays blank but for the picture.
        showNotice()->setTitle(QString());
        return;
    }
    // The choice survives only when both sides agree: a loaded large diff reloaded with
    // keepLargeDiffLoaded false falls back to its notice, and a true argument alone never loads
    // one.
    largeDiffLoaded_ = keepLargeDiffLoaded && largeDiffLoaded_;
    // Virtual, so a local-changes view goes through its own showDiff from here.
    showDiff(*content, largeDiffLoaded_);
}

void FileDiffView::showTooLargeNotice(int64_t fileSize) {
    FallbackView* notice = showNotice();
    notice->setTitle(QStringLiteral("Changes are too large (") + QLocale().formattedDataSize(fileSize) +
                     QStringLiteral(")"));
    notice->setButtonTitle(QStringLiteral("Load Diff"));
    notice->buttonClicked = [self = QPointer<FileDiffView>(this)] {
        if (self && self->onShowLargeUntrackedChanges)
            self->onShowLargeUntrackedChanges();
    };
    // The error brings a size but no changed file, so the height is reported under an empty path.
    reportNoticeHeight(*notice, QString());
}

// The button's closure takes its own copy of request, because the click comes long after the
// caller's reference may have ended.
void FileDiffView::showLargeDiffNotice(const Content& request, const ChangedFile& file) {
    FallbackView* notice = showNotice();
    notice->setTitle(QStringLiteral("Large diffs are not rendered by default"));
    notice->setButtonTitle(QStringLiteral("Load Diff"));
    notice->buttonClicked = [self = QPointer<FileDiffView>(this), request] {
        // Copied to locals before anything is shown: showDiff can end in another notice, which
        // reuses this FallbackView and clears buttonClicked, and that can destroy this closure
        // with its captures while it still runs. showDiff also takes the content by reference, so
        // the copy must last until it returns.
        const QPointer<FileDiffView> view = self;
        const Content shown = request;
        if (!view)
            return;
        // Remembered so that a later reloadDiff(true) shows the diff again without asking.
        view->largeDiffLoaded_ = true;
        view->showDiff(shown, true);
    };
    reportNoticeHeight(*notice, file.path());
}

// Replaces whatever is shown and leaves the header hidden. The path may be empty when the failure
// isn't tied to a file; it serves the log line and the height report.
void FileDiffView::showErrorView(const QString& path, const ResultError& error) {
    FallbackView* notice = showNotice();
    TARN_LOG_ERROR("Can't show the diff of '{}': {}", path, error.description());
    notice->setTitle(QStringLiteral("Error"));
    notice->setSubtitle(error.description());
    reportNoticeHeight(*notice, path);
}

// Submodule contents get their own view, and every other kind passed here goes to BinaryDiffView.
// It starts no load itself, so it serves both finished loads and contents that are complete
// already.
void FileDiffView::showDescribedContent(const DiffContent& shown) {
    const ChangedFile& file = *shown.changedFile();
    if (const auto* submodule = dynamic_cast<const SubmoduleDiffContent*>(&shown)) {
        auto* view = installSubview<SubmoduleDiffView>([this] { return new SubmoduleDiffView(!inlineMode); });
        view->openSubmoduleClicked = openSubmodule;
        view->updateSubmoduleClicked = updateSubmodule;
        updateHeader(file, FileViewHeaderMode::none);
        if (inlineMode)
            hideHeader();
        // The view is given a copy of its own, as shown is only a reference and may be a temporary
        // of the caller.
        view->show(std::make_shared<const SubmoduleDiffContent>(*submodule), submoduleMode(), jobQueue);
        reportHeight(file.path(), view->contentHeight());
        return;
    }
    auto* binary = installSubview<BinaryDiffView>([] { return new BinaryDiffView; });
    updateHeader(file, isImageFile(file.path()) ? FileViewHeaderMode::image : FileViewHeaderMode::none);
    if (inlineMode)
        hideHeader();
    // Highlighting changed pixels needs a difference image; only image contents can have one, and the
    // header's toggle is on offer exactly while there is one.
    header_.highlightPixelsToggleButtonEnabled = false;
    header_.updateHighlightPixelsButton();
    // The view may be reused from an image to a file of unknown kind, so the old callback is
    // cleared first and set again only for contents that can have a difference image.
    binary->diffImageChanged = nullptr;
    if (dynamic_cast<const BinaryDiffContent*>(&shown) || dynamic_cast<const LfsDiffContent*>(&shown))
        binary->diffImageChanged = [self = QPointer<FileDiffView>(this)](bool present) {
            if (!self)
                return;
            self->header_.highlightPixelsToggleButtonEnabled = present;
            self->header_.updateHighlightPixelsButton();
        };
    // An image fetched later, and the mode buttons that then appear, ask for more room than the first
    // layout did; a binary view already replaced by another kind has nothing left to ask for.
    binary->heightChanged = [self = QPointer<FileDiffView>(this), binary = QPointer<BinaryDiffView>(binary),
                             path = file.path()] {
        if (self && binary && self->subView() == binary)
            self->reportHeight(path, binaryHeight(*binary));
    };
    // Both callbacks are in place before show, so a change it signals at once isn't missed. The
    // first height is read after it, when the view has its content.
    binary->show(gitModule, shown, showsVersionTitles());
    reportHeight(file.path(), binaryHeight(*binary));
}

SubmoduleDiffView::Mode FileDiffView::submoduleMode() const {
    return target == TextDiffView::Target::commit ? SubmoduleDiffView::Mode::localChanges
                                                  : SubmoduleDiffView::Mode::revision;
}

// Prepares a host for one file. The position cache, and the height callback on the host, are set
// before the child's show, so they already apply to the new diff's first layout. The diff may be
// null, and a null menu means no context menu.
void FileDiffView::configureTextChild(TextDiffView& host, const ChangedFile& file,
                                      std::shared_ptr<const Diff> diff, bool entireFile, MenuBuilder menu) {
    updateHeader(file, FileViewHeaderMode::text);
    TextDiffViewSubview* child = host.child();
    if (child)
        child->setPositionCache(positionCache);
    host.heightChanged = [self = QPointer<FileDiffView>(this), host = QPointer<TextDiffView>(&host),
                          path = file.path()] {
        if (!self || !host)
            return;
        // A child that can't tell its height yet, or a host without a child, reports the notice
        // height of 250.
        const std::optional<double> height = host->child() ? host->child()->contentHeight() : std::nullopt;
        self->reportHeight(path, height.value_or(noticeHeight));
    };
    if (!child)
        return;
    // The location follows the target first: a revision is never staged or unstaged, so the file's
    // flag counts only for local changes.
    child->show(std::move(diff), tabWidth, entireFile,
                target == TextDiffView::Target::commit
                    ? (file.staged() ? VisualDiff::Location::staged : VisualDiff::Location::unstaged)
                    : VisualDiff::Location::revision);
    if (!menu) {
        // The host is reused, so the previous file's menu has to be taken away explicitly.
        child->setContextMenu(nullptr);
        return;
    }
    // A new menu is built at each request, so its items reflect the selection and callbacks of
    // that moment. When the clicked view isn't a DiffTextView the menu comes back empty.
    child->setContextMenu([self = QPointer<FileDiffView>(this), menu](CodeTextView* clicked) {
        auto built = std::make_unique<QMenu>();
        auto* textView = dynamic_cast<DiffTextView*>(clicked);
        if (self && textView)
            menu(*built, *textView);
        return built;
    });
}

void FileDiffView::addTextMenuItems(QMenu& menu, DiffTextView& textView, const ChangedFile& file) {
    // The actions can fire after the text view or this view is gone, so they hold weak pointers
    // and a copy of the file rather than the references passed in.
    QPointer<DiffTextView> weakView(&textView);
    menu.addSeparator();
    if (addEditorMenuItems)
        addEditorMenuItems(menu, textView, file);
    // Without editor items two separators meet here; QMenu by default draws them as one and hides
    // a separator at either end.
    menu.addSeparator();
    QAction* history = menu.addAction(QStringLiteral("History for Selected Lines"));
    // Decided once, when the menu is built. The callback is tested again on the click, since the
    // owner may have cleared it in between.
    history->setEnabled(showHistoryForSelectedLines && textView.textCursor().hasSelection());
    QObject::connect(history, &QAction::triggered, &textView,
                     [self = QPointer<FileDiffView>(this), weakView, file] {
                         if (self && weakView && self->showHistoryForSelectedLines)
                             self->showHistoryForSelectedLines(*weakView, file);
                     });
    menu.addSeparator();
    QAction* copy = menu.addAction(QStringLiteral("Copy"));
    copy->setShortcut(QKeySequence::Copy);
    QObject::connect(copy, &QAction::triggered, &textView, [weakView] {
        if (weakView)
            weakView->copy();
    });
    QAction* copyPatch = menu.addAction(QStringLiteral("Copy as Patch"));
    QObject::connect(copyPatch, &QAction::triggered, &textView, [weakView] {
        if (weakView)
            CopyAsPatch::copy(*weakView);
    });
    menu.addSeparator();
}

FileDiffView::MenuBuilder FileDiffView::revisionMenu(std::shared_ptr<const ChangedFile> file) {
    // Shares ownership of the file, so the builder stays usable after the content that brought it
    // has been replaced.
    return [self = QPointer<FileDiffView>(this), file](QMenu& menu, DiffTextView& textView) {
        if (self)
            self->addTextMenuItems(menu, textView, *file);
    };
}

// Runs loader in a job and brings its result back to the main thread. It doesn't cancel or raise
// the generation, so callers must have gone through beginRequest first. The loader runs off the
// view's thread and so must use only what it has captured, never this view.
void FileDiffView::startLoad(const QString& name, const std::shared_ptr<const ChangedFile>& file,
                             Loader loader) {
    if (!jobQueue) {
        activeRefreshJob_.reset();
        return;
    }
    const uint64_t generation = requestGeneration_;
    QPointer<FileDiffView> self(this);
    auto job =
        Job::create(name + file->path(), Job::Flags(), [self, generation, file, loader](JobMonitor& monitor) {
            Content result = loader(monitor);
            // Stops here for a job cancelled while loading. One cancelled after this point has its
            // result already on the way, and the generation test below catches that.
            if (monitor.state() == JobMonitorState::canceled)
                return;
            // Widgets may be touched only on the main thread. Example: a load started at
            // generation 4 brings its result after a new request has made it 5; the numbers differ
            // and the result is dropped.
            runOnMain([self, generation, file, result = std::move(result)] {
                // The last request wins, not the last load to finish.
                if (!self || self->requestGeneration_ != generation)
                    return;
                // Cleared before showing, so activeRefreshJob no longer names a job that is done.
                self->activeRefreshJob_.reset();
                if (!result) {
                    // A load that reports its own cancellation leaves the present view as it is;
                    // any other failure replaces it.
                    if (!result.error().is(ResultError::Kind::canceled))
                        self->showErrorView(file->path(), result.error());
                    return;
                }
                self->showLoadedContent(**result);
            });
        });
    // Recorded before it is scheduled, so the job is already known here however soon its result
    // arrives.
    activeRefreshJob_ = job;
    jobQueue->schedule(job);
}

// Both steps are needed: cancelling saves the work of the old load, while the new number shuts out
// a result that was already past its cancellation check.
void FileDiffView::beginRequest() {
    cancelActiveLoad();
    ++requestGeneration_;
}

void FileDiffView::showDiff(const Content& request, bool loadLargeDiff) {
    // Comes before every early return, so even a request that shows nothing ends the load before
    // it.
    beginRequest();
    if (!gitModule)
        return;
    if (!request) {
        const ResultError& error = request.error();
        if (error.is(ResultError::Kind::canceled))
            return;
        if (error.is(ResultError::Kind::changesAreTooLarge)) {
            showTooLargeNotice(error.fileSize());
            return;
        }
        // The previous file's diff must not stay under the new selection.
        showErrorView(QString(), error);
        return;
    }
    const DiffContent& shown = **request;
    const ChangedFile& file = *shown.changedFile();
    if (const auto* parsed = dynamic_cast<const ParsedDiffContent*>(&shown)) {
        showParsed(request, *parsed, loadLargeDiff);
    } else if (const auto* longLine = dynamic_cast<const LongLineDiffContent*>(&shown)) {
        showLongLine(request, *longLine, loadLargeDiff);
    } else if (dynamic_cast<const BinaryDiffContent*>(&shown) ||
               dynamic_cast<const LfsDiffContent*>(&shown) ||
               dynamic_cast<const UnknownBinaryDiffContent*>(&shown) ||
               dynamic_cast<const SubmoduleDiffContent*>(&shown)) {
        showDescribedContent(shown);
    } else if (const auto* text = dynamic_cast<const TextDiffContent*>(&shown)) {
        // Measured on the raw text before parsing, so a diff over the limit costs no parse until
        // the user asks for it.
        if (!loadLargeDiff && text->diffString().size() > DiffContentLoading::largeDiffLimit) {
            TARN_LOG_INFO("Changes for '{}' are too large to display", file.path());
            showLargeDiffNotice(request, file);
            return;
        }
        const auto patch =
            PatchParser().parse(text->diffString(), PatchParser::srcPrefix, PatchParser::dstPrefix);
        if (!patch) {
            TARN_LOG_ERROR("Can't parse the diff of '{}': {}", file.path(), patch.error().description());
            showErrorView(file.path(), patch.error());
            return;
        }
        // Tested before the empty patch below, because a pure rename may leave no diff to show and
        // still deserves its notice.
        if (showUnchangedRename(file, (*patch)->diffs().empty() ? nullptr : (*patch)->diffs().front().get()))
            return;
        if ((*patch)->diffs().empty()) {
            TARN_LOG_INFO("patch has no data");
            return;
        }
        auto* host = installSubview<TextDiffView>([this] { return new TextDiffView(target, !inlineMode); });
        // Raw text diffs get no context menu; only parsed ones pass a builder.
        configureTextChild(*host, file, (*patch)->diffs().front(), text->entireFile(), nullptr);
    }
}

void FileDiffView::showLongLine(const Content& request, const LongLineDiffContent& longLine,
                                bool loadLargeDiff) {
    const std::shared_ptr<const ChangedFile>& file = longLine.changedFile();
    // Such a diff is large whatever else it holds: it waits for "Load Diff" as every large diff does, and
    // then shows the sizes of its versions.
    if (!loadLargeDiff) {
        showLargeDiffNotice(request, *file);
        return;
    }
    // Without the ids of the two versions there is nothing to look up, so the view is shown at
    // once with both unknown.
    if (!longLine.ids()) {
        showDescribedContent(UnknownBinaryDiffContent(file, std::nullopt, std::nullopt));
        return;
    }
    // The job holds its own references to the module and file, so it can go on reading even if
    // this view is given another repository or destroyed.
    const std::shared_ptr<const GitModule> module = gitModule;
    startLoad(QStringLiteral("Loading binary info for "), file,
              [ids = *longLine.ids(), module, file](const JobMonitor& monitor) {
                  return DiffContentLoading::loadUnknownBinaryDiffContent(ids, *module, file, monitor);
              });
}

// The order of the tests matters: a rename first, as it accepts a null diff; then binary and
// unlayable files; submodules; large-file pointers; and the size limit last, so that it holds back
// only what would really be laid out as text.
void FileDiffView::showParsed(const Content& request, const ParsedDiffContent& parsed, bool loadLargeDiff) {
    const std::shared_ptr<const ChangedFile>& file = parsed.changedFile();
    const std::shared_ptr<const Diff>& diff = parsed.diff();
    const auto showText = [&](std::shared_ptr<const Diff> shownDiff, bool withMenu) {
        auto* host = installSubview<TextDiffView>([this] { return new TextDiffView(target, !inlineMode); });
        configureTextChild(*host, *file, std::move(shownDiff), parsed.entireFile(),
                           withMenu ? revisionMenu(file) : MenuBuilder());
    };
    if (showUnchangedRename(*file, diff.get()))
        return;
    if (!diff) {
        showText(nullptr, false);
        return;
    }
    const std::shared_ptr<const GitModule> module = gitModule;
    const auto loadSubmodule = [&] {
        startLoad(QStringLiteral("Loading submodule "), file,
                  [diff, module, file](const JobMonitor& monitor) {
                      return DiffContentLoading::loadSubmoduleDiffContent(*diff, *module, file, monitor);
                  });
    };
    // A line too long to lay out: the file is shown as a binary one, even when asked to load it.
    const bool tooLongToLayOut =
        diff->type() == Diff::FileType::text && DiffContentLoading::hasLineTooLongToLayOut(*diff);
    // Example: a large diff with an overlong line first arrives with loadLargeDiff false, fails
    // this test and reaches the large-diff notice further down. Its button sends it back with
    // true, and now it is shown as binary. A small diff with such a line goes there directly.
    if (diff->type() == Diff::FileType::binary || DiffContentLoading::isSvgImage(*file, diff.get()) ||
        (tooLongToLayOut && (loadLargeDiff || !DiffContentLoading::isLargeDiff(*diff)))) {
        // Only an image that can be drawn has its data read. An SVG with an overlong line counts
        // as an image too, but gets the plain binary info.
        if (isImageFile(file->path()) && !tooLongToLayOut)
            startLoad(QStringLiteral("Loading binary data for "), file,
                      [diff, module, file](const JobMonitor& monitor) {
                          return DiffContentLoading::loadBinaryDiffContent(*diff, *module, file, monitor);
                      });
        else
            startLoad(QStringLiteral("Loading binary info for "), file,
                      [diff, module, file](const JobMonitor& monitor) {
                          return DiffContentLoading::loadUnknownBinaryDiffContent(*diff, *module, file,
                                                                                  monitor);
                      });
        return;
    }
    if (diff->type() == Diff::FileType::submodule) {
        // The diff and the file can disagree. When only the diff speaks of a submodule it is shown
        // as text without a menu; when only the file does, the test below still loads the
        // submodule.
        if (file->isSubmodule())
            loadSubmodule();
        else
            showText(diff, false);
        return;
    }
    if (file->isSubmodule()) {
        loadSubmodule();
        return;
    }
    // Looking like a pointer isn't enough: if the pointers can't be read, the diff goes on as
    // ordinary text.
    if (DiffContentLoading::isLfsPointerText(*diff)) {
        if (const auto pointers = DiffContentLoading::asLfsContent(*diff)) {
            showDescribedContent(
                LfsDiffContent(file, pointers->first, pointers->second, isImageFile(file->path())));
            return;
        }
    }
    if (!loadLargeDiff && DiffContentLoading::isLargeDiff(*diff)) {
        showLargeDiffNotice(request, *file);
        return;
    }
    showText(diff, true);
}

LocalChangesFileDiffView::LocalChangesFileDiffView(QWidget* parent)
    : FileDiffView(parent) {
    target = TextDiffView::Target::commit;
}

CommitTextDiffView* LocalChangesFileDiffView::commitTextDiffView() const {
    return dynamic_cast<CommitTextDiffView*>(subView());
}

void LocalChangesFileDiffView::showCommitText(const ChangedFile& file, std::shared_ptr<const Diff> diff,
                                              bool entireFile) {
    if (showUnchangedRename(file, diff.get()))
        return;
    // The host is kept from file to file, so the handlers and flags below are set on each call,
    // before configureTextChild shows the diff.
    auto* host = installSubview<CommitTextDiffView>([] { return new CommitTextDiffView; });
    if (CommitTextDiffViewSubview* child = host->commitChild()) {
        // The handler looks up toggleStage when it is called, so the owner may set or change it
        // after the diff is on screen.
        child->setToggleStage([self = QPointer<LocalChangesFileDiffView>(this)](CommitDiffTextView* view) {
            if (self && self->toggleStage)
                self->toggleStage(view);
        });
        child->setDiscard([self = QPointer<LocalChangesFileDiffView>(this)](CommitDiffTextView* view) {
            if (self && self->discard)
                self->discard(view);
        });
        child->setIsStaged(file.staged());
        // Untracked and ignored files are told by the work-tree status alone; isNewFile covers the
        // others from both statuses together.
        const bool untracked = file.worktreeStatus() == ChangedFile::Status::untracked ||
                               file.worktreeStatus() == ChangedFile::Status::ignored;
        child->setIsNewOrUntracked(untracked ||
                                   ChangedFile::isNewFile(file.indexStatus(), file.worktreeStatus()));
    }
    // The menu builder outlives this call, so it shares a copy of the file instead of the
    // reference.
    const auto shared = std::make_shared<const ChangedFile>(file);
    configureTextChild(
        *host, file, std::move(diff), entireFile,
        [self = QPointer<LocalChangesFileDiffView>(this), shared](QMenu& menu, DiffTextView& textView) {
            auto* commitView = dynamic_cast<CommitDiffTextView*>(&textView);
            if (!self || !commitView)
                return;
            const QPointer<CommitDiffTextView> weakView(commitView);
            // Takes a pointer to the member rather than its value, so the action set at the time
            // of the click is the one that runs.
            const auto add = [&](const QString& title, TextViewAction LocalChangesFileDiffView::*action) {
                QAction* item = menu.addAction(title);
                QObject::connect(item, &QAction::triggered, commitView, [self, weakView, action] {
                    if (self && weakView && self->*action)
                        (self->*action)(weakView);
                });
            };
            // Both titles call toggleStage, and the file's state only decides the wording.
            // Discarding is offered for unstaged changes alone.
            if (shared->staged()) {
                add(QStringLiteral("Unstage"), &LocalChangesFileDiffView::toggleStage);
            } else {
                add(QStringLiteral("Stage"), &LocalChangesFileDiffView::toggleStage);
                menu.addSeparator();
                add(QStringLiteral("Discard Changes\u2026"), &LocalChangesFileDiffView::discard);
            }
            self->addTextMenuItems(menu, textView, *shared);
        });
}

FileDiffConflictView* LocalChangesFileDiffView::conflictView() const {
    // FileDiffConflictView is no QWidget itself, so this finds it only in a widget class that
    // derives from both.
    return dynamic_cast<FileDiffConflictView*>(subView());
}

bool LocalChangesFileDiffView::isResolvedConflict(const DiffContent& content) {
    const auto* unmerged = dynamic_cast<const UnmergedDiffContent*>(&content);
    // Content that isn't text never counts as resolved. A diff holding "<<<<<<< HEAD" contains the
    // five-character mark and so is still open.
    return unmerged && unmerged->fileType() == UnmergedDiffContent::ContentType::text &&
           !unmerged->diffString().startsWith(QStringLiteral("* Unmerged path")) &&
           !unmerged->diffString().contains(QStringLiteral("<<<<<"));
}

void LocalChangesFileDiffView::showConflict(const std::shared_ptr<const DiffContent>& content,
                                            const ChangedFile& file) {
    if (!makeConflictView)
        return;
    QWidget* panel = conflictView() ? subView() : nullptr;
    if (!panel) {
        panel = makeConflictView();
        // A widget that isn't a conflict panel is deleted here, since nothing owns it yet;
        // deleting null does nothing. The present view stays in that case.
        if (!panel || !dynamic_cast<FileDiffConflictView*>(panel)) {
            delete panel;
            return;
        }
        installSubviewWidget(panel);
    }
    const bool resolved = isResolvedConflict(*content);
    if (resolved)
        hideHeader();
    else
        updateHeader(file, FileViewHeaderMode::none);
    // conflictView can't be null here: the panel was either in place already or has passed the
    // cast above.
    conflictView()->showConflict(content, file, resolved);
}

// Picks out what can be staged and hands everything else to the base, which calls beginRequest
// itself. The branches that don't reach the base must therefore call it on their own.
void LocalChangesFileDiffView::showDiff(const Content& request, bool loadLargeDiff) {
    // target is a public member, so it is set again for each request; the header, the submodule
    // mode and the staged location all depend on it.
    target = TextDiffView::Target::commit;
    if (!request || !gitModule) {
        FileDiffView::showDiff(request, loadLargeDiff);
        return;
    }
    const DiffContent& shown = **request;
    const ChangedFile& file = *shown.changedFile();
    // Comes before the tests on the content's type, so a conflicted file gets its panel whatever
    // its content holds.
    if (file.changeType() == ChangedFile::ChangeType::unmerged) {
        beginRequest();
        showConflict(*request, file);
        return;
    }
    if (const auto* parsed = dynamic_cast<const ParsedDiffContent*>(&shown)) {
        const std::shared_ptr<const Diff>& diff = parsed->diff();
        // Lists the cases the base shows in some form other than plain text lines, so they never
        // get stage controls. They must stay in step with showParsed: a case missing here would be
        // opened as stageable text.
        if (!diff || diff->type() != Diff::FileType::text ||
            DiffContentLoading::isSvgImage(file, diff.get()) || file.isSubmodule() ||
            (DiffContentLoading::isLfsPointerText(*diff) && DiffContentLoading::asLfsContent(*diff)) ||
            DiffContentLoading::hasLineTooLongToLayOut(*diff) ||
            (!loadLargeDiff && DiffContentLoading::isLargeDiff(*diff))) {
            FileDiffView::showDiff(request, loadLargeDiff);
            return;
        }
        beginRequest();
        showCommitText(file, diff, parsed->entireFile());
        return;
    }
    if (const auto* text = dynamic_cast<const TextDiffContent*>(&shown)) {
        if (!loadLargeDiff && text->diffString().size() > DiffContentLoading::largeDiffLimit) {
            FileDiffView::showDiff(request, loadLargeDiff);
            return;
        }
        // Begun before parsing, so that a parse error also ends the load of the request before it.
        beginRequest();
        const auto patch =
            PatchParser().parse(text->diffString(), PatchParser::srcPrefix, PatchParser::dstPrefix);
        if (!patch) {
            showErrorView(file.path(), patch.error());
            return;
        }
        // An empty patch passes a null diff, which gives the rename notice for a renamed file and
        // otherwise a host without a diff.
        showCommitText(file, (*patch)->diffs().empty() ? nullptr : (*patch)->diffs().front(),
                       text->entireFile());
        return;
    }
    FileDiffView::showDiff(request, loadLargeDiff);
}
