/*
 * Fills two menus of a tab from its current state: one with branch commands, including the
 * git-flow and lean-branching sections, the other with ways to open the repository elsewhere.
 * Titles, enabled states and the branches an entry works on are settled while the menu is filled,
 * so it has to be filled anew to follow a change. The branch entries all go through addEntry,
 * which ties them weakly to the tab. fillBranchMenu makes the checks that its two sections rely
 * on.
 */
#include "Commands/Wiring/ToolbarMenuItems.h"

#include <array>

#include <QDesktopServices>
#include <QMenu>

#include "Commands/CreateBranch.h"
#include "Commands/ExternalEditorCommands.h"
#include "Commands/GitFlowCommands.h"
#include "Commands/OpenRepositoryWebsite.h"
#include "Commands/RepositoryControllerCommands/LeanBranching/LeanBranchingCommands.h"
#include "Commands/RunCustomCommand.h"
#include "Commands/WorkflowCommands.h"
#include "Commands/WorktreeCommands.h"
#include "Controllers/Shared/TabContext.h"
#include "Controls/MenuItemWithActionHandler.h"
#include "Extensions/Cocoa/MenuExtensions.h"
#include "Git/Commands/LeanBranching/LeanBranchingMainBranch.h"
#include "Git/Commands/LeanBranching/SyncState.h"
#include "Models/RepositoryData.h"
#include "UI/Consts.h"

