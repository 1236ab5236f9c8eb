// Every sheet and small window at the size it opens with, over a repository with long branch names: no
// label or button text is cut unless it is meant to elide, no band of empty space is left inside, no two
// widgets lie over each other, no field is squeezed below its height or left without a name for a screen
// reader, also once a row has appeared in a sheet that is up. Return and the keypad's Enter reach every
// sheet's default button. A picture of each goes to the build's screenshots folder for a person to look at.

#include <QAccessible>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSplitter>
#include <QTest>
#include <QTextDocument>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include "Commands/BranchReferenceSheetCommands.h"
#include "Commands/CheckoutBranch.h"
#include "Commands/CheckoutRevision.h"
#include "Commands/CreateBranch.h"
#include "Commands/EditRemote.h"
#include "Commands/GitFlowCommands.h"
#include "Commands/HistoryCommands.h"
#include "Commands/IgnoreCommands.h"
#include "Commands/LfsCommands.h"
#include "Commands/PatchCommands.h"
#include "Commands/RebaseInteractiveCommands.h"
#include "Commands/RemoteSheetCommands.h"
#include "Commands/RepositoryControllerCommands/LeanBranching/LeanBranchingCommands.h"
#include "Commands/ShowRepositoryBenchmark.h"
#include "Commands/ShowRepositoryOverview.h"
#include "Commands/ShowRepositorySettings.h"
#include "Commands/ShowRevisionInSeparateWindow.h"
#include "Commands/StashCommands.h"
#include "Commands/TrackRemoteBranch.h"
#include "Commands/WorktreeCommands.h"
#include "Controllers/AiReview/AiCodeReviewController.h"
#include "Controllers/BlameHistory/BlameWindowController.h"
#include "Controllers/BlameHistory/FileHistoryWindowController.h"
#include "Controllers/Commit/StageFileViewController.h"
#include "Controllers/CustomCommands/CustomCommandResultController.h"
#include "Controllers/CustomCommands/CustomCommandUIWindowController.h"
#include "Controllers/CustomCommands/EditCustomCommandActionWindowController.h"
#include "Controllers/CustomCommands/EditCustomCommandUIControlsWindowController.h"
#include "Controllers/CustomCommands/RunSharedCustomCommandConfirmationController.h"
#include "Controllers/MainWindow/RenameRepositorySheet.h"
#include "Controllers/Overview/RepositoryOverviewController.h"
#include "Controllers/Preferences/EditAiRequestController.h"
#include "Controllers/Preferences/EditCustomMergeToolController.h"
#include "Controllers/Preferences/GitPreferencesController.h"
#include "Controllers/Preferences/IntegrationPreferencesController.h"
#include "Controllers/Preferences/PreferencesWindowController.h"
#include "Controllers/Repository/RepositoryStatusView.h"
#include "Controllers/RepositoryManager/RepositoryDetailsController.h"
#include "Controllers/RepositoryManager/RepositoryManagerController.h"
#include "Controllers/RepositoryManager/RepositoryManagerSidebarController.h"
#include "Controllers/RepositoryManager/RescanRepositoriesSheetController.h"
#include "Controllers/Revision/CheckoutRevisionController.h"
#include "Controllers/RevisionDetails/RevisionDetailsController.h"
#include "Controllers/RevisionDetails/RevisionDetailsWindowController.h"
#include "Controllers/RevisionDetails/RevisionSummaryChangedFiles.h"
#include "Controllers/RevisionDetails/RevisionSummaryTabController.h"
#include "Controllers/RevisionDetails/TagDetailsController.h"
#include "Controllers/Shared/RepositoryBrowserHooks.h"
#include "Controllers/SheetFramework/AlertSheetController.h"
#include "Controllers/SheetFramework/TarnSheetController.h"
#include "Controllers/Sheets/Accounts/AccountsWindowController.h"
#include "Controllers/Sheets/Accounts/AddServiceWindowController.h"
#include "Controllers/Sheets/Accounts/CloudLoginControllers.h"
#include "Controllers/Sheets/Accounts/ServerLoginControllers.h"
#include "Controllers/Sheets/AskPassController.h"
#include "Controllers/Sheets/Benchmark/BenchmarkController.h"
#include "Controllers/Sheets/Branches/CheckoutBranchAsWorktreeController.h"
#include "Controllers/Sheets/Branches/CheckoutBranchController.h"
#include "Controllers/Sheets/Branches/CreateBranchWindowController.h"
#include "Controllers/Sheets/Branches/CreateTagController.h"
#include "Controllers/Sheets/Branches/RebaseInteractiveController.h"
#include "Controllers/Sheets/Branches/RemoveLocalBranchController.h"
#include "Controllers/Sheets/Branches/RemoveTagController.h"
#include "Controllers/Sheets/Branches/RenameLocalBranchWindowController.h"
#include "Controllers/Sheets/Errors/ErrorWindowController.h"
#include "Controllers/Sheets/FeedbackWindowController.h"
#include "Controllers/Sheets/GitFlow/GitFlowFinishController.h"
#include "Controllers/Sheets/GitFlow/GitFlowStartController.h"
#include "Controllers/Sheets/GitFlow/GitflowInitController.h"
#include "Controllers/Sheets/GitLfs/GitLfsPullController.h"
#include "Controllers/Sheets/GitLfs/GitLfsStatusController.h"
#include "Controllers/Sheets/GitLfs/GitLfsTrackController.h"
#include "Controllers/Sheets/History/CherryPickController.h"
#include "Controllers/Sheets/History/MergeWindowController.h"
#include "Controllers/Sheets/History/RebaseController.h"
#include "Controllers/Sheets/History/ResetBranchWindowController.h"
#include "Controllers/Sheets/History/RevertController.h"
#include "Controllers/Sheets/Ignore/AddGitIgnorePatternController.h"
#include "Controllers/Sheets/Ignore/AddGitignoreTemplateController.h"
#include "Controllers/Sheets/LeanBranching/LeanBranchingFinishController.h"
#include "Controllers/Sheets/LeanBranching/LeanBranchingStartController.h"
#include "Controllers/Sheets/Merge/SideBySideMergeController.h"
#include "Controllers/Sheets/Patches/PatchSheets.h"
#include "Controllers/Sheets/Remotes/AddCustomPushDestinationController.h"
#include "Controllers/Sheets/Remotes/CheckoutAndSyncController.h"
#include "Controllers/Sheets/Remotes/CloneController.h"
#include "Controllers/Sheets/Remotes/EditRemoteController.h"
#include "Controllers/Sheets/Remotes/FetchWindowController.h"
#include "Controllers/Sheets/Remotes/PullWindowController.h"
#include "Controllers/Sheets/Remotes/PushMultipleBranchesWindowController.h"
#include "Controllers/Sheets/Remotes/PushTagController.h"
#include "Controllers/Sheets/Remotes/PushWindowController.h"
#include "Controllers/Sheets/Remotes/RemoveRemoteBranchController.h"
#include "Controllers/Sheets/Remotes/TrackRemoteBranchController.h"
#include "Controllers/Sheets/RepositorySettings/RepositorySettingsController.h"
#include "Controllers/Sheets/SshKeys/ConfigureSshKeysController.h"
#include "Controllers/Sheets/SshKeys/GenerateSshKeyController.h"
#include "Controllers/Sheets/SshKeys/SshPassphraseController.h"
#include "Controllers/Sheets/Stashes/RenameStashController.h"
#include "Controllers/Sheets/Stashes/StashSheets.h"
#include "Controllers/Sheets/Workspaces/ConfigureWorkspacesController.h"
#include "Controllers/Sheets/Worktrees/WorktreeSheets.h"
#include "Controllers/Statistics/RepositoryStatisticsController.h"
#include "Controls/TruncatingLabel.h"
#include "Extensions/Cocoa/AccessibleNames.h"
#include "Git/Commands/RepositoryStatus/GetChangedFilesGitCommand.h"
#include "Git/Commands/WorkingDirectory/GetWorkingDirectoryFileChangesGitCommand.h"
#include "Jobs/Job.h"
#include "Jobs/JobQueue.h"
#include "LoadedRepositorySupport.h"
#include "Models/Reference.h"
#include "Platform/UserDefaultsByKey.h"
#include "ReferenceLookup.h"
#include "Screenshot.h"
#include "Services/RepositoryManager.h"
#include "SheetTestSupport.h"
#include "UI/ActivityManager/ActivityManagerController.h"
#include "UI/Diff/DiffPopUpWindowController.h"
#include "UI/RepositoryManager/ReadmeTextBrowser.h"
#include "UI/RevisionDetails/RevisionChangedFilesOutlineView.h"
#include "UI/Sidebar/SidebarController.h"
#include "UI/Sidebar/SidebarItems.h"
#include "UI/SmallWindows/AboutController.h"
#include "UI/SmallWindows/WelcomeWindowController.h"

