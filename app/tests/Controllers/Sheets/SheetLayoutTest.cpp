// Every sheet and small window at the size it opens with, over a repository with long branch names: no
// label or button text is cut unless it is meant to elide, no band of empty space is left inside, no two
// widgets lie over each other. A picture of each goes to the build's screenshots folder for a person to
// look at.

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSplitter>
#include <QTextDocument>

#include <gtest/gtest.h>

#include "Commands/BranchReferenceSheetCommands.h"
#include "Commands/CreateBranch.h"
#include "Commands/HistoryCommands.h"
#include "Commands/RebaseInteractiveCommands.h"
#include "Controllers/Commit/StageFileViewController.h"
#include "Controllers/Repository/RepositoryStatusView.h"
#include "Controllers/RevisionDetails/RevisionDetailsController.h"
#include "Controllers/RevisionDetails/RevisionSummaryChangedFiles.h"
#include "Controllers/RevisionDetails/RevisionSummaryTabController.h"
#include "Controllers/Sheets/Branches/CreateBranchWindowController.h"
#include "Controllers/Sheets/Branches/CreateTagController.h"
#include "Controllers/Sheets/Branches/RebaseInteractiveController.h"
#include "Controllers/Sheets/Branches/RemoveLocalBranchController.h"
#include "Controllers/Sheets/Branches/RenameLocalBranchWindowController.h"
#include "Controllers/Sheets/History/CherryPickController.h"
#include "Controllers/Sheets/History/MergeWindowController.h"
#include "Controllers/Sheets/History/RebaseController.h"
#include "Controllers/Sheets/History/ResetBranchWindowController.h"
#include "Controllers/Sheets/History/RevertController.h"
#include "Controllers/Sheets/TarnSheetController.h"
#include "Controls/TruncatingLabel.h"
#include "Git/Commands/RepositoryStatus/GetChangedFilesGitCommand.h"
#include "Jobs/Job.h"
#include "Jobs/JobQueue.h"
#include "LoadedRepositorySupport.h"
#include "Models/Reference.h"
#include "ReferenceLookup.h"
#include "Screenshot.h"
#include "SheetTestSupport.h"
#include "UI/ActivityManager/ActivityManagerController.h"
#include "UI/RevisionDetails/RevisionChangedFilesOutlineView.h"
#include "UI/Sidebar/SidebarController.h"
#include "UI/Sidebar/SidebarItems.h"
#include "UI/SmallWindows/WelcomeWindowController.h"