namespace ToolbarMenuItems {

namespace {

using Action = std::function<void(TabContext&)>;

// An entry whose closure reaches the tab only while it is open; a disabled entry gets no closure at all.
void addEntry(QMenu& menu, const QString& title, bool enabled, TabContext& controller, Action action) {
    std::weak_ptr<TabContext> weak = controller.weakHandle();
    // The menu is given as the item's parent, so Qt deletes the item with the menu.
    menu.addAction(new MenuItemWithActionHandler(
        title, enabled, QString(),
        enabled ? MenuItemWithActionHandler::ActionHandler([weak, action = std::move(action)] {
            if (const auto alive = weak.lock())
                action(*alive);
        })
                : MenuItemWithActionHandler::ActionHandler(),
        &menu));
}

QString quoted(const QString& name) {
    // Gives main as 'main', the form in which the titles below show branch names.
    return QLatin1Char('\'') + name + QLatin1Char('\'');
}

// Start entries for the three kinds, and the finish entry of the current branch when its name begins with
// one of the prefixes (feature, then release, then hotfix).
void addGitFlowSection(QMenu& menu, TabContext& controller, SheetHost* host) {
    // Dereferences the data and its references without a test; fillBranchMenu has made sure of
    // both.
    const auto& data = controller.repositoryData();
    if (!data->gitFlowSettings())
        return;
    const GitFlowSettings& settings = *data->gitFlowSettings();
    menu.addSeparator();
    addHeaderItem(&menu, QStringLiteral("   Git Flow"));
    addEntry(menu, QStringLiteral("Start Feature\u2026"), true, controller,
             [host](TabContext& tab) { GitflowStartFeature::shared().execute(tab, host); });
    addEntry(menu, QStringLiteral("Start Release\u2026"), true, controller,
             [host](TabContext& tab) { GitflowStartRelease::shared().execute(tab, host); });
    addEntry(menu, QStringLiteral("Start Hotfix\u2026"), true, controller,
             [host](TabContext& tab) { GitflowStartHotfix::shared().execute(tab, host); });
    const std::shared_ptr<const LocalBranch> active = data->references()->activeBranch();
    // With HEAD detached there is no branch to finish, so the section ends with the start entries.
    if (!active)
        return;
    using Finish = std::function<void(TabContext&, const LocalBranch&, SheetHost*)>;
    const std::array<std::pair<QString, Finish>, 3> kinds{{
        {settings.featurePrefix,
         [](TabContext& tab, const LocalBranch& branch, SheetHost* on) {
             GitflowFinishFeature::shared().execute(tab, branch, on);
         }},
        {settings.releasePrefix,
         [](TabContext& tab, const LocalBranch& branch, SheetHost* on) {
             GitflowFinishRelease::shared().execute(tab, branch, on);
         }},
        {settings.hotfixPrefix,
         [](TabContext& tab, const LocalBranch& branch, SheetHost* on) {
             GitflowFinishHotfix::shared().execute(tab, branch, on);
         }},
    }};
    for (const auto& [prefix, finish] : kinds) {
        // An empty prefix must be skipped, because every name starts with the empty string and the
        // kind would match any branch. With the prefixes feature/, release/ and hotfix/, the
        // branch release/2.0 fails the first, matches the second and gets the entry Finish
        // 'release/2.0'… for a release.
        if (prefix.isEmpty() || !active->name().startsWith(prefix))
            continue;
        addEntry(menu, QStringLiteral("Finish ") + quoted(active->name()) + QStringLiteral("\u2026"), true,
                 controller,
                 [finish = finish, active, host](TabContext& tab) { finish(tab, *active, host); });
        // Stops at the first match, so there is at most one finish entry even when prefixes
        // overlap.
        return;
    }
}

// Adds nothing at all, not even the header, unless the local main branch, the upstream counts and
// the base branch are all found. The references and the configuration are dereferenced untested,
// as fillBranchMenu has checked them.
void addLeanBranchingSection(QMenu& menu, TabContext& controller, SheetHost* host) {
    const auto& data = controller.repositoryData();
    const auto& config = controller.repositoryConfig();
    const RepositoryReferences& references = *data->references();
    const std::shared_ptr<const LocalBranch> main =
        LeanBranchingMainBranch::localMain(references, config->leanBranchingMainBranch());
    if (!main)
        return;
    // The snapshot's upstream counts decide it: a menu never walks the history.
    if (!data->upstreamStatus())
        return;
    // The branch that new work starts from and is rebased on. It is typed as a general Branch, so
    // it need not be the local main, which stays the target of a finish.
    const std::shared_ptr<const Branch> base = LeanBranchingMainBranch::mainBranch(
        references, config->leanBranchingMainBranch(), *data->upstreamStatus());
    if (!base)
        return;
    const std::shared_ptr<const RemoteBranch> upstream = LeanBranchingMainBranch::upstream(references, *main);
    const std::shared_ptr<const LocalBranch>& active = references.activeBranch();

    menu.addSeparator();
    addHeaderItemWithHelpButton(&menu, QStringLiteral("Lean Branching"),
                                [] { QDesktopServices::openUrl(Consts::leanBranchingHelpUrl()); });

    addEntry(menu, QStringLiteral("Start Branch on ") + quoted(base->name()) + QStringLiteral("\u2026"), true,
             controller, [base, host](TabContext& tab) { LeanBranchingStart::execute(tab, host, base); });

    if (active) {
        // Main cannot usefully be rebased on itself, so there the title names its upstream. On
        // main with an upstream named origin/main it reads Sync 'main' (Rebase on 'origin/main');
        // on topic with the base main it reads Sync 'topic' (Rebase on 'main').
        const bool onMainWithUpstream = *active == *main && upstream;
        const QString onto = onMainWithUpstream ? upstream->name() : base->name();
        addEntry(menu,
                 QStringLiteral("Sync ") + quoted(active->name()) + QStringLiteral(" (Rebase on ") +
                     quoted(onto) + QLatin1Char(')'),
                 true, controller, [](TabContext& tab) { leanBranchingSync(tab); });
    } else {
        // Without a current branch the entry is shown disabled. The null action is never called,
        // since addEntry gives a disabled entry an empty handler.
        addEntry(menu, QStringLiteral("Sync\t(Rebase on ") + quoted(main->name()) + QLatin1Char(')'), false,
                 controller, nullptr);
    }
    // A pending sync that cannot go on (its upstream cannot be moved, its rebase stopped) is dropped here,
    // also while the stopped rebase has HEAD detached.
    if (SyncState::exists(*controller.gitModule()))
        addEntry(menu, QStringLiteral("Abort Sync"), true, controller,
                 [host](TabContext& tab) { leanBranchingAbortSync(tab, host); });

    // Main cannot be merged into itself, so finishing needs a current branch other than main. The
    // title is chosen by a separate test against base: on topic it reads Finish 'topic' (Merge
    // into 'main')…, while without a current branch, or on the base itself, the name is left out.
    const bool finishable = active && !(*active == *main);
    const QString finishTitle =
        active && !(*active == *base)
            ? QStringLiteral("Finish ") + quoted(active->name()) + QStringLiteral(" (Merge into ") +
                  quoted(main->name()) + QStringLiteral(")\u2026")
            : QStringLiteral("Finish (Merge into ") + quoted(main->name()) + QStringLiteral(")\u2026");
    addEntry(menu, finishTitle, finishable, controller,
             [main, host](TabContext& tab) { LeanBranchingFinish::execute(tab, host, main); });
}

} // namespace

void fillBranchMenu(TabContext& controller, SheetHost* host, QMenu& menu) {
    // All of this is tested once, before the first entry is added, so a repository that is not
    // fully open gets no entries instead of a partial menu. The two sections below depend on it
    // and must not be called without it.
    if (!controller.repositoryData() || !controller.repositoryData()->references() ||
        !controller.repositoryConfig() || !controller.gitModule() || !controller.commitStore())
        return;
    addEntry(menu, QStringLiteral("New Branch\u2026"), true, controller,
             [host](TabContext& tab) { CreateBranch::shared().execute(tab, host); });
    addEntry(menu, QStringLiteral("New Worktree\u2026"), true, controller,
             [host](TabContext& tab) { WorktreeCommands::showCreateWorktreeSheet(tab, host); });
    addGitFlowSection(menu, controller, host);
    addLeanBranchingSection(menu, controller, host);
}

// Appends to whatever the menu already holds, hence the separator in front. The repository path is
// read now and handed to the item builders.
void fillOpenInMenu(TabContext& controller, QMenu& menu) {
    if (!controller.gitModule())
        return;
    menu.addSeparator();
    OpenProjectFile::addMenuItems(menu, OpenProjectFile::menuItems(controller.gitModule()->path()));
    OpenRepositoryInExternalEditor::addMenuItems(
        menu, OpenRepositoryInExternalEditor::menuItems(controller.gitModule()->path()));
    OpenRepositoryWebsite::shared().addMenuItems(menu, controller);
    // Stands before the custom commands whether or not there are any; QMenu by default hides a
    // separator at the end of a menu and shows consecutive ones as one.
    menu.addSeparator();
    RunCustomCommand::shared().addRepositoryCommands(menu, controller);
}

} // namespace ToolbarMenuItems