namespace {

using tarn::test::waitUntil;

// Both names must be valid git references, as SetUp creates them for real. They are far wider than
// a typical label, so a sheet that sizes itself for short names shows it here.
const char* const longBranch = "feature/PROJ-4521-show-the-whole-name-of-a-branch-in-every-sheet";
const char* const longTag = "v2026.12-release-candidate-of-the-spring-maintenance";

// Declared ahead because the two functions call each other: a widget leads to its layout, and the
// layout to further widgets.
void collectPlaced(QLayout* layout, std::vector<QWidget*>& placed);

// widget and what it holds: the widgets of its layout, the panes of a splitter, the widgets a list shows
// in its rows. Hidden widgets and what they hold are left out.
void collectWidget(QWidget* widget, std::vector<QWidget*>& placed) {
    // isHidden is true only for a widget that was itself hidden. Returning here drops its whole
    // subtree as well, so a row that a sheet keeps hidden until it is needed counts neither as
    // overlapping nor as covering space.
    if (widget->isHidden())
        return;
    // Recorded before its contents, so a container precedes what it holds. The later checks rely
    // on the list having both; they sort out pairs of container and content themselves.
    placed.push_back(widget);
    // A widget with a layout is followed through that layout alone. The other branches are for
    // containers that place their contents without one. A widget that fits none of the branches is
    // recorded as a single piece and not entered.
    if (QLayout* layout = widget->layout()) {
        collectPlaced(layout, placed);
    } else if (auto* splitter = qobject_cast<QSplitter*>(widget)) {
        // A splitter positions its panes itself and has no layout to ask, so they are taken by
        // index.
        for (int index = 0; index < splitter->count(); ++index)
            collectWidget(splitter->widget(index), placed);
    } else if (auto* scroll = qobject_cast<QScrollArea*>(widget); scroll && scroll->widget()) {
        // The content may be taller than the area that shows it. Its widgets are collected with
        // their full geometry here, and layoutProblems clips them to the part on show.
        collectWidget(scroll->widget(), placed);
    } else if (auto* list = qobject_cast<QAbstractItemView*>(widget)) {
        // Widgets set into cells are children of the viewport. Only direct children are taken,
        // because the recursion reaches the deeper ones and a recursive search would list them
        // twice.
        for (QWidget* cell : list->viewport()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            collectWidget(cell, placed);
    }
}

// The widgets a layout places, depth first, with the containers before their children.
void collectPlaced(QLayout* layout, std::vector<QWidget*>& placed) {
    // An item is a widget, an inner layout or a spacer. Spacers give neither and are passed over,
    // so the room they take counts as uncovered when layoutProblems looks for empty bands.
    for (int index = 0; index < layout->count(); ++index) {
        QLayoutItem* item = layout->itemAt(index);
        if (QWidget* widget = item->widget())
            collectWidget(widget, placed);
        else if (QLayout* inner = item->layout())
            collectPlaced(inner, placed);
    }
}

// Names a widget in a failure message by class, object name and the first 40 characters of its
// text, for instance QPushButton submitButton "Merge". Parts that are missing are left out, so a
// plain container is just its class name.
QString describe(const QWidget* widget) {
    QString name = QString::fromLatin1(widget->metaObject()->className());
    if (!widget->objectName().isEmpty())
        name += QStringLiteral(" ") + widget->objectName();
    if (const auto* label = qobject_cast<const QLabel*>(widget))
        name += QStringLiteral(" \"") + label->text().left(40) + QStringLiteral("\"");
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
        name += QStringLiteral(" \"") + button->text().left(40) + QStringLiteral("\"");
    return name;
}

// What is wrong with the layout of window as it is shown now; with fields, also a field or pop-up squeezed
// below its height or without an accessible name.
std::vector<std::string> layoutProblems(QWidget& window, const QList<QWidget*>& mustShowWhole,
                                        bool fields = false) {
    // Every problem is collected instead of stopping at the first, so one run tells all there is
    // to correct in a window. An empty result means that no rule was broken.
    std::vector<std::string> problems;
    std::vector<QWidget*> placed;
    // A window without a layout still goes on to the loop below, which takes its direct children.
    if (window.layout())
        collectPlaced(window.layout(), placed);
    // Pieces set by hand (the application icon of the standard layout).
    for (QWidget* child : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // Children already reached through the layout are skipped, for a second entry would be
        // reported as a widget overlapping itself. Dialogs and pop-ups parented to this window
        // have a place of their own on the screen and do not count. What is added here goes in as
        // one piece, without its contents.
        if (!child->isHidden() && !child->isWindow() &&
            std::find(placed.begin(), placed.end(), child) == placed.end())
            placed.push_back(child);
    }
    // Where a widget shows in the window: the part its parents do not clip (a scrolled-away part).
    const auto inWindow = [&window](const QWidget* widget) {
        // Starts with the widget's rectangle in window coordinates and cuts it by each parent on
        // the way up. A row at y 500 in a scroll area that shows y 0 to 400 ends as an empty
        // rectangle. The loop stops before the window itself, so its own edges do not clip.
        QRect shown(widget->mapTo(&window, QPoint(0, 0)), widget->size());
        for (const QWidget* parent = widget->parentWidget(); parent && parent != &window;
             parent = parent->parentWidget())
            shown &= QRect(parent->mapTo(&window, QPoint(0, 0)), parent->size());
        return shown;
    };

    // A widget's text needs more room than it has, across (width) or down (height).
    const auto tooSmall = [&problems](const QWidget* widget, int needed, int has, const char* across) {
        // An exact fit passes; one pixel too few is reported with both numbers, so the message
        // tells how much room is missing.
        if (needed > has)
            problems.push_back(QStringLiteral("%1 needs %2 px%3, has %4")
                                   .arg(describe(widget))
                                   .arg(needed)
                                   .arg(QString::fromLatin1(across))
                                   .arg(has)
                                   .toStdString());
    };
    for (QWidget* widget : placed) {
        // A truncating label is meant to cut its text (a long name), except where the window says it must
        // show whole (a sheet's own status message).
        const bool elides = qobject_cast<TruncatingLabel*>(widget) && !mustShowWhole.contains(widget);
        // Labels with a picture or without a text have nothing that could be cut. A truncating
        // label passes too, unless the caller listed it in mustShowWhole, in which case it is
        // measured like any other.
        if (auto* label = qobject_cast<QLabel*>(widget);
            label && !elides && !label->text().isEmpty() && label->pixmap().isNull()) {
            const QMargins margins = label->contentsMargins();
            // Wrapped text adapts to the width it gets, so only the height can be too small: the
            // label is asked how tall its lines come out at its present width.
            if (label->wordWrap()) {
                tooSmall(label, label->heightForWidth(label->width()), label->height(), " of height");
            } else {
                // The width of rich text cannot be measured this way, since its tags would count
                // as letters. Such a label is held only to the height of one line. QLabel's margin
                // lies on both sides, hence the factor of two.
                if (!Qt::mightBeRichText(label->text()))
                    tooSmall(label,
                             label->fontMetrics().horizontalAdvance(label->text()) + 2 * label->margin() +
                                 margins.left() + margins.right(),
                             label->width(), "");
                // A line squeezed below its font's height loses the bottom of its letters.
                tooSmall(label, label->fontMetrics().height() + margins.top() + margins.bottom(),
                         label->height(), " of height");
            }
        }
        // The size hint includes the button's frame and icon, so it is a stricter measure than the
        // width of the text alone.
        if (auto* button = qobject_cast<QAbstractButton*>(widget); button && !button->text().isEmpty())
            tooSmall(button, button->sizeHint().width(), button->width(), "");
        // A field or a pop-up squeezed below its height cuts its text.
        if (fields && (qobject_cast<QLineEdit*>(widget) || qobject_cast<QComboBox*>(widget) ||
                       qobject_cast<QAbstractSpinBox*>(widget)))
            tooSmall(widget, widget->minimumSizeHint().height(), widget->height(), " of height");
    }
    // Every field a screen reader reaches has a name: its own, or its label's.
    if (fields) {
        // Searches the whole window instead of the placed list, so fields inside containers that
        // collectWidget does not enter are found too. Fields on a page that is not showing are
        // skipped, and so is the line edit inside an editable pop-up, whose name is the pop-up's.
        for (QWidget* widget : window.findChildren<QWidget*>()) {
            if (!widget->isVisibleTo(&window) || qobject_cast<QComboBox*>(widget->parentWidget()) ||
                !(qobject_cast<QLineEdit*>(widget) || qobject_cast<QComboBox*>(widget) ||
                  qobject_cast<QAbstractSpinBox*>(widget) || qobject_cast<QPlainTextEdit*>(widget) ||
                  qobject_cast<QTextEdit*>(widget)))
                continue;
            // A field for which Qt offers no accessible interface is as silent as one with an
            // empty name, so both are reported. Spaces alone do not count as a name.
            QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
            if (!accessible || accessible->text(QAccessible::Name).trimmed().isEmpty())
                problems.push_back(
                    (describe(widget) + QStringLiteral(" has no accessible name")).toStdString());
        }
    }

    // Each pair is looked at once, as the second index starts after the first. The cost grows with
    // the square of the number of widgets, which is small for one window.
    for (size_t first = 0; first < placed.size(); ++first) {
        for (size_t second = first + 1; second < placed.size(); ++second) {
            QWidget* one = placed[first];
            QWidget* other = placed[second];
            // A container always covers its own contents, so such pairs are no overlap.
            if (one->isAncestorOf(other) || other->isAncestorOf(one))
                continue;
            const QRect overlap = inWindow(one).intersected(inWindow(other));
            // The clipped rectangles are compared, so a part that is scrolled out of view cannot
            // collide with what lies below the scroll area. An overlap of a single pixel in either
            // direction is let pass: frames that share an edge are not a fault.
            if (overlap.width() > 1 && overlap.height() > 1)
                problems.push_back((describe(one) + QStringLiteral(" overlaps ") + describe(other) +
                                    QStringLiteral(" at %1,%2 %3x%4")
                                        .arg(overlap.x())
                                        .arg(overlap.y())
                                        .arg(overlap.width())
                                        .arg(overlap.height()))
                                       .toStdString());
        }
    }

    // Bands of the window's height that no widget covers, beyond the margins and spacings of a layout.
    constexpr int widestGap = 36;
    // The vertical extent of each widget, with an exclusive end: QRect::bottom() is the last row
    // inside the rectangle, hence the one added to it. A fully clipped widget comes out as 0 to 0
    // and fills nothing.
    std::vector<std::pair<int, int>> covered;
    for (QWidget* widget : placed) {
        const QRect rect = inWindow(widget);
        covered.emplace_back(rect.top(), rect.bottom() + 1);
    }
    // Sorted by their top, the extents can be swept once from the top of the window to its bottom.
    std::sort(covered.begin(), covered.end());
    int reached = 0;
    for (const auto& [top, bottom] : covered) {
        // For extents of 10 to 40, 30 to 60 and 120 to 150 the sweep has reached 60 when it meets
        // 120. The gap is 60 pixels, above the 36 allowed, so the band from 60 to 120 is reported.
        if (top - reached > widestGap)
            problems.push_back(
                QStringLiteral("empty band from y %1 to %2").arg(reached).arg(top).toStdString());
        // The maximum matters because a short widget may start after a tall one: after 0 to 300,
        // an extent of 10 to 40 must not move the mark back to 40.
        reached = std::max(reached, bottom);
    }
    // A column on the left that nothing fills (room for an icon that is not there).
    int left = window.width();
    // Clipped widgets have to be skipped here: their empty rectangle lies at x 0 and would hide a
    // real gap on the left. With nothing placed at all, left keeps the window's width and the
    // whole window is reported.
    for (QWidget* widget : placed) {
        if (const QRect rect = inWindow(widget); !rect.isEmpty())
            left = std::min(left, rect.left());
    }
    if (left > widestGap)
        problems.push_back(QStringLiteral("empty band from x 0 to %1").arg(left).toStdString());
    // The sweep only compares with the top of a following widget, so the space after the last one
    // needs a check of its own.
    if (window.height() - reached > widestGap)
        problems.push_back(QStringLiteral("empty band from y %1 to the bottom (%2)")
                               .arg(reached)
                               .arg(window.height())
                               .toStdString());
    return problems;
}

// SetUp builds one repository in which nearly everything has a long name, and the lookup helpers
// hand its branches, tag and stash to the rows of the table test. A row answers with an Opened,
// made by sheet(), present() or window() or by hand, which tells the test's loop what to measure
// and keeps it alive meanwhile.
class SheetLayoutTest : public tarn::test::LoadedRepositoryTest {
protected:
    // The order matters: the git commands come first and open() last, so that the controller reads
    // the finished repository. A row that changes something through git afterwards has to call
    // reload() for the sheets to know of it.
    void SetUp() override {
        LoadedRepositoryTest::SetUp();
        // Controls are named as the running application names them when they show (from a buddy label or a
        // placeholder), so that the table checks the names a screen reader gets.
        AccessibleNames::install();
        // The interactive rebase talks to tarn_ri through a socket in the runtime folder.
        savedRuntime_ = qgetenv("XDG_RUNTIME_DIR");
        // The folder lies under the test's own root and is open to its owner alone, as a runtime
        // folder has to be. The variable applies to the whole process, so TearDown puts the former
        // value back.
        std::filesystem::create_directories(path("runtime"));
        std::filesystem::permissions(path("runtime"), std::filesystem::perms::owner_all);
        qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(path("runtime")));
        repo_ = init_repository("repo");
        git(repo_, {"config", "user.name", "Ada Author"});
        git(repo_, {"config", "user.email", "ada@example.com"});
        // base_ is the commit from which main and the long branch part; rows use it to reset to,
        // to rebase onto and as the start of the review's range.
        base_ = trimmed(commit_file(repo_, "README.md", "hello\n", "first"));
        // main tracks origin/main and gets ahead of it, for the sidebar's counts.
        git(root(), {"init", "--bare", "-q", "remote.git"});
        // A bare repository in the same root plays the remote, so pushing to it needs no network.
        git(repo_, {"remote", "add", "origin", path("remote.git")});
        // Pushed while main has a single commit. The commit made on main further down is not
        // pushed, which leaves main exactly one ahead of its upstream.
        git(repo_, {"push", "-q", "-u", "origin", "main"});
        // Branches off before main moves on and changes the same line of README.md. That is what
        // makes the two conflict, for the merge row at the end of the table. topic_ is the
        // branch's only commit after base_.
        git(repo_, {"checkout", "-q", "-b", longBranch});
        topic_ = trimmed(commit_file(repo_, "README.md", "hello from the feature\n",
                                     "Show the whole name of a branch in every sheet, however long it is"));
        git(repo_, {"checkout", "-q", "main"});
        // Merging the feature conflicts.
        commit_file(repo_, "README.md", "hello from main\n", "main moves");
        git(repo_, {"branch", "release/2026-spring-maintenance-with-a-long-name"});
        // A commit whose files have a short name and a long one, for the commit's details.
        git(repo_, {"checkout", "-q", "-b", "docs"});
        // Together with README.md this makes a commit of exactly two files, the number that the
        // CommitDetails row counts.
        write_file("repo/docs/reference/configuration/every-setting-of-the-repository-window.md", "x\n");
        write_file("repo/README.md", "hello from the docs\n");
        git(repo_, {"add", "-A"});
        git(repo_, {"commit", "-q", "-m", "Document every setting"});
        files_ = trimmed(git(repo_, {"rev-parse", "HEAD"}));
        git(repo_, {"checkout", "-q", "main"});
        // A remote branch, an annotated tag, a stash and a linked worktree, each with a long name.
        git(repo_, {"push", "-q", "origin", longBranch});
        git(repo_, {"tag", "-a", "-m", "The spring release with every fix of the winter", longTag});
        // A stash needs a change to hold. Pushing it also returns README.md to its committed
        // state, so the tree is clean for the rows that expect it so.
        write_file("repo/README.md", "work in progress\n");
        git(repo_,
            {"stash", "push", "-q", "-m", "Work in progress on the settings page of the repository window"});
        git(repo_, {"worktree", "add", "-q", "-b", "hotfix/login-page-of-the-self-hosted-service",
                    path("worktrees/hotfix-for-the-login-page-of-the-self-hosted-service")});
        // One fixed window size for all rows, so that a sheet on the tab is given the same room in
        // every run.
        window_.window.resize(1200, 800);
        tab_ = window_.addTab(QStringLiteral("repo"));
        // The window has to be on the screen before a row opens a sheet: the loop waits for the
        // sheet to be visible, which a child of a hidden window never is.
        window_.window.show();
        open(repo_);
    }

    void TearDown() override {
        // The ErrorWindow row installs the application's provider for the whole process; without
        // this it would outlast the test.
        ErrorSheetProvider::setShared(nullptr);
        LoadedRepositoryTest::TearDown();
        // Restored after the base has taken the repository down, so that whatever still ran during
        // the teardown saw the test's folder.
        qputenv("XDG_RUNTIME_DIR", savedRuntime_);
    }

    // Looks the branch up in the data the controller holds at the moment of the call. After a
    // reload() a row therefore gets the branch as it is now, not as it was when the table was
    // built.
    std::shared_ptr<const LocalBranch> localBranch(const char* name) {
        return tarn::test::localBranchNamed(*controller_->repositoryData(), QString::fromUtf8(name));
    }
    // Dereferences the parse result unchecked, so it must be given a full hash without a line end;
    // the fixture's members are trimmed for this reason.
    Sha sha(const std::string& hex) { return *Sha::fromHexString(QString::fromStdString(hex)); }
    static std::string trimmed(std::string text) {
        // Takes off all newlines at the end, as git ends its output with one. An empty text stays
        // empty.
        while (!text.empty() && text.back() == '\n')
            text.pop_back();
        return text;
    }

    // What a row opened: the widget to look at, and what keeps it alive.
    struct Opened {
        // A shared_ptr<void> still destroys the object as the type it was created with, so a row
        // can hand over a window, a controller or a pair of things that must live together.
        std::shared_ptr<void> owner;
        // Not owning; valid as long as owner is. A row that could not open its window leaves null
        // here, which the loop turns into a failure under the row's name.
        QWidget* widget = nullptr;
        // Labels that must show their text whole although they could cut it.
        QList<QWidget*> mustShowWhole;
        // Checks of what the row shows beyond the layout of its widgets.
        std::function<void()> check;
        // The sheet's title and description: shown only with a text, else they keep an empty line.
        QList<QPointer<QLabel>> texts;
        // The sheet, when the row opened one on the tab: Return and Enter must reach its default button.
        TarnSheetController* sheet = nullptr;
        // What the user changes once the sheet is up, which shows more of it; the layout must be right
        // again afterwards. afterwards puts the repository back.
        std::function<void()> change;
        // Runs after the sheet has been canceled and is gone, so it may touch the files the sheet
        // was working on.
        std::function<void()> afterwards;
    };
    // statusWhole: the sheet's status is a message of its own (no name in it) and must not be cut.
    template <typename Sheet>
    static Opened sheet(std::shared_ptr<Sheet> controller, bool statusWhole = false) {
        // A command that refused to open its sheet gives null. That is passed on as a null widget
        // instead of being dereferenced, and the test's loop reports it.
        QWidget* window = controller ? controller->window() : nullptr;
        QList<QWidget*> status;
        if (statusWhole && controller && controller->statusLabel)
            status.push_back(controller->statusLabel);
        QList<QPointer<QLabel>> texts;
        if (controller)
            texts = {controller->messageLabel, controller->informativeLabel};
        // Taken before the controller is moved into owner, after which the local pointer is empty.
        TarnSheetController* shown = controller.get();
        // The fields are filled by position, so a new member of Opened belongs at the end, or this
        // line and the rows that list values have to change with it.
        return {std::move(controller), window, status, {}, texts, shown};
    }

    // Presents a sheet made here (not by a command) on the tab.
    template <typename Sheet> Opened present(std::shared_ptr<Sheet> controller, bool statusWhole = false) {
        // A tab that refuses the sheet is noted here, but the row goes on and then fails in the
        // loop as well, because its widget does not become visible.
        EXPECT_TRUE(tab_->showSheet(controller));
        return sheet(std::move(controller), statusWhole);
    }
    // A window made here: shown at the size it opens with.
    static Opened window(std::shared_ptr<QWidget> window) {
        // For windows that stand alone: nothing goes on the tab, so the loop neither presses keys
        // nor cancels anything for them.
        window->show();
        QWidget* widget = window.get();
        return {std::move(window), widget, {}, {}};
    }
    // Takes the name as remote and branch, such as origin/main, and adds the prefix. The cast
    // yields null for a reference of another kind.
    std::shared_ptr<const RemoteBranch> remoteBranch(const char* name) {
        return std::dynamic_pointer_cast<const RemoteBranch>(tarn::test::referenceNamed(
            *controller_->repositoryData(), QStringLiteral("refs/remotes/") + QString::fromUtf8(name)));
    }
    // origin's copy of the long branch.
    std::shared_ptr<const RemoteBranch> longRemoteBranch() {
        // The joined string is a temporary, which lives until the call has returned; the callee
        // must not keep the pointer.
        return remoteBranch((std::string("origin/") + longBranch).c_str());
    }
    std::shared_ptr<const Tag> tag() {
        return std::dynamic_pointer_cast<const Tag>(tarn::test::referenceNamed(
            *controller_->repositoryData(), QStringLiteral("refs/tags/") + QString::fromUtf8(longTag)));
    }
    Remote origin() { return controller_->repositoryData()->remotes()->items().at(0); }
    // The first entry, and the only one until the LeanBranchingFinishSheet row stashes again. The
    // rows that use it stand before that one.
    std::shared_ptr<const StashRevision> stash() {
        return controller_->repositoryData()->stashes()->items().at(0);
    }

    // Return and the keypad's Enter, from where the focus is in the sheet, press its default button (held
    // off for the check, so that nothing runs).
    void expectKeysPressTheDefaultButton(TarnSheetController& sheet) {
        // The button shown as the default, else Submit, else Cancel.
        QPushButton* button = sheet.hasSubmitButton() && sheet.submitButton().isVisible()
                                  ? &sheet.submitButton()
                                  : sheet.cancelButton.data();
        // A sheet may make another button its default, for instance Cancel when the main action is
        // destructive, so a visible button marked as default overrides the choice made above.
        for (QPushButton* candidate : sheet.window()->findChildren<QPushButton*>())
            if (candidate->isDefault() && candidate->isVisible())
                button = candidate;
        ASSERT_NE(button, nullptr) << "no default button";
        ASSERT_TRUE(button->isVisible());
        window_.window.activateWindow();
        // Key events go to the focus widget of the active window. Until the window system has made
        // the window active there may be no focus to send them to.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window_.window));
        QWidget* focus = QApplication::focusWidget();
        // Focus left on the tab behind the sheet would send Return to the wrong place, so this is
        // a fault of the sheet itself. The assertion ends this check only; the table goes on with
        // the next step.
        ASSERT_TRUE(focus && sheet.window()->isAncestorOf(focus))
            << "the focus is not in the sheet: " << (focus ? describe(focus).toStdString() : "none");
        // A control that takes Return itself (a text view's new line, a filter field's choice) keeps it.
        QKeyEvent claim(QEvent::ShortcutOverride, Qt::Key_Return, Qt::NoModifier);
        // Qt creates key events as accepted. Ignoring it first makes the answer readable: accepted
        // afterwards means that the focused control claimed the key.
        claim.ignore();
        QApplication::sendEvent(focus, &claim);
        if (claim.isAccepted())
            return;
        // The default button may be disabled because a required field is still empty. It is
        // enabled for the check, since a disabled button could not show whether the key reaches
        // it, and gets its former state back at the end.
        const bool wasEnabled = button->isEnabled();
        button->setEnabled(true);
        {
            // Keeps the button from emitting clicked, so the sheet's action does not run, while
            // the button still goes down and can be observed. The inner block makes sure the
            // signals return only after both presses are over.
            const QSignalBlocker blocker(button);
            // Two different keys for Qt: the main one sends Key_Return, the one on the number pad
            // Key_Enter with the keypad modifier. A handler that knows only the first passes the
            // first round and fails the second.
            for (const auto& [key, modifiers] :
                 {std::pair{Qt::Key_Return, Qt::KeyboardModifiers(Qt::NoModifier)},
                  std::pair{Qt::Key_Enter, Qt::KeyboardModifiers(Qt::KeypadModifier)}}) {
                QTest::keyClick(focus, key, modifiers);
                EXPECT_TRUE(button->isDown()) << describe(button).toStdString() << " not pressed by key "
                                              << key << " from " << describe(focus).toStdString();
                // A press by key lasts a moment before the button comes up again. Without waiting,
                // the second key would find it still down from the first and pass without having
                // done anything.
                EXPECT_TRUE(waitUntil([&] { return !button->isDown(); }));
            }
        }
        button->setEnabled(wasEnabled);
    }

    QByteArray savedRuntime_;
    // The repository's folder and three commits: base_ is the first one, topic_ the tip of the
    // long branch, and files_ the docs commit with its two files.
    std::string repo_, base_, topic_, files_;
    // Declared before tab_ and so destroyed after it: the tab goes while the window that shows it
    // still exists.
    tarn::test::TestWindow window_;
    std::unique_ptr<tarn::test::PlainTab> tab_;
};

} // namespace