namespace {

using tarn::test::waitUntil;

const char* const longBranch = "feature/PROJ-4521-show-the-whole-name-of-a-branch-in-every-sheet";

void collectPlaced(QLayout* layout, std::vector<QWidget*>& placed);

// widget and what it holds: the widgets of its layout, the panes of a splitter, the widgets a list shows
// in its rows. Hidden widgets and what they hold are left out.
void collectWidget(QWidget* widget, std::vector<QWidget*>& placed) {
    if (widget->isHidden())
        return;
    placed.push_back(widget);
    if (QLayout* layout = widget->layout()) {
        collectPlaced(layout, placed);
    } else if (auto* splitter = qobject_cast<QSplitter*>(widget)) {
        for (int index = 0; index < splitter->count(); ++index)
            collectWidget(splitter->widget(index), placed);
    } else if (auto* scroll = qobject_cast<QScrollArea*>(widget); scroll && scroll->widget()) {
        collectWidget(scroll->widget(), placed);
    } else if (auto* list = qobject_cast<QAbstractItemView*>(widget)) {
        for (QWidget* cell : list->viewport()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            collectWidget(cell, placed);
    }
}

// The widgets a layout places, depth first, with the containers before their children.
void collectPlaced(QLayout* layout, std::vector<QWidget*>& placed) {
    for (int index = 0; index < layout->count(); ++index) {
        QLayoutItem* item = layout->itemAt(index);
        if (QWidget* widget = item->widget())
            collectWidget(widget, placed);
        else if (QLayout* inner = item->layout())
            collectPlaced(inner, placed);
    }
}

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

// What is wrong with the layout of window as it is shown now.
std::vector<std::string> layoutProblems(QWidget& window, const QList<QWidget*>& mustShowWhole) {
    std::vector<std::string> problems;
    std::vector<QWidget*> placed;
    if (window.layout())
        collectPlaced(window.layout(), placed);
    // Pieces set by hand (the application icon of the standard layout).
    for (QWidget* child : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!child->isHidden() && !child->isWindow() &&
            std::find(placed.begin(), placed.end(), child) == placed.end())
            placed.push_back(child);
    }
    // Where a widget shows in the window: the part its parents do not clip (a scrolled-away part).
    const auto inWindow = [&window](const QWidget* widget) {
        QRect shown(widget->mapTo(&window, QPoint(0, 0)), widget->size());
        for (const QWidget* parent = widget->parentWidget(); parent && parent != &window;
             parent = parent->parentWidget())
            shown &= QRect(parent->mapTo(&window, QPoint(0, 0)), parent->size());
        return shown;
    };

    // A widget's text needs more room than it has, across (width) or down (height).
    const auto tooSmall = [&problems](const QWidget* widget, int needed, int has, const char* across) {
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
        if (auto* label = qobject_cast<QLabel*>(widget);
            label && !elides && !label->text().isEmpty() && label->pixmap().isNull()) {
            const QMargins margins = label->contentsMargins();
            if (label->wordWrap()) {
                tooSmall(label, label->heightForWidth(label->width()), label->height(), " of height");
            } else {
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
        if (auto* button = qobject_cast<QAbstractButton*>(widget); button && !button->text().isEmpty())
            tooSmall(button, button->sizeHint().width(), button->width(), "");
    }

    for (size_t first = 0; first < placed.size(); ++first) {
        for (size_t second = first + 1; second < placed.size(); ++second) {
            QWidget* one = placed[first];
            QWidget* other = placed[second];
            if (one->isAncestorOf(other) || other->isAncestorOf(one))
                continue;
            const QRect overlap = inWindow(one).intersected(inWindow(other));
            if (overlap.width() > 1 && overlap.height() > 1)
                problems.push_back(
                    (describe(one) + QStringLiteral(" overlaps ") + describe(other)).toStdString());
        }
    }

    // Bands of the window's height that no widget covers, beyond the margins and spacings of a layout.
    constexpr int widestGap = 36;
    std::vector<std::pair<int, int>> covered;
    for (QWidget* widget : placed) {
        const QRect rect = inWindow(widget);
        covered.emplace_back(rect.top(), rect.bottom() + 1);
    }
    std::sort(covered.begin(), covered.end());
    int reached = 0;
    for (const auto& [top, bottom] : covered) {
        if (top - reached > widestGap)
            problems.push_back(
                QStringLiteral("empty band from y %1 to %2").arg(reached).arg(top).toStdString());
        reached = std::max(reached, bottom);
    }
    if (window.height() - reached > widestGap)
        problems.push_back(QStringLiteral("empty band from y %1 to the bottom (%2)")
                               .arg(reached)
                               .arg(window.height())
                               .toStdString());
    return problems;
}

class SheetLayoutTest : public tarn::test::LoadedRepositoryTest {
protected:
    void SetUp() override {
        LoadedRepositoryTest::SetUp();
        // The interactive rebase talks to tarn_ri through a socket in the runtime folder.
        savedRuntime_ = qgetenv("XDG_RUNTIME_DIR");
        std::filesystem::create_directories(path("runtime"));
        std::filesystem::permissions(path("runtime"), std::filesystem::perms::owner_all);
        qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(path("runtime")));
        repo_ = init_repository("repo");
        git(repo_, {"config", "user.name", "Ada Author"});
        git(repo_, {"config", "user.email", "ada@example.com"});
        base_ = trimmed(commit_file(repo_, "README.md", "hello\n", "first"));
        // main tracks origin/main and gets ahead of it, for the sidebar's counts.
        git(root(), {"init", "--bare", "-q", "remote.git"});
        git(repo_, {"remote", "add", "origin", path("remote.git")});
        git(repo_, {"push", "-q", "-u", "origin", "main"});
        git(repo_, {"checkout", "-q", "-b", longBranch});
        topic_ = trimmed(commit_file(repo_, "README.md", "hello from the feature\n",
                                     "Show the whole name of a branch in every sheet, however long it is"));
        git(repo_, {"checkout", "-q", "main"});
        // Merging the feature conflicts.
        commit_file(repo_, "README.md", "hello from main\n", "main moves");
        git(repo_, {"branch", "release/2026-spring-maintenance-with-a-long-name"});
        // A commit whose files have a short name and a long one, for the commit's details.
        git(repo_, {"checkout", "-q", "-b", "docs"});
        write_file("repo/docs/reference/configuration/every-setting-of-the-repository-window.md", "x\n");
        write_file("repo/README.md", "hello from the docs\n");
        git(repo_, {"add", "-A"});
        git(repo_, {"commit", "-q", "-m", "Document every setting"});
        files_ = trimmed(git(repo_, {"rev-parse", "HEAD"}));
        git(repo_, {"checkout", "-q", "main"});
        window_.window.resize(1200, 800);
        tab_ = window_.addTab(QStringLiteral("repo"));
        window_.window.show();
        open(repo_);
    }

    void TearDown() override {
        LoadedRepositoryTest::TearDown();
        qputenv("XDG_RUNTIME_DIR", savedRuntime_);
    }

    std::shared_ptr<const LocalBranch> localBranch(const char* name) {
        return tarn::test::localBranchNamed(*controller_->repositoryData(), QString::fromUtf8(name));
    }
    Sha sha(const std::string& hex) { return *Sha::fromHexString(QString::fromStdString(hex)); }
    static std::string trimmed(std::string text) {
        while (!text.empty() && text.back() == '\n')
            text.pop_back();
        return text;
    }

    // What a row opened: the widget to look at, and what keeps it alive.
    struct Opened {
        std::shared_ptr<void> owner;
        QWidget* widget = nullptr;
        // Labels that must show their text whole although they could cut it.
        QList<QWidget*> mustShowWhole;
        // Checks of what the row shows beyond the layout of its widgets.
        std::function<void()> check;
    };
    // statusWhole: the sheet's status is a message of its own (no name in it) and must not be cut.
    template <typename Sheet>
    static Opened sheet(std::shared_ptr<Sheet> controller, bool statusWhole = false) {
        QWidget* window = controller ? controller->window() : nullptr;
        QList<QWidget*> status;
        if (statusWhole && controller && controller->statusLabel)
            status.push_back(controller->statusLabel);
        return {std::move(controller), window, status, {}};
    }

    QByteArray savedRuntime_;
    std::string repo_, base_, topic_, files_;
    tarn::test::TestWindow window_;
    std::unique_ptr<tarn::test::PlainTab> tab_;
};

} // namespace

TEST_F(SheetLayoutTest, EverySheetAndWindowFitsItsContent) {
    struct Row {
        const char* name;
        std::function<Opened()> open;
    };
    const Row rows[] = {
        {"MergeSheet",
         [&] {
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
         [&] { return sheet(ResetBranch::shared().execute(*controller_, tab_.get(), sha(base_))); }},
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
             defaults().set("revisionDetailsActiveTab", 0);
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
                         const int needed = static_cast<int>(
                             std::ceil(QFontMetricsF(outline->font()).horizontalAdvance(title)));
                         if (needed <= outline->nameAvailableWidth())
                             EXPECT_GE(outline->nameRect(header).width(), needed) << title.toStdString();
                     }
                 }
             };
             return opened;
         }},
        {"InteractiveRebaseSheet",
         [&] {
             auto sheet = RebaseInteractiveCommands::showInteractiveRebase(
                 *controller_, tab_.get(), *localBranch(longBranch),
                 std::make_shared<SymbolicReference>(QString::fromStdString(base_), QStringLiteral("first")),
                 RebaseInteractiveAction::SelectFirst{});
             if (sheet) {
                 EXPECT_TRUE(waitUntil([&] { return sheet->todoTableView->rowCount() == 1; },
                                       std::chrono::minutes(2)));
                 QCoreApplication::processEvents();
             }
             Opened opened = SheetLayoutTest::sheet(sheet);
             // The selected commit's details lie under the list, with room of their own.
             opened.check = [sheet] {
                 ASSERT_TRUE(sheet->contentSplitView());
                 QWidget* details = sheet->revisionDetailsController()->view();
                 QWidget* table = sheet->todoTableView;
                 const QRect tableRect(table->mapTo(sheet->window(), QPoint(0, 0)), table->size());
                 const QRect detailsRect(details->mapTo(sheet->window(), QPoint(0, 0)), details->size());
                 EXPECT_TRUE(details->isVisible());
                 EXPECT_GE(detailsRect.top(), tableRect.bottom());
                 EXPECT_GE(details->height(), details->minimumHeight());
                 EXPECT_GE(details->minimumHeight(), 100);
             };
             return opened;
         }},
        {"LocalChanges",
         [&] {
             write_file("repo/staged-notes.txt", "staged\n");
             git(repo_, {"add", "staged-notes.txt"});
             write_file("repo/src/components/sidebar/RepositorySidebarBranchRowBadge.cpp", "unstaged\n");
             write_file("repo/README.md", "changed\n");
             auto stage = std::make_shared<StageFileViewController>(&defaults(), &center_);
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
             tab_->page()->layout()->addWidget(sidebar->view());
             sidebar->view()->resize(300, 500);
             // A sheet over the tab disables what lies behind it, the sidebar with the rest.
             auto sheet = CreateBranch::shared().execute(*controller_, tab_.get(), localBranch("main"));
             EXPECT_TRUE(waitUntil([&] { return !sidebar->view()->isEnabled(); }));
             QCoreApplication::processEvents();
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
                 const QRect badge(row.right() - 60, row.top(), 60, row.height());
                 QColor darkest = Qt::white;
                 for (int y = badge.top(); y <= badge.bottom(); ++y) {
                     for (int x = badge.left(); x <= badge.right(); ++x) {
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
                 ASSERT_GT(disabled - enabled, 40);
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
             waitForIdle();
             status->setJobQueue(controller_->jobQueue());
             status->show();
             status->showActivityManager();
             ActivityManagerController* manager = status->activityManagerController();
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
             return Opened{welcome, welcome.get(), {}};
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Opened opened = row.open();
        ASSERT_NE(opened.widget, nullptr);
        ASSERT_TRUE(waitUntil([&] { return opened.widget->isVisible(); }));
        // Content that a job delivers after the sheet is up (a commit's details) is laid out in later
        // rounds of the event loop: the layout is judged once it has settled.
        std::vector<std::string> problems;
        waitUntil(
            [&] {
                problems = layoutProblems(*opened.widget, opened.mustShowWhole);
                return problems.empty();
            },
            std::chrono::seconds(3));
        for (const std::string& problem : problems)
            ADD_FAILURE() << row.name << ": " << problem;
        if (opened.check)
            opened.check();
        EXPECT_FALSE(
            tarn::test::saveScreenshot(*opened.widget, QStringLiteral("Layout") + QString::fromUtf8(row.name))
                .isEmpty());
        // The tab behind the sheet, with the sheet over it.
        if (tab_->sheetPresenter().hasSheets()) {
            EXPECT_FALSE(tarn::test::saveScreenshot(window_.window, QStringLiteral("Layout") +
                                                                        QString::fromUtf8(row.name) +
                                                                        QStringLiteral("InTab"))
                             .isEmpty());
            tab_->sheetPresenter().cancelAllSheets();
            EXPECT_TRUE(waitUntil([&] { return !tab_->sheetPresenter().hasSheets(); }));
        }
        waitForIdle();
    }
}