// A single test over one repository. The rows run from top to bottom, and many build on the state
// that earlier ones left: changed files, the branch checked out, git flow's configuration. A new
// row must leave the repository as the following ones expect it, and moving a row means checking
// both its old and its new neighbours.
TEST_F(SheetLayoutTest, EverySheetAndWindowFitsItsContent) {
    struct Row {
        const char* name;
        // Called only when the loop reaches the row, so the git commands inside run in table order
        // and not while the table is built.
        std::function<Opened()> open;
    };
    const Row rows[] = {
        {"MergeSheet",
         [&] {
             // The status here is a sentence of the sheet's own, so the true at the end asks for
             // it to be shown uncut although its label could shorten it.
             return sheet(Merge::shared().execute(*controller_, tab_.get(), localBranch(longBranch),
                                                  localBranch("main")),
                          true);
         }},
        {"RebaseSheet",
         [&] {
             return sheet(Rebase::shared().execute(*controller_, tab_.get(), localBranch(longBranch),
                                                   localBranch("main")),
                          true);
         }},
        {"CherryPickSheet",
         [&] { return sheet(CherryPick::shared().execute(*controller_, tab_.get(), {sha(topic_)})); }},
        {"RevertSheet",
         [&] { return sheet(Revert::shared().execute(*controller_, tab_.get(), sha(topic_))); }},
        {"ResetBranchSheet",
         [&] {
             auto reset = ResetBranch::shared().execute(*controller_, tab_.get(), sha(base_));
             Opened opened = sheet(reset);
             // Hard with local changes: the warning of what it discards shows under the rows.
             opened.change = [this, reset] {
                 // A hard reset discards something only when the working tree differs from the
                 // commit; with a clean tree the warning would have no reason to appear.
                 write_file("repo/README.md", "changed before the reset\n");
                 ASSERT_TRUE(reset && reset->resetTypePopUpButton);
                 reset->resetTypePopUpButton->setCurrentIndex(2);
                 ASSERT_TRUE(reset->discardedChangesLabel && reset->discardedChangesLabel->isVisible());
             };
             // Takes the edit back after the sheet is gone, so the rows that follow start from a
             // clean README.md.
             opened.afterwards = [this] { git(repo_, {"checkout", "-q", "--", "README.md"}); };
             return opened;
         }},
        {"DeleteBranchSheet",
         [&] {
             return sheet(BranchReferenceSheetCommands::showRemoveLocalBranchSheet(
                 *controller_, tab_.get(), {localBranch(longBranch)}));
         }},
        {"RenameBranchSheet",
         [&] {
             return sheet(BranchReferenceSheetCommands::showRenameLocalBranchSheet(*controller_, tab_.get(),
                                                                                   localBranch(longBranch)));
         }},
        {"CreateBranchSheet",
         [&] {
             return sheet(CreateBranch::shared().execute(*controller_, tab_.get(), localBranch(longBranch)));
         }},
        {"CreateTagSheet",
         [&] {
             return sheet(BranchReferenceSheetCommands::showCreateTagSheet(
                 *controller_, tab_.get(), localBranch(longBranch), &defaults()));
         }},
        {"CommitDetails",
         [&] {
             // The remembered tab decides which page the pane opens with. Setting it makes the
             // summary, with its list of files, the page that is measured.
             byKey(defaults()).set("revisionDetailsActiveTab", 0);
             // The pane asks its surroundings for data through these callbacks. Here they lead to
             // the fixture's controller, which outlives the row.
             auto host = std::make_shared<RevisionDetailsHost>();
             host->repositoryData = [this] { return controller_->repositoryData(); };
             host->commitStore = [this] { return controller_->commitStore(); };
             host->jobQueue = [this] { return controller_->jobQueue(); };
             host->setRevisionDetailsCollapsed = [](bool) {};
             auto pane = std::make_shared<RevisionDetailsController>(
                 *host, RevisionDetailsControllerMode::mainWindow, nullptr, &defaults(), &center_);
             pane->view()->resize(900, 640);
             pane->view()->show();
             pane->show(controller_->gitModule(), std::make_shared<RevisionDiffTarget::Revision>(sha(files_)),
                        std::nullopt);
             // Both halves are needed: having no job is also true before loading begins, and
             // details alone could be there while a job is still at work.
             EXPECT_TRUE(waitUntil([&] {
                 QCoreApplication::processEvents();
                 return !pane->loadFullRevisionDetailsJob() && pane->fullRevisionDetails();
             }));
             QWidget* view = pane->view();
             Opened opened{
                 std::make_shared<std::pair<decltype(host), decltype(pane)>>(host, pane), view, {}, {}};
             // A name the row has room for shows whole; only a longer one is cut.
             opened.check = [&summary = pane->summaryTab()] {
                 RevisionChangedFilesOutlineView* outline = summary.changedFiles()->outlineView();
                 ASSERT_NE(outline, nullptr);
                 {
                     ASSERT_EQ(outline->changedFiles().size(), 2u);
                     for (int header = 0; header < static_cast<int>(outline->changedFiles().size());
                          ++header) {
                         const QString title = outline->changedFiles()[static_cast<size_t>(header)].title();
                         // Text widths are fractional, so the need is rounded up: 120.3 pixels
                         // take 121. Comparing with the plain value could pass a name that loses
                         // part of its last letter.
                         const int needed = static_cast<int>(
                             std::ceil(QFontMetricsF(outline->font()).horizontalAdvance(title)));
                         // Names wider than the available room are left out of the comparison,
                         // because those are meant to be shortened. The long path of the docs
                         // commit is there to bring that case about.
                         if (needed <= outline->nameAvailableWidth())
                             EXPECT_GE(outline->nameRect(header).width(), needed) << title.toStdString();
                     }
                 }
             };
             return opened;
         }},
        {"InteractiveRebaseSheet",
         [&] {
             // On the branch it rebases, so that the sheet opens at once (another branch is checked out
             // first by a job, and the sheet comes later).
             git(repo_, {"checkout", "-q", longBranch});
             reload();
             // base_ is the parent of the branch's only commit, so the list to rebase has exactly
             // one row, for which the wait below looks.
             auto sheet = RebaseInteractiveCommands::showInteractiveRebase(
                 *controller_, tab_.get(), *localBranch(longBranch),
                 std::make_shared<SymbolicReference>(QString::fromStdString(base_), QStringLiteral("first")),
                 RebaseInteractiveAction::SelectFirst{});
             if (sheet) {
                 EXPECT_TRUE(waitUntil([&] { return sheet->todoTableView->rowCount() == 1; },
                                       std::chrono::minutes(2)));
                 // The selected commit's details arrive from a job; the sheet is judged with them in place.
                 RevisionDetailsController* details = sheet->revisionDetailsController();
                 EXPECT_TRUE(waitUntil([&] {
                     QCoreApplication::processEvents();
                     return !details->loadFullRevisionDetailsJob() && details->fullRevisionDetails();
                 }));
             }
             // Qualified because the local variable named sheet hides the helper of the same name.
             Opened opened = SheetLayoutTest::sheet(sheet);
             // The selected commit's details lie under the list, with room of their own.
             opened.check = [sheet] {
                 ASSERT_TRUE(sheet->contentSplitView());
                 QWidget* details = sheet->revisionDetailsController()->view();
                 QWidget* table = sheet->todoTableView;
                 // The list and the details have different parents, so their positions can be
                 // compared only after both are mapped to the sheet's window.
                 const QRect tableRect(table->mapTo(sheet->window(), QPoint(0, 0)), table->size());
                 const QRect detailsRect(details->mapTo(sheet->window(), QPoint(0, 0)), details->size());
                 EXPECT_TRUE(details->isVisible());
                 EXPECT_GE(detailsRect.top(), tableRect.bottom());
                 EXPECT_GE(details->height(), details->minimumHeight());
                 // Gives the line above its meaning: with a minimum near zero, details squeezed to
                 // nothing would still pass it.
                 EXPECT_GE(details->minimumHeight(), 100);
             };
             return opened;
         }},
        {"LocalChanges",
         [&] {
             // One file for each list: this one is staged, the two below are not. The long path is
             // there to try the width of a row.
             write_file("repo/staged-notes.txt", "staged\n");
             git(repo_, {"add", "staged-notes.txt"});
             write_file("repo/src/components/sidebar/RepositorySidebarBranchRowBadge.cpp", "unstaged\n");
             write_file("repo/README.md", "changed\n");
             auto stage = std::make_shared<StageFileViewController>(&defaults());
             // Reads git's status directly and hands it to the view, so the row does not depend on
             // the controller having noticed the new files.
             auto read =
                 GetChangedFilesGitCommand{}.execute(*controller_->gitModule(), {}, false, false, nullptr);
             EXPECT_TRUE(read.has_value());
             if (read.has_value())
                 stage->updateFileLists((*read)->unstaged, (*read)->staged);
             QWidget* view = stage->view();
             view->resize(420, 640);
             view->show();
             Opened opened{stage, view, {}, {}};
             opened.check = [view] {
                 for (const auto& [name, text] :
                      {std::pair{"unstagedFileListViewHeading", "Unstaged Changes"},
                       std::pair{"stagedFileListViewHeading", "Staged Changes"}}) {
                     // Looked up by object name, so the headings are found wherever the view
                     // places them, and a missing one is told apart from one with the wrong text.
                     auto* heading = view->findChild<QLabel*>(QString::fromLatin1(name));
                     ASSERT_NE(heading, nullptr) << name;
                     EXPECT_EQ(heading->text(), QString::fromLatin1(text));
                     EXPECT_TRUE(heading->isVisible()) << name;
                 }
             };
             return opened;
         }},
        {"SidebarUnderSheet",
         [&] {
             auto sidebar = std::make_shared<SidebarController>(&defaults());
             sidebar->repositoryController = controller_;
             sidebar->update(controller_->repositoryData());
             // The sidebar has to be a part of the tab's page. Only then does the sheet that opens
             // over the tab disable it, which is the state this row is about.
             tab_->page()->layout()->addWidget(sidebar->view());
             sidebar->view()->resize(300, 500);
             // A sheet over the tab disables what lies behind it, the sidebar with the rest.
             auto sheet = CreateBranch::shared().execute(*controller_, tab_.get(), localBranch("main"));
             EXPECT_TRUE(waitUntil([&] { return !sidebar->view()->isEnabled(); }));
             QCoreApplication::processEvents();
             // Holding the sheet as well keeps it up while the sidebar is examined. Without it the
             // sidebar could become enabled again, and the check would prove nothing.
             Opened opened{std::make_shared<std::pair<decltype(sidebar), decltype(sheet)>>(sidebar, sheet),
                           sidebar->view(),
                           {},
                           {}};
             // main is one commit ahead of origin/main: the count keeps the enabled text colour.
             opened.check = [sidebar] {
                 const SidebarItemPtr main = sidebar->model().item(sidebarGroupTitle(SidebarGroup::branches) +
                                                                   QStringLiteral(" > main"));
                 ASSERT_TRUE(main);
                 InputEventHandlerOutlineView& outline = *sidebar->outlineView();
                 const QRect row = outline.visualRect(sidebar->model().index(main.get()));
                 ASSERT_FALSE(row.isEmpty());
                 const QImage image = outline.viewport()->grab().toImage();
                 // The count is drawn at the right end of the row, so only the last 60 pixels are
                 // searched. The branch's name further left would otherwise supply the dark
                 // pixels.
                 const QRect badge(row.right() - 60, row.top(), 60, row.height());
                 // Starting from white, the search ends with the darkest pixel of the area, which
                 // is the core of a digit's stroke. The smoothed edges around it are lighter and
                 // do not matter.
                 QColor darkest = Qt::white;
                 for (int y = badge.top(); y <= badge.bottom(); ++y) {
                     for (int x = badge.left(); x <= badge.right(); ++x) {
                         // On a scaled display the picture has more pixels than the viewport has
                         // units. With a viewport 300 wide and a picture 600 wide, x 250 is read
                         // at 500.
                         const QColor pixel =
                             image.pixelColor(x * image.width() / outline.viewport()->width(),
                                              y * image.height() / outline.viewport()->height());
                         if (pixel.lightness() < darkest.lightness())
                             darkest = pixel;
                     }
                 }
                 const QPalette& palette = outline.palette();
                 const int enabled = palette.color(QPalette::Active, QPalette::Text).lightness();
                 const int disabled = palette.color(QPalette::Disabled, QPalette::Text).lightness();
                 // The comparison below can decide only if the two text colours are clearly apart
                 // and the enabled one is the darker. A theme without that difference stops the
                 // check here.
                 ASSERT_GT(disabled - enabled, 40);
                 // The pixel has to be nearer to the enabled colour. With lightness 0 for enabled,
                 // 120 for disabled and 20 for the pixel, the distances are 20 and 100, and the
                 // count passes.
                 EXPECT_LT(std::abs(darkest.lightness() - enabled), std::abs(darkest.lightness() - disabled))
                     << "darkest " << darkest.name().toStdString();
             };
             return opened;
         }},
        {"ActivityManager",
         [&] {
             auto status = std::make_shared<RepositoryStatusView>();
             status->resize(300, 40);
             controller_->jobQueue()->zombieDelaySeconds = 0;
             for (const char* name : {"Pull 'origin/main' into 'main'", "Checkout 'release/2026-spring'",
                                      "Delete branch 'feature/PROJ-4521'"}) {
                 controller_->jobQueue()->schedule(Job::create(
                     QString::fromUtf8(name), Job::Flags{Job::Flags::logged}, [](JobMonitor& monitor) {
                         monitor.appendOutput(QStringLiteral("remote: Enumerating objects: 1234, done. "
                                                             "remote: Counting objects: 100% (1234/1234), "
                                                             "done. remote: Compressing objects: 100% "
                                                             "(321/321), done. A long line of git output "
                                                             "that reads without scrolling sideways.\n"));
                     }));
             }
             // The jobs must be over before the view is given the queue, so that the window shows
             // finished entries with their output and looks the same in each run.
             waitForIdle();
             status->setJobQueue(controller_->jobQueue());
             status->show();
             status->showActivityManager();
             ActivityManagerController* manager = status->activityManagerController();
             // Without a controller the widget stays null, and the loop reports that the window
             // did not open.
             return Opened{status, manager ? manager->window() : nullptr, {}};
         }},
        {"WelcomeWindow",
         [&] {
             WelcomeWindowController::Hooks hooks;
             auto welcome = std::make_shared<WelcomeWindowController>(std::move(hooks));
             welcome->userNameTextField->setText(QStringLiteral("Ada Author"));
             welcome->emailTextField->setText(QStringLiteral("ada.author@example.com"));
             welcome->setSourceDirectory(QString::fromStdString(path("")));
             welcome->show();
             Opened opened{welcome, welcome.get(), {}};
             // The buttons follow the form: the window opens as tall as its content.
             opened.check = [welcome] {
                 const QWidget* field = welcome->sourceDirsPathControl;
                 // The field's bottom edge is mapped into the window because the field lies inside
                 // the form's own containers. At most 20 pixels may then follow before the button.
                 const int fieldBottom = field->mapTo(welcome.get(), QPoint(0, field->height())).y();
                 EXPECT_LE(welcome->finishButton->y() - fieldBottom, 20);
             };
             return opened;
         }},
        {"CheckoutBranchSheet",
         [&] {
             // The working tree has changes, so switching asks what to do with them.
             write_file("repo/README.md", "changed before the checkout\n");
             // The edit was made behind the controller's back; the reload lets it see the change
             // that the sheet is to ask about.
             reload();
             return sheet(
                 CheckoutBranch::shared().execute(*controller_, tab_.get(), localBranch(longBranch)));
         }},
        {"CheckoutRevisionSheet",
         [&] {
             return sheet(
                 showCheckoutRevisionSheet(*controller_, tab_.get(), localBranch(longBranch), sha(topic_)));
         }},
        {"TrackRemoteBranchSheet",
         [&] {
             // The interactive rebase, canceled, left the branch checked out.
             git(repo_, {"checkout", "-q", "-f", "main"});
             git(repo_, {"branch", "-q", "-D", longBranch});
             reload();
             auto opened =
                 sheet(TrackRemoteBranch::shared().execute(*controller_, tab_.get(), longRemoteBranch()));
             return opened;
         }},
        {"CheckoutAndSyncSheet",
         [&] {
             // The branch was deleted for the row before. It comes back at the same commit, now
             // with the upstream that syncing needs, and the rows below use it again.
             git(repo_, {"branch", "-q", longBranch, topic_});
             git(repo_, {"branch", "-q", "--set-upstream-to", (std::string("origin/") + longBranch).c_str(),
                         longBranch});
             reload();
             return sheet(RemoteSheetCommands::showCheckoutAndSyncSheet(
                 *controller_, tab_.get(), localBranch(longBranch), longRemoteBranch()));
         }},
        {"CheckoutBranchAsWorktreeSheet",
         [&] {
             return sheet(BranchReferenceSheetCommands::showCheckoutBranchAsWorktreeSheet(
                 *controller_, tab_.get(), localBranch(longBranch)));
         }},
        {"CheckoutRemoteBranchAsWorktreeSheet",
         [&] {
             return sheet(BranchReferenceSheetCommands::showCheckoutRemoteBranchAsWorktreeSheet(
                 *controller_, tab_.get(), longRemoteBranch()));
         }},
        {"RemoveTagSheet",
         [&] {
             return sheet(
                 BranchReferenceSheetCommands::showRemoveTagSheet(*controller_, tab_.get(), {tag()}));
         }},
        {"PushSheet",
         [&] {
             return sheet(RemoteSheetCommands::showPushSheet(*controller_, tab_.get(), std::nullopt,
                                                             localBranch(longBranch), &defaults()));
         }},
        {"PullSheet",
         [&] {
             return sheet(RemoteSheetCommands::showPullSheet(*controller_, tab_.get(), longRemoteBranch(),
                                                             &defaults()));
         }},
        {"FetchSheet",
         [&] {
             return sheet(
                 RemoteSheetCommands::showFetchSheet(*controller_, tab_.get(), std::nullopt, &defaults()));
         }},
        {"PushMultipleBranchesSheet",
         [&] {
             return sheet(RemoteSheetCommands::pushMultipleBranches(
                 *controller_, tab_.get(), origin(), {localBranch(longBranch), localBranch("main")}));
         }},
        {"RemoveRemoteBranchSheet",
         [&] {
             return sheet(RemoteSheetCommands::showRemoveRemoteBranchSheet(
                 *controller_, tab_.get(), {longRemoteBranch()}, {localBranch(longBranch)}));
         }},
        {"PushTagSheet",
         [&] {
             return sheet(RemoteSheetCommands::showPushTagSheet(*controller_, tab_.get(), tag(), origin()));
         }},
        {"PushMultipleTagsSheet",
         [&] {
             return sheet(RemoteSheetCommands::pushMultipleTags(*controller_, tab_.get(), origin(), {tag()}));
         }},
        {"EditRemoteSheet",
         [&] { return sheet(EditRemote::shared().execute(*controller_, tab_.get(), origin())); }},
        {"AddRemoteSheet", [&] { return sheet(EditRemote::shared().execute(*controller_, tab_.get())); }},
        {"AddCustomPushDestinationSheet",
         [&] {
             return present(std::make_shared<AddCustomPushDestinationController>(
                 QStringLiteral("origin"), QString::fromUtf8(longBranch)));
         }},
        {"CloneSheet",
         [&] {
             return present(std::make_shared<CloneController>(
                 QStringLiteral("https://git.example.com/platform-team/repository-with-a-long-name.git"),
                 QString::fromStdString(path("clones")), &defaults()));
         }},
        {"CreateStashSheet",
         [&] {
             // A stash sheet needs something to stash. The change stays in the working tree, where
             // the PartialStashSheet row picks it up as its unstaged file.
             write_file("repo/README.md", "changed for a stash\n");
             reload();
             return sheet(StashCommands::showCreateStashSheet(*controller_, tab_.get(), &defaults()));
         }},
        {"PartialStashSheet",
         [&] {
             auto read =
                 GetChangedFilesGitCommand{}.execute(*controller_->gitModule(), {}, false, false, nullptr);
             EXPECT_TRUE(read.has_value() && !(*read)->unstaged.empty());
             return sheet(
                 StashCommands::showPartialStashSheet(*controller_, tab_.get(), {(*read)->unstaged.front()}));
         }},
        {"ApplyStashSheet",
         [&] {
             return sheet(StashCommands::showApplyStashSheet(*controller_, tab_.get(), stash(), &defaults()));
         }},
        {"RemoveStashSheet",
         [&] { return sheet(StashCommands::showRemoveStashSheet(*controller_, tab_.get(), {stash()})); }},
        {"RenameStashSheet",
         [&] { return present(std::make_shared<RenameStashController>(controller_->gitModule(), stash())); }},
        {"SaveSnapshotSheet",
         [&] { return sheet(StashCommands::showSaveSnapshotSheet(*controller_, tab_.get(), &defaults())); }},
        {"CreateWorktreeSheet",
         [&] { return sheet(WorktreeCommands::showCreateWorktreeSheet(*controller_, tab_.get())); }},
        {"RemoveWorktreeSheet",
         [&] {
             return sheet(WorktreeCommands::showRemoveWorktreeSheet(
                 *controller_, tab_.get(), controller_->repositoryData()->worktrees()->items().at(0)));
         }},
        {"AddSubmoduleSheet",
         [&] {
             return sheet(WorktreeCommands::showAddSubmoduleSheet(
                 *controller_, tab_.get(),
                 QStringLiteral("https://git.example.com/platform-team/shared-components-library.git")));
         }},
        {"LfsStatusSheet", [&] { return sheet(LfsSheets::showStatus(*controller_, tab_.get())); }},
        {"LfsFetchSheet", [&] { return sheet(LfsSheets::showFetch(*controller_, tab_.get())); }},
        {"LfsPullSheet", [&] { return sheet(LfsPull::shared().execute(*controller_, tab_.get())); }},
        {"LfsTrackSheet",
         [&] {
             return sheet(LfsSheets::showTrack(*controller_, tab_.get(), QStringLiteral("assets/**/*.psd")));
         }},
        {"SaveAsPatchSheet",
         [&] {
             // A commit object made by hand: the sheet gets the hash and the long subject line,
             // and the other fields of the header keep their defaults.
             RevisionHeader header;
             header.message =
                 QStringLiteral("Show the whole name of a branch in every sheet, however long it is");
             std::vector<std::shared_ptr<const Revision>> revisions{
                 std::make_shared<Revision>(sha(topic_), OidHandle(), header)};
             return sheet(
                 PatchCommands::showSaveAsPatchSheet(*controller_, tab_.get(), revisions, &defaults()));
         }},
        {"ApplyPatchSheet",
         [&] {
             // A real patch made by git from the topic commit, with its mail header and long
             // subject, so that the sheet shows what a user's file would contain.
             const QByteArray patch =
                 QByteArray::fromStdString(git(repo_, {"format-patch", "-1", "--stdout", topic_}));
             return sheet(PatchCommands::showApplyPatchSheet(*controller_, tab_.get(), patch));
         }},
        {"AddIgnorePatternSheet",
         [&] {
             return sheet(IgnoreCommands::showAddGitIgnorePatternSheet(
                 *controller_, tab_.get(), QStringLiteral("build/generated/documentation/*.html")));
         }},
        {"AddGitignoreTemplateSheet",
         [&] { return sheet(IgnoreCommands::showAddGitignoreTemplateSheet(*controller_, tab_.get())); }},
        {"GitflowInitSheet", [&] { return sheet(GitflowInit::shared().execute(*controller_, tab_.get())); }},
        {"GitFlowStartSheet",
         [&] {
             // Sets up what git flow's own initialisation would write. It is done here and not
             // earlier, because the GitflowInitSheet row just above has to meet a repository
             // without these settings.
             git(repo_, {"branch", "-q", "develop"});
             git(repo_, {"config", "gitflow.branch.master", "main"});
             git(repo_, {"config", "gitflow.branch.develop", "develop"});
             // Writes feature/ for feature, hotfix/ for hotfix and so on. The first one also makes
             // the long branch, which starts with feature/, a git flow feature, as the
             // GitFlowFinishSheet row needs it.
             for (const char* kind : {"feature", "release", "hotfix", "support", "bugfix"})
                 git(repo_, {"config", (std::string("gitflow.prefix.") + kind).c_str(),
                             (std::string(kind) + "/").c_str()});
             git(repo_, {"config", "gitflow.prefix.versiontag", ""});
             reload();
             return sheet(GitflowStartFeature::shared().execute(*controller_, tab_.get()));
         }},
        {"GitFlowFinishSheet",
         [&] {
             return sheet(
                 GitflowFinishFeature::shared().execute(*controller_, *localBranch(longBranch), tab_.get()));
         }},
        {"LeanBranchingStartSheet",
         [&] { return sheet(LeanBranchingStart::execute(*controller_, tab_.get(), localBranch("main"))); }},
        {"LeanBranchingFinishSheet",
         [&] {
             // Finishing wants a clean working tree on the branch.
             git(repo_, {"stash", "push", "-q", "-m", "Set aside before finishing the branch"});
             git(repo_, {"checkout", "-q", longBranch});
             reload();
             auto opened = sheet(LeanBranchingFinish::execute(*controller_, tab_.get(), localBranch("main")));
             return opened;
         }},
        {"RepositorySettingsSheet",
         [&] {
             // Leaves the long branch that the row above checked out, so the settings are shown
             // for main.
             git(repo_, {"checkout", "-q", "main"});
             reload();
             return sheet(ShowRepositorySettings::showRepositorySettings(*controller_, tab_.get()));
         }},
        {"BenchmarkSheet", [&] { return sheet(ShowRepositoryBenchmark::show(*controller_, tab_.get())); }},
        {"StatisticsSheet",
         [&] {
             return sheet(ShowRepositoryOverview::showRepositoryStatistics(*controller_, tab_.get(), false));
         }},
        {"TagDetailsSheet",
         [&] { return present(std::make_shared<TagDetailsController>(controller_->gitModule(), tag())); }},
        {"ErrorWindow",
         [&] {
             // The error window as the application installs it.
             ErrorWindowController::install();
             // The provider decides which sheet appears. If it were not the application's own, the
             // cast would give null and the row would fail instead of measuring a different sheet.
             // TearDown takes the provider out again.
             auto shown = tab_->showErrorSheet(ResultError::gitUnknownError(
                 QString(),
                 QStringLiteral("error: pathspec 'docs/reference/configuration/every-setting-of-the-"
                                "repository-window.md' did not match any file(s) known to git\n"
                                "hint: run git status to see which files are tracked")));
             return sheet(std::dynamic_pointer_cast<ErrorWindowController>(shown));
         }},
        {"DestructiveAlert",
         [&] {
             return present(AlertSheetController::destructive(
                 QStringLiteral("Delete the branch '%1'?").arg(QString::fromUtf8(longBranch)),
                 QStringLiteral("The branch's commits that are on no other branch are lost."),
                 {QStringLiteral("Delete"), QStringLiteral("Cancel")}));
         }},
        {"AskPassSheet",
         [&] {
             return present(std::make_shared<AskPassController>(
                 QStringList{QStringLiteral("Password for 'https://ada.author@git.example.com': ")},
                 AskPassRequest::internetPassword(QStringLiteral("ada.author"),
                                                  QUrl(QStringLiteral("https://git.example.com")))));
         }},
        {"SshPassphraseSheet",
         [&] {
             return present(std::make_shared<SshPassphraseController>(
                 QStringLiteral("id_ed25519_work_laptop_2026"),
                 QString::fromStdString(path("home/.ssh/id_ed25519_work_laptop_2026"))));
         }},
        {"ConfigureSshKeysSheet",
         [&] { return present(std::make_shared<ConfigureSshKeysController>(&defaults())); }},
        {"GenerateSshKeySheet", [&] { return present(std::make_shared<GenerateSshKeyController>()); }},
        {"AccountsSheet", [&] { return present(std::make_shared<AccountsWindowController>()); }},
        {"AddServiceSheet", [&] { return present(std::make_shared<AddServiceWindowController>()); }},
        {"GitHubLoginSheet", [&] { return present(std::make_shared<GitHubLoginController>(nullptr)); }},
        {"BitbucketLoginSheet", [&] { return present(std::make_shared<BitbucketLoginController>(nullptr)); }},
        {"GitHubEnterpriseLoginSheet",
         [&] { return present(std::make_shared<GitHubEnterpriseLoginController>(nullptr)); }},
        {"GitLabLoginSheet",
         [&] {
             auto login = std::make_shared<GitLabLoginController>(std::nullopt, nullptr);
             Opened opened = present(login);
             // An address without TLS: the confirmation to go on shows under the fields.
             opened.change = [login] {
                 // Here setText is enough, without a textEdited signal sent by hand: the
                 // confirmation has to follow the field's content however it got there.
                 login->serverUrlTextField->setText(QStringLiteral("http://gitlab.example.com"));
                 ASSERT_TRUE(login->insecureCheckBox && login->insecureCheckBox->isVisible());
             };
             return opened;
         }},
        {"BitbucketServerLoginSheet",
         [&] { return present(std::make_shared<BitbucketServerLoginController>(nullptr)); }},
        {"GiteaLoginSheet", [&] { return present(std::make_shared<GiteaLoginController>(nullptr)); }},
        {"ConfigureWorkspacesSheet",
         [&] {
             std::vector<Workspace> named;
             // The count before each insertion completes the identifier, so the two workspaces end
             // in 0 and 1 and stay distinct.
             for (const char* name : {"Platform team: services and the shared libraries", "Home"})
                 named.push_back(Workspace{QStringLiteral("00000000-0000-0000-0000-00000000000") +
                                               QString::number(named.size()),
                                           QString::fromUtf8(name),
                                           {QString::fromStdString(repo_)},
                                           0});
             return present(std::make_shared<ConfigureWorkspacesController>(
                 named, std::nullopt, [](const std::vector<Workspace>&, const std::vector<Workspace>&) {}));
         }},
        {"EditAiRequestSheet",
         [&] {
             return present(std::make_shared<EditAiRequestController>(
                 QStringLiteral("Review the changes of ${target} and name every fault you find."),
                 QStringLiteral("Review ${target}."),
                 QStringLiteral("${target} is replaced by the commits or the branch under review.")));
         }},
        {"EditCustomMergeToolSheet",
         [&] {
             return present(std::make_shared<EditCustomMergeToolController>(
                 QStringLiteral("/opt/merge-tools/visual-three-way-merge/bin/visual-merge"),
                 QStringList{QStringLiteral("--base"), QStringLiteral("$BASE"), QStringLiteral("$LOCAL"),
                             QStringLiteral("$REMOTE"), QStringLiteral("-o"), QStringLiteral("$MERGED")},
                 true));
         }},
        {"RescanRepositoriesSheet",
         [&] {
             return present(std::make_shared<RescanRepositoriesSheetController>(
                 QStringList{QString::fromStdString(path("src/clients/")),
                             QString::fromStdString(path("work/"))},
                 [](bool) {}));
         }},
        {"RenameRepositorySheet",
         [&] {
             auto rename = std::make_shared<RenameRepositorySheet>(
                 QStringLiteral("platform-services-with-a-long-repository-name"));
             Opened opened = present(rename);
             // The name field runs under the title, as wide as the title's column.
             opened.check = [rename] {
                 ASSERT_NE(rename->nameField(), nullptr);
                 // geometry() is relative to the parent widget, so these comparisons hold only as
                 // long as the field and the title share one.
                 const QRect field = rename->nameField()->geometry();
                 const QRect title = rename->messageLabel->geometry();
                 EXPECT_EQ(field.left(), title.left());
                 EXPECT_EQ(field.right(), title.right());
                 EXPECT_GT(field.top(), title.bottom());
             };
             return opened;
         }},
        {"FeedbackSheet",
         [&] { return present(std::make_shared<FeedbackWindowController>(std::nullopt, &defaults())); }},
        {"SharedCustomCommandConfirmation",
         [&] {
             return present(std::make_shared<RunSharedCustomCommandConfirmationController>(
                 QStringLiteral("platform-services"),
                 QStringLiteral(
                     "git log --oneline --end-of-options \"$TARN_COMMAND_VALUE_1\" | head -n 20")));
         }},
        {"CustomCommandResult",
         [&] {
             GitOutput output;
             // Only the standard output is filled; the sheet is measured as it looks after a
             // command that succeeded with a single line.
             output.stdOut = QStringLiteral("Deployed 'feature/PROJ-4521' to the staging servers in 42 s.\n");
             return present(std::make_shared<CustomCommandResultController>(
                 QStringLiteral("Deploy to Staging"), QStringLiteral("Deploy to Staging"),
                 ShellStringResponse(output)));
         }},
        {"CustomCommandDialog",
         [&] {
             using UI = CustomCommandUI;
             // The dialog resolves ${repo:name} in its title through this environment, so it needs
             // the repository's git module even though no command is run.
             auto environment = std::make_shared<const CustomCommandEnvironment>(
                 controller_->gitModule(),
                 std::vector<CustomCommandEnvironment::Parameter>{CustomCommandEnvironment::DummyParameter{}},
                 QStringLiteral("git"));
             return present(std::make_shared<CustomCommandUIWindowController>(
                 QStringLiteral("Deploy"),
                 UI{QStringLiteral("Deploy ${repo:name} to a server"),
                    QStringLiteral("The branch is built and copied to the server you choose."),
                    {UI::GenericTextBox{QStringLiteral("Server name"), QStringLiteral("staging-eu-west-1"),
                                        std::nullopt},
                     UI::CheckBox{QStringLiteral("Restart the services after copying"), false,
                                  QStringLiteral("--restart"), std::nullopt}},
                    {{QStringLiteral("Deploy"), CustomCommandAction::Cancel{}},
                     {QStringLiteral("Cancel"), CustomCommandAction::Cancel{}}}},
                 environment, CustomCommandUIWindowController::Repository{},
                 [](const CustomCommandAction&, const std::shared_ptr<const CustomCommandEnvironment>&) {}));
         }},
        {"EditCustomCommandControlsSheet",
         [&] {
             using UI = CustomCommandUI;
             return present(
                 std::make_shared<EditCustomCommandUIControlsWindowController>(std::vector<UI::Control>{
                     UI::GenericTextBox{QStringLiteral("Server name"), QStringLiteral("staging-eu-west-1"),
                                        std::nullopt},
                     UI::CheckBox{QStringLiteral("Restart the services after copying"), false,
                                  QStringLiteral("--restart"), std::nullopt}}));
         }},
        {"EditCustomCommandActionSheet",
         [&] {
             const CustomCommandAction action = CustomCommandAction::Sh{
                 QStringLiteral("/bin/bash"),
                 QStringLiteral("./scripts/deploy --environment staging --branch \"$1\""), true, true};
             CustomCommand command(CustomCommand::Target::reference, std::nullopt,
                                   QStringLiteral("Deploy to Staging"), action, std::nullopt,
                                   CustomCommand::CustomCommandOS::any, false, CustomCommand::currentVersion);
             return present(std::make_shared<EditCustomCommandActionWindowController>(command, action, true));
         }},
        {"PreferencesWindow",
         [&] {
             auto repositories = std::make_shared<RepositoryManager>(std::nullopt);
             auto preferences = std::make_shared<PreferencesWindowController>(defaults(), *repositories);
             preferences->showPreferencesWindow();
             QWidget* shown = preferences->window();
             // The window works with the repository list by reference. Being the pair's first
             // member, the list is destroyed last.
             Opened opened{std::make_shared<std::pair<decltype(repositories), decltype(preferences)>>(
                               repositories, preferences),
                           shown,
                           {},
                           {}};
             // The other panes, each at the size the window takes for it.
             opened.check = [preferences] {
                 // The loop of the test measures only the pane that is open at the start, so this
                 // check goes through all of them itself and applies the same rules to each.
                 for (auto* pane : preferences->viewControllers) {
                     SCOPED_TRACE(pane->preferencesIdentifier().toStdString());
                     // The toolbar's actions carry the panes' identifiers as object names, which
                     // lets the test switch panes the way a user does, by the toolbar.
                     QAction* item =
                         preferences->toolbar()->findChild<QAction*>(pane->preferencesIdentifier());
                     ASSERT_NE(item, nullptr);
                     item->trigger();
                     // The git and integration panes read their state in the background, and the
                     // window changes its size for the new pane. Measured earlier, it would still
                     // have the size of the pane before.
                     EXPECT_TRUE(waitUntil([&] {
                         QCoreApplication::processEvents();
                         return !preferences->gitPreferencesController->isBusy() &&
                                !preferences->integrationPreferencesController->isBusy() &&
                                !preferences->isResizing();
                     }));
                     QCoreApplication::processEvents();
                     for (const std::string& problem : layoutProblems(*preferences->window(), {}, true))
                         ADD_FAILURE() << pane->preferencesIdentifier().toStdString() << ": " << problem;
                     EXPECT_FALSE(tarn::test::saveScreenshot(*preferences->window(),
                                                             QStringLiteral("LayoutPreferences-") +
                                                                 pane->preferencesIdentifier())
                                      .isEmpty());
                 }
             };
             return opened;
         }},
        {"AboutWindow", [&] { return window(std::make_shared<AboutController>()); }},
        {"LegalInfoSheet",
         [&] {
             auto about = std::make_shared<AboutController>();
             about->show();
             // The click goes to the middle of the text and not of the label, which can be wider
             // than its text; only the text answers to the mouse.
             QTest::mouseClick(about->legalReferenceLabel, Qt::LeftButton, {},
                               about->legalReferenceLabel->textRect().center());
             // Stays null if the click did not open anything, and the loop then reports the row.
             QWidget* legal = about->legalInfoController();
             return Opened{about, legal, {}, {}};
         }},
        {"BlameWindow",
         [&] {
             BlameWindowController::Input input;
             input.gitModule = controller_->gitModule();
             input.commitStore = controller_->commitStore();
             input.changedFile = std::make_shared<const ChangedFile>(
                 std::nullopt, "README.md", ChangedFile::Status::modified, ChangedFile::Status::none, false);
             BlameWindowController::Actions actions;
             actions.tabWidth = [] { return 4; };
             auto* blame = BlameWindowController::create(std::move(input), std::move(actions), &defaults());
             QWidget* shown = blame->window();
             shown->show();
             // The window is visible before its content has arrived, so the row waits for the
             // first annotated lines; an empty view would say little about the layout.
             EXPECT_TRUE(waitUntil([&] { return !blame->blameItems().empty(); }));
             return Opened{std::shared_ptr<QWidget>(shown), shown, {}, {}};
         }},
        {"FileHistoryWindow",
         [&] {
             FileHistoryWindowController::Input input;
             input.gitModule = controller_->gitModule();
             input.commitStore = controller_->commitStore();
             input.mode = FileHistoryMode::file(QStringLiteral("README.md"));
             FileHistoryWindowController::Actions actions;
             actions.tabWidth = [] { return 4; };
             auto* history =
                 FileHistoryWindowController::create(std::move(input), std::move(actions), &defaults());
             QWidget* shown = history->window();
             shown->show();
             EXPECT_TRUE(waitUntil([&] { return history->isLoaded(); }));
             // The selected commit's diff arrives from the window's own job.
             EXPECT_TRUE(waitUntil([&] {
                 // The diff view can exist while a job is still at work, so the queue must be idle
                 // as well.
                 QCoreApplication::processEvents();
                 return history->fileDiffView()->textDiffView() != nullptr &&
                        !history->jobQueue()->activeJob();
             }));
             return Opened{std::shared_ptr<QWidget>(shown), shown, {}, {}};
         }},
        {"RepositoryBrowser",
         [&] {
             auto list = std::make_shared<RepositoryManager>(std::nullopt);
             // Ends in a slash, as the folders that the RescanRepositoriesSheet row passes do.
             list->sourceDirs = {QString::fromStdString(root()) + QStringLiteral("/")};
             list->repositories = {
                 RepositoryManager::Repository{QString::fromStdString(repo_), std::nullopt, 200},
                 RepositoryManager::Repository{
                     QString::fromStdString(path("worktrees/hotfix-for-the-login-"
                                                 "page-of-the-self-hosted-service")),
                     QStringLiteral("Hotfix for the login page"), 100}};
             auto frame = std::make_shared<QSplitter>();
             // The sidebar and the browser are children of the frame and are deleted with it, so
             // plain new is right here. Both refer to the list, which must therefore go last.
             auto* sidebar = new RepositoryManagerSidebarController(*list, {}, nullptr, frame.get());
             auto* browser =
                 new RepositoryManagerController(*sidebar, *list, RepositoryBrowserHooks(), frame.get());
             frame->addWidget(sidebar);
             frame->addWidget(browser);
             frame->resize(1000, 640);
             sidebar->load();
             // The details are read for the selected repository, so without a selection the wait
             // below would not end before its time limit.
             EXPECT_TRUE(sidebar->selectRepository(QString::fromStdString(repo_)));
             frame->show();
             // The selected repository's details and README arrive from background reads.
             RepositoryDetailsController& details = *browser->repositoryDetailsController();
             EXPECT_TRUE(waitUntil([&] {
                 QCoreApplication::processEvents();
                 for (const QLabel* field :
                      {details.commitNumberField(), details.sizeField(), details.statusField(),
                       details.firstCommitField(), details.lastCommitField()}) {
                     // A field shows two dashes until its value has been read. Each of the five is
                     // looked at on every turn, and the first one still waiting sends the loop
                     // round again.
                     if (field->text() == QStringLiteral("--"))
                         return false;
                 }
                 return details.remotesTable()->topLevelItemCount() > 0 &&
                        !details.readme()->toPlainText().isEmpty();
             }));
             // The list is the first member and so is destroyed after the frame and the two panes
             // that use it.
             return Opened{std::make_shared<std::pair<decltype(list), decltype(frame)>>(list, frame),
                           frame.get(),
                           {},
                           {}};
         }},
        {"AiReviewWindow",
         [&] {
             AiCodeReviewController::Input input;
             input.host = detachedRevisionDetailsHost(controller_);
             input.gitModule = controller_->gitModule();
             input.jobQueue = controller_->jobQueue();
             // From the first commit to the topic's tip, which gives the window exactly one
             // commit's changes to show.
             input.target = AiCodeReviewTarget::shaRange(sha(base_), sha(topic_));
             input.mainUpstreamName = QStringLiteral("origin/main");
             input.repositoryName = QStringLiteral("repo");
             auto* review = AiCodeReviewController::create(std::move(input), &defaults());
             review->showWindow();
             // Judged with the agent's answer (here: that it is missing) and the commits' diff in place.
             EXPECT_TRUE(waitUntil([&] { return review->isFinished(); }));
             // The answer and the diff come separately, so after the review has finished, the jobs
             // of the tab's queue still have to run out.
             waitForIdle();
             QWidget* shown = review->window();
             return Opened{std::shared_ptr<QWidget>(shown), shown, {}, {}};
         }},
        {"OverviewWindow",
         [&] {
             auto overview = std::make_shared<RepositoryOverviewController>(
                 RepositoryOverviewController::Input{controller_->gitModule(), controller_->commitStore(),
                                                     QStringLiteral("main")},
                 RepositoryOverviewCommitsTabController::Actions{});
             // The shared_ptr owns this window. If closing it deleted it as well, it would be
             // destroyed twice.
             overview->setAttribute(Qt::WA_DeleteOnClose, false);
             overview->show();
             // Called by hand, as the window is made here directly; the wait below is for the data
             // that it starts to load.
             overview->windowDidLoad();
             EXPECT_TRUE(waitUntil([&] { return overview->repositoryOverviewData().has_value(); }));
             return Opened{overview, overview.get(), {}, {}};
         }},
        {"RevisionWindow",
         [&] {
             auto* details = RevisionDetailsWindowController::create(
                 detachedRevisionDetailsHost(controller_), controller_->gitModule(),
                 std::make_shared<RevisionDiffTarget::Revision>(sha(files_)), std::nullopt, &defaults(),
                 &center_);
             QWidget* shown = details->window();
             shown->show();
             RevisionDetailsController& pane = details->revisionDetailsController();
             // As in the CommitDetails row, both the end of the job and the presence of the
             // details are needed.
             EXPECT_TRUE(waitUntil([&] {
                 QCoreApplication::processEvents();
                 return !pane.loadFullRevisionDetailsJob() && pane.fullRevisionDetails();
             }));
             return Opened{std::shared_ptr<QWidget>(shown), shown, {}, {}};
         }},
        {"DiffPopUpWindow",
         [&] {
             auto popUp = std::make_shared<DiffPopUpWindowController>(controller_->gitModule(),
                                                                      controller_->jobQueue(), defaults());
             popUp->showWindow();
             // Judged with a changed file's diff in it, as the local changes view opens it.
             write_file("repo/README.md", "hello from the pop-up\n");
             // Unstaged changes only: the first status, for the index, is none and the second, for
             // the working tree, is modified. It matches the edit just written, which has not been
             // added.
             const auto changed = std::make_shared<const ChangedFile>(
                 std::nullopt, "README.md", ChangedFile::Status::none, ChangedFile::Status::modified, false);
             popUp->show(GetWorkingDirectoryFileChangesGitCommand::executeInternal(
                             controller_->gitModule(), changed, nullptr, 3, false, false, false, false),
                         4);
             EXPECT_TRUE(waitUntil([&] {
                 QCoreApplication::processEvents();
                 return popUp->fileDiffView()->textDiffView() != nullptr;
             }));
             return Opened{popUp, popUp->window(), {}, {}};
         }},
        {"SideBySideMergeSheet",
         [&] {
             // Last: the working tree is left in a conflicted merge.
             git(repo_, {"checkout", "-q", "-f", "main"});
             // Removes the untracked files and folders that earlier rows left behind, so that the
             // merge below fails for the conflict alone.
             git(repo_, {"clean", "-q", "-f", "-d"});
             // The merge is meant to fail: both sides changed the one line of README.md. A zero
             // exit code would mean that there was no conflict for the sheet to show.
             EXPECT_NE(git_result(repo_, {"merge", "-q", topic_}).exit_code, 0);
             // The sheet is given the repository's state further down, and only a reload after the
             // merge makes that state the one of a merge in progress.
             reload();
             const ChangedFile conflicted(std::nullopt, QStringLiteral("README.md"),
                                          ChangedFile::Status::unmerged, ChangedFile::Status::unmerged,
                                          false);
             auto merge = std::make_shared<SideBySideMergeController>(
                 controller_->gitModule(), conflicted, controller_->repositoryStatus()->repositoryState());
             Opened opened = present(merge);
             EXPECT_TRUE(waitUntil([&] {
                 QCoreApplication::processEvents();
                 return !merge->isLoading() && merge->mergerContentController()->mergeMode;
             }));
             return opened;
         }},
    };
    for (const Row& row : rows) {
        // Puts the row's name on each failure below, including those reported from inside helpers
        // and checks.
        SCOPED_TRACE(row.name);
        const Opened opened = row.open();
        // Ends the whole table and not just this row: the rows after it count on the state that
        // this one should have left.
        ASSERT_NE(opened.widget, nullptr);
        ASSERT_TRUE(waitUntil([&] { return opened.widget->isVisible(); }));
        // A row waits for the content its jobs deliver; once that is in and the events it posted are
        // handled, the layout must be right at once.
        QCoreApplication::processEvents();
        // Reported one by one and without stopping, so that a single run lists the faults of all
        // rows.
        const std::vector<std::string> problems = layoutProblems(*opened.widget, opened.mustShowWhole, true);
        for (const std::string& problem : problems)
            ADD_FAILURE() << row.name << ": " << problem;
        for (const QPointer<QLabel>& text : opened.texts) {
            // The pointers turn null when a sheet deletes its label. A hidden label may stay
            // empty, as it takes no room in the layout; a visible one leaves a blank line.
            if (text && text->isVisible() && text->text().isEmpty())
                ADD_FAILURE() << row.name << ": " << describe(text).toStdString() << " is shown empty";
        }
        if (opened.check)
            opened.check();
        // An empty result means that the picture could not be saved. It is taken before the keys
        // are tried, so it shows the sheet untouched.
        EXPECT_FALSE(
            tarn::test::saveScreenshot(*opened.widget, QStringLiteral("Layout") + QString::fromUtf8(row.name))
                .isEmpty());
        // The keys are tried only while this very sheet is in front. One that has ended or is
        // covered by another would not get them.
        if (opened.sheet && tab_->sheetPresenter().currentSheet() == opened.sheet)
            expectKeysPressTheDefaultButton(*opened.sheet);
        if (opened.change) {
            opened.change();
            // The layout hears of the new row on its next turn.
            QCoreApplication::processEvents();
            // The first turn delivers the request for a new layout, the second the events that
            // this one posted in its turn, such as resizes.
            QCoreApplication::processEvents();
            // The same rules once more, now on the grown sheet: a row that appeared must not
            // squeeze or cover the others.
            for (const std::string& problem : layoutProblems(*opened.widget, opened.mustShowWhole, true))
                ADD_FAILURE() << row.name << " after the change: " << problem;
            EXPECT_FALSE(tarn::test::saveScreenshot(*opened.widget, QStringLiteral("Layout") +
                                                                        QString::fromUtf8(row.name) +
                                                                        QStringLiteral("Changed"))
                             .isEmpty());
        }
        // The tab behind the sheet, with the sheet over it.
        if (tab_->sheetPresenter().hasSheets()) {
            EXPECT_FALSE(tarn::test::saveScreenshot(window_.window, QStringLiteral("Layout") +
                                                                        QString::fromUtf8(row.name) +
                                                                        QStringLiteral("InTab"))
                             .isEmpty());
            // The next row needs a free tab. Canceled sheets may take a few turns to go, so the
            // loop waits for the last before it touches the repository.
            tab_->sheetPresenter().cancelAllSheets();
            EXPECT_TRUE(waitUntil([&] { return !tab_->sheetPresenter().hasSheets(); }));
        }
        if (opened.afterwards)
            opened.afterwards();
        // Ending a sheet can start jobs. They have to finish before the next row runs git in the
        // same repository, and before opened goes out of scope and takes its windows with it.
        waitForIdle();
    }
}
