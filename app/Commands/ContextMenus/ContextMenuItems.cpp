// The pieces the sidebar's and the commit list's menus share: the context, the push, pull-request and
// tracking items, the git-flow submenu, the pin, filter and hide row, custom commands, the bridge from
// commands that fill a Qt menu, and the text form of a model.

#include "Commands/ContextMenus/ContextMenuItems.h"
#include "Commands/BranchReferenceSheetCommands.h"
#include "Commands/CreateBranch.h"
#include "Commands/GitFlowCommands.h"

#include <QAction>
#include <QHBoxLayout>
#include <QMenu>
#include <QPointer>
#include <QToolButton>

#include "Commands/ClipboardCommands.h"
#include "Commands/CreatePullRequest.h"
#include "Commands/RemoteSheetCommands.h"
#include "Commands/RepositoryControllerCommands/LeanBranching/LeanBranchingCommands.h"
#include "Commands/RepositoryControllerCommands/UpdateReferenceFilter.h"
#include "Commands/RepositoryControllerCommands/UpdateTrackingReference.h"
#include "Commands/RepositoryMenuCommands.h"
#include "Commands/RunCustomCommand.h"
#include "Commands/ShowAiCodeReview.h"
#include "Commands/WorkflowCommands.h"
#include "Controllers/CustomCommands/CustomCommandMenuModel.h"
#include "Controllers/Shared/TabViews.h"
#include "Controls/ControlImages.h"
#include "Extensions/Bt/LibraryReads.h"
#include "Git/Commands/LeanBranching/LeanBranchingMainBranch.h"
#include "Git/GitEnvironment.h"
#include "Jobs/Job.h"
#include "Jobs/JobQueue.h"
#include "Models/CustomCommandManager.h"
#include "Models/ReferenceFilter.h"
#include "Models/RepositoryData.h"
#include "Models/RepositoryReferences.h"
#include "Models/RepositoryRemotes.h"
#include "Models/RepositoryUrlBuilder.h"
#include "Models/RepositoryWorktrees.h"
#include "Models/UpstreamStatusCache.h"
#include "Platform/Log.h"
#include "Platform/Settings.h"
#include "Platform/UserDefaults.h"

namespace ContextMenus {

// The returned context is a snapshot taken when the menu is built. It holds the tab through a weak
// handle and the repository's data through the pointers the tab hands out at this moment, while
// the defaults are a plain pointer into the tab's settings, so the context must not be read for
// settings after the tab is gone.
MenuContext menuContext(TabViews& controller) {
    MenuContext context;
    context.tab = controller.weakViewsHandle();
    context.data = controller.repositoryData();
    context.gitModule = controller.gitModule();
    context.commitStore = controller.commitStore();
    context.defaults = &controller.settingsDefaults();
    // Both the data and its worktrees can be absent, for example before a first read;
    // worktreesVisible then keeps the default that MenuContext gives it.
    if (context.data && context.data->worktrees())
        context.worktreesVisible = context.data->worktrees()->isVisible(*context.defaults);
    context.detailsCollapsed = controller.isRevisionDetailsCollapsed();
    context.repositoryConfig = controller.repositoryConfig();
    return context;
}

// Wraps an action so that it can outlive the tab. The tab is locked when the item is triggered,
// not when the menu is built: if it has closed meanwhile, the item does nothing, and if it is
// there, the locked pointer keeps it alive until the action returns. Capturing a TabViews
// reference in an item instead would dangle.
std::function<void()> act(const MenuContext& context, Action action) {
    return [tab = context.tab, action = std::move(action)] {
        if (const auto controller = tab.lock())
            action(*controller);
    };
}

// Builds an item whose action goes through act, so the callbacks passed here receive a live tab
// and need no check of their own. What else they use has to be captured by value or by shared
// pointer, because they run after the building function has returned.
MenuEntry entry(const MenuContext& context, QString title, Action action, QKeySequence shortcut) {
    return MenuEntry::item(std::move(title), act(context, std::move(action)), std::move(shortcut));
}

QKeySequence menuKey(const char* original) {
    return KeyShortcuts::linuxKeys(QKeySequence(QString::fromLatin1(original)));
}

// Both items share one gitPoint; the shared pointer in their closures keeps it alive until an item
// is chosen, even if the repository has been read again by then.
void newBranchAndTag(const MenuContext& context, MenuModel& model, std::shared_ptr<const GitPoint> gitPoint) {
    model.push_back(entry(
        context, QStringLiteral("New Branch\u2026"),
        [gitPoint](TabViews& c) { CreateBranch::shared().execute(c, c.windowSheetHost(), gitPoint); },
        KeyShortcuts::shownKey(KeyShortcuts::Command::newBranch)));
    model.push_back(entry(
        context, QStringLiteral("New Tag\u2026"),
        [gitPoint](TabViews& c) {
            BranchReferenceSheetCommands::showCreateTagSheet(c, c.windowSheetHost(), gitPoint);
        },
        KeyShortcuts::shownKey(KeyShortcuts::Command::newTag)));
}

// Takes the second model by value so that its entries can be moved out one by one. A caller that
// passes a temporary pays for no copy, and a caller that passes a named model keeps it intact.
void append(MenuModel& model, MenuModel more) {
    for (MenuEntry& item : more)
        model.push_back(std::move(item));
}

// Trailing slashes are cut first, or a path such as "/home/me/repo/" would give an empty name;
// here it becomes "/home/me/repo" and then "repo". The size check stops at one character, so "/"
// is left whole and gives an empty result. Without any slash lastIndexOf returns -1, mid starts at
// 0 and the whole text is returned.
QString lastPathComponent(const QString& path) {
    QString trimmed = path;
    while (trimmed.size() > 1 && trimmed.endsWith(QLatin1Char('/')))
        trimmed.chop(1);
    return trimmed.mid(trimmed.lastIndexOf(QLatin1Char('/')) + 1);
}

// The worktree that has this branch checked out, looked up by full reference name and returned as
// a copy. None means either that the worktrees are not known or that no worktree is listed for the
// branch; callers cannot tell the two apart.
std::optional<Worktree> worktreeOf(const MenuContext& context, const Reference& branch) {
    if (!context.data || !context.data->worktrees())
        return std::nullopt;
    const auto& map = context.data->worktrees()->worktreesByFullReference();
    const auto found = map.constFind(branch.fullReference());
    if (found == map.constEnd())
        return std::nullopt;
    return *found;
}

// Searches the references for the configured upstream name. The result is null in three cases: the
// branch has no upstream configured, the configured name is not among the references (a remote
// branch that has gone), or the reference of that name is not a remote branch, where the cast
// fails. So a null result does not mean that upstreamFullReference is empty.
std::shared_ptr<const RemoteBranch> upstreamOf(const RepositoryData& data, const LocalBranch& branch) {
    if (!branch.upstreamFullReference())
        return nullptr;
    for (const auto& reference : data.references()->items()) {
        if (reference->fullReference() == *branch.upstreamFullReference())
            return std::dynamic_pointer_cast<const RemoteBranch>(reference);
    }
    return nullptr;
}

// Returns a code: 2 when no upstream is found, 1 when the branch has commits to push and nothing
// to take, 0 otherwise. Ahead 3 and behind 0 gives 1, while ahead 3 and behind 2 gives 0, since
// diverged branches do not count as simply in front. Counts that are not in the cache also give 0,
// so 0 is not proof that the two are level.
int inFrontOfUpstream(const RepositoryData& data, const LocalBranch& branch) {
    if (!upstreamOf(data, branch))
        return 2;
    if (!data.upstreamStatus())
        return 0;
    const auto& cache = data.upstreamStatus()->upstreamStatusCache();
    const auto found = cache.constFind(branch.fullReference());
    if (found == cache.constEnd())
        return 0;
    return found->ahead > 0 && found->behind == 0 ? 1 : 0;
}

// Chooses how a branch can be brought up to its upstream. Ahead 0 and behind 4 gives local,
// because the commits are already here; ahead 0 and behind 0 gives fromRemote, because the remote
// may have moved on since the counts were made. Unknown counts also give fromRemote.
FastForwardRoute fastForwardRoute(const RepositoryData& data, const LocalBranch& branch) {
    if (!upstreamOf(data, branch))
        return FastForwardRoute::none;
    if (!data.upstreamStatus())
        return FastForwardRoute::fromRemote;
    const auto& cache = data.upstreamStatus()->upstreamStatusCache();
    const auto found = cache.constFind(branch.fullReference());
    if (found == cache.constEnd())
        return FastForwardRoute::fromRemote;
    // One commit of its own is enough to rule out a fast-forward, however far behind the branch
    // is, so this test has to come before the one on behind.
    if (found->ahead > 0)
        return FastForwardRoute::none;
    return found->behind > 0 ? FastForwardRoute::local : FastForwardRoute::fromRemote;
}

namespace {

// Carries out a route chosen earlier. FastForwardRoute::none matches neither branch and does
// nothing, which lets callers pass it for branches that have to be skipped.
void fastForwardOne(TabViews& controller, const std::shared_ptr<const LocalBranch>& branch,
                    FastForwardRoute route) {
    if (route == FastForwardRoute::local)
        FastForward::shared().execute(controller, branch);
    else if (route == FastForwardRoute::fromRemote)
        RemoteSheetCommands::fastForwardPull(controller, branch);
}

} // namespace

// Needs context.data to be set, as it is dereferenced without a test. The route is worked out
// while the menu is built and captured in the item, so the click acts on the counts that the menu
// was built from.
MenuEntry fastForwardEntry(const MenuContext& context, const std::shared_ptr<const LocalBranch>& branch,
                           const RemoteBranch& upstream) {
    const QString title = QStringLiteral("Fast-Forward to '") + upstream.name() + QStringLiteral("'");
    const std::optional<Worktree> worktree = worktreeOf(context, *branch);
    const FastForwardRoute route = fastForwardRoute(*context.data, *branch);
    // A branch that a different worktree has checked out is not offered, since moving it from here
    // would leave that worktree's files at the old commit. The item stays in the menu switched
    // off, so its place does not shift.
    if ((worktree && !worktree->isActive()) || route == FastForwardRoute::none)
        return MenuEntry::off(title);
    return entry(context, title, [branch, route](TabViews& c) { fastForwardOne(c, branch, route); });
}

// Each branch gets its own route from the same data, so one call can mix local moves and pulls.
// Without data each route is none and the call does nothing.
void fastForward(TabViews& controller, const std::vector<std::shared_ptr<const LocalBranch>>& branches,
                 const std::shared_ptr<const RepositoryData>& data) {
    for (const auto& branch : branches)
        fastForwardOne(controller, branch, data ? fastForwardRoute(*data, *branch) : FastForwardRoute::none);
}

// Adds two entries for one place in the menu: the pull with its sheet, and an alternate that pulls
// without the sheet. The alternate is pushed directly after the entry it belongs to.
void appendPullItems(const MenuContext& context, MenuModel& model, const QString& title,
                     const std::shared_ptr<const RemoteBranch>& branch) {
    model.push_back(entry(context, title, [branch](TabViews& c) {
        RemoteSheetCommands::showPullSheet(c, c.windowSheetHost(), branch);
    }));
    QString now = title;
    if (now.endsWith(QChar(0x2026)))
        now.chop(1);
    // When pullWithoutSheet returns false, the sheet is opened after all, so choosing the
    // alternate does not end without a response.
    MenuEntry quick = entry(context, now, [branch](TabViews& c) {
        if (!RemoteSheetCommands::pullWithoutSheet(c, branch))
            RemoteSheetCommands::showPullSheet(c, c.windowSheetHost(), branch);
    });
    quick.alternate = true;
    model.push_back(std::move(quick));
}

// Whether commit has commits that other lacks. Equal handles, or a missing module or store, answer
// false without counting. A failed count is logged and answered with false too, so callers treat
// "unknown" like "nothing ahead".
bool isAhead(const MenuContext& context, OidHandle commit, OidHandle other) {
    if (commit == other || !context.gitModule || !context.commitStore)
        return false;
    // The order of the two handles matters: with commit first, the first number of the pair is the
    // count of its commits missing from other. Swapping them would turn the answer around.
    const auto counts = getBehindAhead(*context.gitModule, commit, other, *context.commitStore);
    if (!counts) {
        TARN_LOG_WARNING("Cannot count the commits of {} missing from {}: {}",
                         context.commitStore->sha(commit).hexString(),
                         context.commitStore->sha(other).hexString(), counts.error().description());
        return false;
    }
    return counts->first > 0;
}

// --- push, pull requests, tracking ---

namespace {

// Returns a reference so that the list is not copied. The static empty vector stands in when there
// is no data or no remotes; otherwise the reference points into context.data and holds only as
// long as that data lives.
const std::vector<Remote>& remotesOf(const MenuContext& context) {
    static const std::vector<Remote> none;
    return context.data && context.data->remotes() ? context.data->remotes()->items() : none;
}

// Gives the push items their shape by the number of remotes: none gives a disabled placeholder,
// one gives a single item that names the remote, and more give a submenu with an item per remote.
// The open callback is called with the tab and the chosen remote; both it and the Remote are
// copied into the items, since the list they come from may be replaced before the click.
template <typename Open> MenuModel pushShape(const MenuContext& context, const Open& open) {
    const std::vector<Remote>& remotes = remotesOf(context);
    if (remotes.empty())
        return {MenuEntry::off(QStringLiteral("Push to origin\u2026"))};
    if (remotes.size() == 1)
        return {entry(context,
                      QStringLiteral("Push to '") + remotes.front().name() + QStringLiteral("'\u2026"),
                      [open, remote = remotes.front()](TabViews& c) { open(c, remote); })};
    MenuModel submenu;
    for (const Remote& remote : remotes)
        submenu.push_back(entry(context, remote.name() + QStringLiteral("\u2026"),
                                [open, remote](TabViews& c) { open(c, remote); }));
    return {MenuEntry::menu(QStringLiteral("Push to"), std::move(submenu))};
}

// Empty when no pull-request page can be built for the remote's address; the callers leave out
// such a remote.
std::optional<QUrl> pullRequestAddress(const Remote& remote, const QString& sourceBranch) {
    return RepositoryUrlBuilder::forRemote(remote).createPullRequestUrl(sourceBranch);
}

} // namespace

MenuModel pushItems(const MenuContext& context, const std::shared_ptr<const LocalBranch>& branch) {
    return pushShape(context, [branch](TabViews& c, const Remote& remote) {
        RemoteSheetCommands::showPushSheet(c, c.windowSheetHost(), remote, branch);
    });
}

MenuModel pushItems(const MenuContext& context, const std::shared_ptr<const Tag>& tag) {
    return pushShape(context, [tag](TabViews& c, const Remote& remote) {
        RemoteSheetCommands::showPushTagSheet(c, c.windowSheetHost(), tag, remote);
    });
}

MenuModel pushBranchesItems(const MenuContext& context,
                            const std::vector<std::shared_ptr<const LocalBranch>>& branches) {
    if (branches.size() < 2)
        return {};
    const QString n = QString::number(branches.size());
    // The outer lambda may capture by reference because it runs within this function. The inner
    // one runs on the click, so it copies the remote and the list of branches.
    auto push = [&](const Remote& remote, QString title) {
        return entry(context, std::move(title), [remote, branches](TabViews& c) {
            RemoteSheetCommands::pushMultipleBranches(c, c.windowSheetHost(), remote, branches);
        });
    };
    const std::vector<Remote>& remotes = remotesOf(context);
    if (remotes.empty())
        return {};
    if (remotes.size() == 1)
        return {push(remotes.front(), QStringLiteral("Push ") + n + QStringLiteral(" Branches to '") +
                                          remotes.front().name() + QStringLiteral("'\u2026"))};
    MenuModel submenu;
    for (const Remote& remote : remotes)
        submenu.push_back(push(remote, remote.name() + QStringLiteral("\u2026")));
    return {
        MenuEntry::menu(QStringLiteral("Push ") + n + QStringLiteral(" Branches to"), std::move(submenu))};
}

// Items that open the page for a new pull request, pushing first where the remote lacks commits.
// An inFront of 1 means that the branch has commits its upstream lacks and nothing to take from
// it, as inFrontOfUpstream reports it.
MenuModel pullRequestItems(const MenuContext& context, const std::shared_ptr<const LocalBranch>& branch,
                           const std::shared_ptr<const RemoteBranch>& upstream, int inFront) {
    const std::vector<Remote>& remotes = remotesOf(context);
    if (!context.data || remotes.empty())
        return {};
    // The branch can have a different name on the remote than locally, so the upstream's short
    // name goes into the address when there is an upstream. Without one the local name is used,
    // under which the branch is about to be pushed.
    const QString source = upstream ? upstream->shortName() : branch->name();
    auto item = [&](const Remote& remote, const QUrl& url, bool pushFirst) {
        const QString title = (pushFirst ? QStringLiteral("Push and Create Pull Request on '")
                                         : QStringLiteral("Create Pull Request on '")) +
                              remote.name() + QStringLiteral("'");
        return entry(context, title, [pushFirst, branch, remote, url](TabViews& c) {
            // The last argument asks the push to set the upstream, and does so just when the
            // branch has none configured. It tests the configured name rather than the upstream
            // parameter, so a configured upstream whose remote branch is gone is not set anew.
            pushAndCreatePullRequest(c, pushFirst, branch, remote, url, !branch->upstreamFullReference());
        });
    };
    if (remotes.size() == 1) {
        const std::optional<QUrl> url = pullRequestAddress(remotes.front(), source);
        if (!url)
            return {};
        // The push comes first when there is nothing on the remote yet or when the branch is
        // purely ahead. A diverged branch has an inFront of 0, so its page opens without a push,
        // which the remote would refuse unless forced.
        return {item(remotes.front(), *url, !upstream || inFront == 1)};
    }
    MenuModel submenu;
    for (const Remote& remote : remotes) {
        const std::optional<QUrl> url = pullRequestAddress(remote, source);
        if (!url)
            continue;
        // Looks for the branch's upstream among this remote's branches. With origin and fork as
        // remotes and an upstream on origin, the item for fork pushes first because the branch is
        // not known to be there, while the one for origin pushes first just when inFront is 1.
        bool holdsUpstream = false;
        for (const auto& remoteBranch : context.data->references()->remoteBranches())
            holdsUpstream =
                holdsUpstream || (branch->upstreamFullReference() &&
                                  remoteBranch->fullReference() == *branch->upstreamFullReference() &&
                                  remoteBranch->remote() == remote.name());
        submenu.push_back(item(remote, *url, !holdsUpstream || inFront == 1));
    }
    // If no remote gave an address, the submenu is dropped rather than shown empty.
    if (submenu.empty())
        return {};
    return {MenuEntry::menu(QStringLiteral("Create Pull Request"), std::move(submenu))};
}

// Finds the remote by the name the branch carries; a branch whose remote is no longer configured
// gets no item. The action is not wrapped with act, since opening the browser needs nothing from
// the tab and works after it has closed.
MenuModel pullRequestItem(const MenuContext& context, const std::shared_ptr<const RemoteBranch>& branch) {
    for (const Remote& remote : remotesOf(context)) {
        if (remote.name() != branch->remote())
            continue;
        const std::optional<QUrl> url = pullRequestAddress(remote, branch->shortName());
        if (!url)
            return {};
        return {MenuEntry::item(QStringLiteral("Create Pull Request on ") + remote.name(),
                                [url] { CreatePullRequest::shared().openInBrowser(url); })};
    }
    return {};
}

// The tags option comes from the setting stored for the push sheet, so this push follows the same
// choice without showing the sheet. forcePush is not touched here and keeps the default of
// PullRequestPush.
PullRequestPush pullRequestPush(bool setUpstream, const UserDefaults& defaults) {
    PullRequestPush push;
    push.pushAllTags = defaults.value(Settings::pushSheetPushAllTags);
    push.setUpstream = setUpstream;
    return push;
}

// Without a push the page opens at once and the remaining parameters are not used. With one, a job
// is queued that pushes and then goes on to the page; the function returns before the push has
// run.
void pushAndCreatePullRequest(TabContext& controller, bool pushFirst,
                              const std::shared_ptr<const LocalBranch>& branch, const Remote& remote,
                              const std::optional<QUrl>& url, bool setUpstream) {
    if (!pushFirst) {
        CreatePullRequest::shared().openInBrowser(url);
        return;
    }
    const std::shared_ptr<const GitModule> module = controller.gitModule();
    const std::shared_ptr<JobQueue> queue = controller.jobQueue();
    // An address that will not be opened is not worth a push.
    if (!module || !url || !url->isValid() || !queue || !branch ||
        (url->scheme() != QLatin1String("https") && url->scheme() != QLatin1String("http")))
        return;
    // The options are read now and captured, so a setting changed while the job waits in the queue
    // does not alter this push.
    const PullRequestPush push = pullRequestPush(setUpstream, UserDefaults::standard());
    // The job's callbacks hold the tab weakly: a push that takes long does not keep a closed tab
    // alive, and the error sheet and the refresh are simply left out once it is gone.
    const std::weak_ptr<TabContext> weak = controller.weakHandle();
    CreatePullRequest::Tab tab;
    tab.alive = [weak] { return !weak.expired(); };
    tab.showErrorSheet = [weak](const ResultError& error) {
        if (const auto c = weak.lock())
            c->showErrorSheet(error);
    };
    tab.refreshReferencesAndRevisions = [weak] {
        if (const auto c = weak.lock())
            c->refresh(Subdomain::references | Subdomain::revisions, std::nullopt, true);
    };
    const QString name = QStringLiteral("Push '") + branch->name() + QStringLiteral("' to '") +
                         remote.name() + QStringLiteral("'");
    // The job owns what it works with: the module by shared pointer, the remote and the branch as
    // copies. A refresh that replaces the repository's data while the job waits or runs does not
    // change what is pushed.
    queue->schedule(Job::create(
        name, Job::Flags{Job::Flags::logged, Job::Flags::showInStatus, Job::Flags::prominent},
        [module, remote, branch = *branch, push, tab, url](JobMonitor& monitor) {
            CreatePullRequest::shared().pushAndOpenPullRequestPage(monitor, module, remote, branch,
                                                                   push.pushAllTags, push.forcePush,
                                                                   push.setUpstream, tab, url);
        }));
}

namespace {

// The tracking command's view of the tab.
class TrackingTab : public UpdateTrackingReference::Controller {
public:
    explicit TrackingTab(TabViews& controller)
        : controller_(controller) {}
    std::shared_ptr<const GitModule> gitModule() const override { return controller_.gitModule(); }
    void showErrorSheet(const ResultError& error) override { controller_.showErrorSheet(error); }
    void refreshAll() override { controller_.refresh(Subdomain::all, std::nullopt, true); }

private:
    // A plain reference, so a TrackingTab must not outlive the menu action that creates it on its
    // stack; the tab is held by act for just that long.
    TabViews& controller_;
};

} // namespace

// Lists the remote branches as possible upstreams, with an item to remove the present one on top.
// Choosing a branch passes it to the tracking command, and the removal passes null. Without remote
// branches the submenu is returned empty, so the entry keeps its place.
MenuEntry trackingMenu(const MenuContext& context, const std::shared_ptr<const LocalBranch>& branch) {
    MenuModel submenu;
    const std::optional<QString>& upstream = branch->upstreamFullReference();
    std::vector<std::shared_ptr<const RemoteBranch>> remoteBranches;
    if (context.data)
        for (const auto& reference : context.data->references()->items())
            if (auto remoteBranch = std::dynamic_pointer_cast<const RemoteBranch>(reference))
                remoteBranches.push_back(std::move(remoteBranch));
    if (remoteBranches.empty())
        return MenuEntry::menu(QStringLiteral("Tracking"), {});
    // A configured name made of blanks counts as no upstream, so the removal item and its
    // separator are left out.
    if (upstream && !upstream->trimmed().isEmpty()) {
        submenu.push_back(entry(context, QStringLiteral("Remove tracking reference"), [branch](TabViews& c) {
            TrackingTab tab(c);
            UpdateTrackingReference::shared().execute(tab, *branch, nullptr);
        }));
        submenu.push_back(MenuEntry::separator());
    }
    for (const auto& remoteBranch : remoteBranches) {
        MenuEntry item = entry(context, remoteBranch->name(), [branch, remoteBranch](TabViews& c) {
            TrackingTab tab(c);
            UpdateTrackingReference::shared().execute(tab, *branch, remoteBranch.get());
        });
        // Sets true or false on each of these items instead of leaving the value unset, so that
        // they read as checkable entries. The comparison uses full reference names, as short names
        // could coincide with other kinds of reference.
        item.checked = upstream && *upstream == remoteBranch->fullReference();
        submenu.push_back(std::move(item));
    }
    return MenuEntry::menu(QStringLiteral("Tracking"), std::move(submenu));
}

// --- git-flow ---

MenuModel gitFlowMenu(const MenuContext& context,
                      const std::vector<std::shared_ptr<const Reference>>& references) {
    // Nothing is offered in a repository without git-flow settings. Otherwise the references are
    // sorted by the configured prefixes into branches that can be finished, and the three start
    // items follow whatever was selected.
    if (!context.data || !context.data->gitFlowSettings())
        return {};
    const GitFlowSettings& settings = *context.data->gitFlowSettings();
    using Finish = std::function<void(TabViews&, const LocalBranch&)>;
    auto finish = [&](const std::shared_ptr<const LocalBranch>& branch, Finish sheet) {
        const QString title = QStringLiteral("Finish ") + branch->name() + QStringLiteral("\u2026");
        return entry(context, title, [sheet = std::move(sheet), branch](TabViews& c) { sheet(c, *branch); });
    };
    const Finish finishFeature = [](TabViews& c, const LocalBranch& branch) {
        GitflowFinishFeature::shared().execute(c, branch);
    };
    const Finish finishRelease = [](TabViews& c, const LocalBranch& branch) {
        GitflowFinishRelease::shared().execute(c, branch);
    };
    const Finish finishHotfix = [](TabViews& c, const LocalBranch& branch) {
        GitflowFinishHotfix::shared().execute(c, branch);
    };
    auto start = [&](const QString& title, std::function<void(TabViews&)> sheet) {
        return entry(context, title, std::move(sheet));
    };
    std::vector<std::shared_ptr<const LocalBranch>> features, releases, hotfixes;
    // Remote branches and tags in the selection are passed over, because finishing works on a
    // local branch. The three tests are independent of each other, so with overlapping prefixes a
    // branch can land in more than one list.
    for (const auto& reference : references) {
        auto branch = std::dynamic_pointer_cast<const LocalBranch>(reference);
        if (!branch)
            continue;
        if (branch->name().startsWith(settings.featurePrefix))
            features.push_back(branch);
        if (branch->name().startsWith(settings.releasePrefix))
            releases.push_back(branch);
        if (branch->name().startsWith(settings.hotfixPrefix))
            hotfixes.push_back(branch);
    }
    MenuModel submenu;
    // One feature gets its item directly in the menu, two or more are gathered under "Finish
    // Feature". For releases and hotfixes the first one in the selection's order gets the item.
    if (features.size() == 1) {
        submenu.push_back(finish(features.front(), finishFeature));
    } else if (features.size() > 1) {
        MenuModel each;
        for (const auto& feature : features)
            each.push_back(finish(feature, finishFeature));
        submenu.push_back(MenuEntry::menu(QStringLiteral("Finish Feature"), std::move(each)));
    }
    if (!releases.empty())
        submenu.push_back(finish(releases.front(), finishRelease));
    if (!hotfixes.empty())
        submenu.push_back(finish(hotfixes.front(), finishHotfix));
    submenu.push_back(MenuEntry::separator());
    submenu.push_back(start(QStringLiteral("Start Feature\u2026"),
                            [](TabViews& c) { GitflowStartFeature::shared().execute(c); }));
    submenu.push_back(start(QStringLiteral("Start Release\u2026"), [](TabViews& c) {
        GitflowStartRelease::shared().execute(c, c.windowSheetHost());
    }));
    submenu.push_back(start(QStringLiteral("Start Hotfix\u2026"),
                            [](TabViews& c) { GitflowStartHotfix::shared().execute(c); }));
    MenuEntry menu = MenuEntry::menu(QStringLiteral("Git Flow"), std::move(submenu));
    return {MenuEntry::separator(), std::move(menu)};
}

// --- lean branching ---

MenuModel leanBranchingItems(const MenuContext& context, const std::shared_ptr<const LocalBranch>& branch) {
    // The items depend on a main branch being configured and also existing as a local branch;
    // localMain does the second lookup, and a null result leaves the menu without this section.
    if (!context.data || !context.repositoryConfig || !context.repositoryConfig->leanBranchingMainBranch())
        return {};
    const std::shared_ptr<const LocalBranch> main = LeanBranchingMainBranch::localMain(
        *context.data->references(), context.repositoryConfig->leanBranchingMainBranch());
    if (!main)
        return {};
    MenuModel model{MenuEntry::separator()};
    // On the main branch itself there is nothing to sync or finish, so it offers to start a new
    // branch from it. The full names are compared because the two pointers need not be the same
    // object.
    if (main->fullReference() == branch->fullReference()) {
        model.push_back(entry(
            context, QStringLiteral("Start New Branch from '") + main->name() + QStringLiteral("'\u2026"),
            [main](TabViews& c) { LeanBranchingStart::execute(c, nullptr, main); }));
        return model;
    }
    // Sync and finish below are given the tab and at most the main branch, not the branch clicked
    // on, so they are offered just for the active branch. Returning an empty model here also
    // discards the separator added above.
    if (!branch->isActive())
        return {};
    model.push_back(entry(context,
                          QStringLiteral("Sync '") + branch->name() + QStringLiteral("' with '") +
                              main->name() + QStringLiteral("'"),
                          [](TabViews& c) { leanBranchingSync(c); }));
    model.push_back(entry(context, QStringLiteral("Finish '") + branch->name() + QStringLiteral("'\u2026"),
                          [main](TabViews& c) { LeanBranchingFinish::execute(c, nullptr, main); }));
    return model;
}

// --- the pin, filter and hide row ---

ReferenceActionsRow::ReferenceActionsRow(std::weak_ptr<TabContext> tab,
                                         std::shared_ptr<const Reference> reference, bool pinned,
                                         bool filtered, bool hidden)
    : tab_(std::move(tab))
    , reference_(std::move(reference))
    , pinned_(pinned)
    , filtered_(filtered)
    , hidden_(hidden) {}

// The row keeps its own state, so its buttons can show the result at once without a new read of
// the repository. The flag is flipped before the command runs, as the command is given the wanted
// state. If the tab or its data is gone, nothing changes.
void ReferenceActionsRow::togglePin() {
    const auto controller = tab_.lock();
    if (!controller || !controller->repositoryData())
        return;
    pinned_ = !pinned_;
    PinReference::shared().execute(*controller, reference_->fullReference(), pinned_);
}

// Filter and hide exclude each other, as a reference is given a single state of filter, hide or
// none. Clicking filter on a hidden reference sends filter, which takes the place of hide, and
// hidden_ is cleared to match. Clicking it again sends none.
void ReferenceActionsRow::toggleFilter() {
    const auto controller = tab_.lock();
    if (!controller)
        return;
    filtered_ = !filtered_;
    UpdateReferenceFilter::shared().execute(
        *controller, filtered_ ? ReferenceFilterState::filter : ReferenceFilterState::none,
        reference_->fullReference(), false);
    if (filtered_)
        hidden_ = false;
}

// The counterpart of toggleFilter: hiding replaces a filter on the same reference, and a second
// click returns it to none. The two flags must not both be true, or the buttons would show a state
// that the filter cannot hold.
void ReferenceActionsRow::toggleHide() {
    const auto controller = tab_.lock();
    if (!controller)
        return;
    hidden_ = !hidden_;
    UpdateReferenceFilter::shared().execute(*controller,
                                            hidden_ ? ReferenceFilterState::hide : ReferenceFilterState::none,
                                            reference_->fullReference(), false);
    if (hidden_)
        filtered_ = false;
}

namespace {

// Builds the buttons for a row. The widget belongs to parent, while the row is shared with the
// click handlers, so the state remains as long as either the menu entry or the widget does.
QWidget* makeActionsRowWidget(const std::shared_ptr<ReferenceActionsRow>& row, QWidget* parent) {
    auto* widget = new QWidget(parent);
    // The height is exactly used up: margins of 2 above and below plus buttons of 16 make 20.
    // Across, the left margin of 20, three buttons of 16 and two gaps of 4 reach 76, and the
    // stretch at the end takes the rest of the 200 so that the buttons stay at the left.
    widget->setFixedSize(200, 20);
    auto* layout = new QHBoxLayout(widget);
    layout->setContentsMargins(20, 2, 0, 2);
    layout->setSpacing(4);
    const QString& name = row->reference()->name();
    // On, a button's image takes the accent colour; off, the text colour.
    const QColor offColor = widget->palette().color(QPalette::ButtonText);
    const QColor onColor = widget->palette().color(QPalette::Highlight);
    auto button = [&](const char* offImage, const char* onImage, const QString& toolTip) {
        auto* b = new QToolButton(widget);
        b->setIcon(ControlImages::toggleImage(QString::fromLatin1(offImage), offColor,
                                              QString::fromLatin1(onImage), onColor));
        b->setIconSize(QSize(14, 14));
        b->setToolTip(toolTip);
        // Needed for setChecked in sync to have an effect, and with it for the icon to change
        // between its off and on images.
        b->setCheckable(true);
        b->setAutoRaise(true);
        b->setFixedSize(16, 16);
        layout->addWidget(b);
        return b;
    };
    QToolButton* pin =
        button("PinOffIcon", "PinOnIcon", QStringLiteral("Pin '") + name + QStringLiteral("'"));
    QToolButton* filter = button("BranchFilterOffIcon", "BranchFilterOnIcon",
                                 QStringLiteral("Show '") + name + QStringLiteral("' commits only"));
    QToolButton* hide = button("BranchHideOffIcon", "BranchHideOnIcon",
                               QStringLiteral("Hide '") + name + QStringLiteral("' in the commit list"));
    layout->addStretch();
    // Copies the row's state to the three buttons together, because one click can change two of
    // them. It is captured by value with plain pointers to the buttons, which are children of
    // widget, the object that also ends the connections below.
    auto sync = [row, pin, filter, hide] {
        pin->setChecked(row->pinned());
        filter->setChecked(row->filtered());
        hide->setChecked(row->hidden());
    };
    sync();
    // Qt flips a checkable button before it emits clicked, so sync is needed even when the toggle
    // did nothing, as with a closed tab; it sets the button back to the row's state. The signal
    // has to be clicked and not toggled, since setChecked emits toggled and the handler would then
    // run again from sync.
    QObject::connect(pin, &QToolButton::clicked, widget, [row, sync] {
        row->togglePin();
        sync();
    });
    QObject::connect(filter, &QToolButton::clicked, widget, [row, sync] {
        row->toggleFilter();
        sync();
    });
    QObject::connect(hide, &QToolButton::clicked, widget, [row, sync] {
        row->toggleHide();
        sync();
    });
    return widget;
}

} // namespace

// Makes one ReferenceActionsRow and hands it to the entry twice: as payload for reading the state,
// and inside the widget factory for showing it. Clicks are therefore visible through the payload.
// Without data the entry comes back with neither.
MenuEntry referenceActionsEntry(const MenuContext& context,
                                const std::shared_ptr<const Reference>& reference) {
    MenuEntry item;
    item.kind = MenuEntry::Kind::item;
    if (!context.data)
        return item;
    const RepositoryReferences& references = *context.data->references();
    // Pins and filters are kept by full reference name, so a branch and a tag that share a short
    // name have separate states.
    const QString& name = reference->fullReference();
    // The filter can be null, and the reference then counts as neither filtered nor hidden.
    const ReferenceFilter* filter = references.filter().get();
    auto row = std::make_shared<ReferenceActionsRow>(
        context.tab, reference, references.pinned().contains(name), filter && filter->isFiltered(name),
        filter && filter->isHidden(name));
    item.enabled = true;
    item.payload = row;
    item.widget = [row](QWidget* parent) { return makeActionsRowWidget(row, parent); };
    return item;
}

// The payload has lost its type, and a set widget is the sign that it holds a ReferenceActionsRow.
// The static cast checks nothing, so another kind of entry with a widget must not pass through
// here with a different payload.
std::shared_ptr<ReferenceActionsRow> referenceActionsRow(const MenuEntry& entry) {
    return entry.widget ? std::static_pointer_cast<ReferenceActionsRow>(entry.payload) : nullptr;
}

// --- custom commands ---

namespace {

// Turns the built command tree into entries, calling itself for submenus. The entries share one
// environment, while each copies its command, so a later change to the list of commands does not
// affect an open menu.
MenuModel customEntries(const MenuContext& context, const std::vector<CustomCommandMenu::Item>& items,
                        const std::shared_ptr<const CustomCommandEnvironment>& environment) {
    MenuModel model;
    for (const CustomCommandMenu::Item& item : items) {
        if (item.isSubmenu) {
            MenuEntry submenu =
                MenuEntry::menu(item.title, customEntries(context, item.submenu, environment));
            // MenuEntry::menu decides first whether the submenu can be opened; the command model
            // can switch it off in addition but not back on.
            submenu.enabled = submenu.enabled && item.enabled;
            model.push_back(std::move(submenu));
            continue;
        }
        if (!item.enabled || !item.command) {
            model.push_back(MenuEntry::off(item.title));
            continue;
        }
        model.push_back(entry(context, item.title, [command = *item.command, environment](TabViews& c) {
            RunCustomCommand::shared().execute(c, command, environment);
        }));
    }
    return model;
}

// The common path for the four kinds of target: the application's commands and those of the
// repository, if it has data, are built into one tree for the given target. The separator is added
// after the check for an empty tree, so a target without commands leaves no trace in the menu.
MenuModel customItems(const MenuContext& context, CustomCommand::Target target,
                      CustomCommandEnvironment::Parameter parameter,
                      std::optional<CustomCommand::ReferenceTarget> referenceKind) {
    if (!context.gitModule)
        return {};
    const CustomCommands* repository = context.data ? context.data->customCommands().get() : nullptr;
    const CustomCommandMenu::Menu built = CustomCommandMenu::build(
        CustomCommandManager::shared().customCommands, repository, target, context.gitModule,
        std::move(parameter), currentGitInstance().gitPath(), referenceKind);
    if (built.items.empty())
        return {};
    MenuModel model{MenuEntry::separator()};
    append(model, customEntries(context, built.items, built.environment));
    return model;
}

} // namespace

// Works out the kind of the reference from its class, so that commands can be limited to local
// branches, remote branches or tags. Another class leaves the kind unset. The commit store is
// required because the parameter carries the full hash, which the reference holds just as a
// handle.
MenuModel customCommandItems(const MenuContext& context, const std::shared_ptr<const Reference>& reference) {
    if (!context.commitStore)
        return {};
    std::optional<CustomCommand::ReferenceTarget> kind;
    if (dynamic_cast<const LocalBranch*>(reference.get()))
        kind = CustomCommand::ReferenceTarget::localBranch;
    else if (dynamic_cast<const RemoteBranch*>(reference.get()))
        kind = CustomCommand::ReferenceTarget::remoteBranch;
    else if (dynamic_cast<const Tag*>(reference.get()))
        kind = CustomCommand::ReferenceTarget::tag;
    return customItems(context, CustomCommand::Target::reference,
                       CustomCommandEnvironment::ReferenceParameter{
                           reference, context.commitStore->sha(reference->oidHandle())},
                       kind);
}

MenuModel revisionCustomCommandItems(const MenuContext& context, const Sha& sha) {
    return customItems(context, CustomCommand::Target::revision,
                       CustomCommandEnvironment::RevisionParameter{sha}, std::nullopt);
}

MenuModel customCommandItems(const MenuContext& context, const Submodule& submodule) {
    return customItems(context, CustomCommand::Target::submodule,
                       CustomCommandEnvironment::SubmoduleParameter{submodule.path(), submodule.isActive()},
                       std::nullopt);
}

MenuModel workingTreeFileCustomCommandItems(const MenuContext& context, const QString& path) {
    return customItems(context, CustomCommand::Target::file,
                       CustomCommandEnvironment::RepositoryFileParameter{path, std::nullopt}, std::nullopt);
}

// --- bridge and text form ---

namespace {

// Copies a Qt menu into entries. owner is the outermost menu and is passed down unchanged, because
// the actions of a submenu live as long as the menu at the top does. Hidden actions are left out.
MenuModel entriesOfMenu(QMenu& menu, const std::shared_ptr<QMenu>& owner) {
    MenuModel model;
    for (QAction* action : menu.actions()) {
        if (!action->isVisible())
            continue;
        // A separator with text is a section heading in Qt, so it becomes a disabled entry with
        // that text instead of a line.
        if (action->isSeparator()) {
            if (!action->text().isEmpty())
                model.push_back(MenuEntry::off(action->text()));
            else
                model.push_back(MenuEntry::separator());
            continue;
        }
        if (QMenu* submenu = action->menu()) {
            MenuEntry item = MenuEntry::menu(action->text(), entriesOfMenu(*submenu, owner));
            item.enabled = item.enabled && action->isEnabled();
            model.push_back(std::move(item));
            continue;
        }
        if (!action->isEnabled()) {
            model.push_back(MenuEntry::off(action->text(), action->shortcut()));
            continue;
        }
        // Two guards are needed: owner keeps the menu from being destroyed while an entry can
        // still be triggered, and the QPointer notices when the action itself was deleted, for
        // example by clearing the menu.
        QPointer<QAction> weak(action);
        MenuEntry item = MenuEntry::item(
            action->text(),
            [owner, weak] {
                if (weak)
                    weak->trigger();
            },
            action->shortcut());
        // The value stays unset for an action that is not checkable, which keeps it apart from one
        // that is checkable and off.
        if (action->isCheckable())
            item.checked = action->isChecked();
        model.push_back(std::move(item));
    }
    return model;
}

void dumpInto(QStringList& lines, const MenuModel& model, int depth) {
    const QString indent(depth * 2, QLatin1Char(' '));
    for (const MenuEntry& item : model) {
        if (item.kind == MenuEntry::Kind::separator) {
            lines.push_back(indent + QStringLiteral("---"));
            continue;
        }
        QString line = indent + item.title;
        // The row of buttons has no title of its own, so the state of its three buttons is written
        // instead, read from the same row that the widget shows.
        if (const auto row = referenceActionsRow(item))
            line = indent + QStringLiteral("[pin %1, filter %2, hide %3]")
                                .arg(row->pinned() ? QStringLiteral("on") : QStringLiteral("off"),
                                     row->filtered() ? QStringLiteral("on") : QStringLiteral("off"),
                                     row->hidden() ? QStringLiteral("on") : QStringLiteral("off"));
        if (!item.shortcut.isEmpty())
            line += QStringLiteral(" [") + item.shortcut.toString(QKeySequence::PortableText) +
                    QStringLiteral("]");
        if (item.checked && *item.checked)
            line += QStringLiteral(" (on)");
        if (item.alternate)
            line += QStringLiteral(" (alt)");
        // An entry is usable when it is enabled and has something behind it: entries in a submenu,
        // or an action or widget for an item. An empty Tracking submenu is therefore written as
        // "Tracking (off):" even if its enabled flag is set.
        const bool on = item.kind == MenuEntry::Kind::submenu ? item.enabled && !item.submenu.empty()
                                                              : item.enabled && (item.action || item.widget);
        if (!on && !item.widget)
            line += QStringLiteral(" (off)");
        if (item.kind == MenuEntry::Kind::submenu)
            line += QStringLiteral(":");
        lines.push_back(line);
        if (item.kind == MenuEntry::Kind::submenu)
            dumpInto(lines, item.submenu, depth + 1);
    }
}

} // namespace

// The entries with an action share ownership of the menu, so the caller may let go of its own
// pointer after this call. A null menu gives an empty model.
MenuModel entriesOf(std::shared_ptr<QMenu> menu) {
    if (!menu)
        return {};
    return entriesOfMenu(*menu, menu);
}

// The lines are joined without a final line break, and an empty model gives an empty text.
QString dump(const MenuModel& model) {
    QStringList lines;
    dumpInto(lines, model, 0);
    return lines.join(QLatin1Char('\n'));
}

// --- AI review ---

namespace {

// Whether branch has commits that upstream lacks: from the snapshot's counts when upstream is the branch's
// own, else counted by the library.
bool aheadOf(const MenuContext& context, const Branch& branch, const Reference& upstream) {
    // Two names for the same commit need neither the cache nor a count.
    if (branch.oidHandle() == upstream.oidHandle())
        return false;
    const auto* local = dynamic_cast<const LocalBranch*>(&branch);
    const RepositoryData& data = *context.data;
    if (local && local->upstreamFullReference() == upstream.fullReference() && data.upstreamStatus()) {
        const auto& cache = data.upstreamStatus()->upstreamStatusCache();
        const auto found = cache.constFind(local->fullReference());
        // Just ahead matters here: ahead 2 and behind 5 is true, as there are two commits to look
        // at, whereas inFrontOfUpstream would return 0 for it. A branch missing from the cache
        // falls through to the count below.
        if (found != cache.constEnd())
            return found->ahead > 0;
    }
    return isAhead(context, branch.oidHandle(), upstream.oidHandle());
}

QString reviewTitle(AiAgent agent) {
    return QStringLiteral("Code Review with ") + AiAgents::displayName(agent) + QStringLiteral("\u2026");
}

} // namespace

// Offers a review of the branch against the upstream of the main branch, with an item per
// installed agent. The branch's own upstream plays no part in what it is compared with.
MenuModel aiItems(const MenuContext& context, const std::shared_ptr<const Branch>& branch) {
    MenuModel model;
    const std::vector<AiAgent> agents = AiAgents::installedAgents();
    if (agents.empty() || !branch || !context.data || !context.data->references())
        return model;
    model.push_back(MenuEntry::separator());
    if (!context.repositoryConfig)
        return model;
    const RepositoryReferences& references = *context.data->references();
    const auto main =
        LeanBranchingMainBranch::localMain(references, context.repositoryConfig->leanBranchingMainBranch());
    const std::shared_ptr<const Reference> upstream =
        main ? LeanBranchingMainBranch::upstream(references, *main) : nullptr;
    if (!upstream)
        return model;
    // Worked out once before the loop, since it can mean a count over the history and the answer
    // is the same for each agent. A branch without commits of its own, or one whose count failed,
    // gets its items switched off.
    const bool enabled = aheadOf(context, *branch, *upstream);
    MenuModel items;
    for (const AiAgent agent : agents) {
        if (!enabled) {
            items.push_back(MenuEntry::off(reviewTitle(agent)));
            continue;
        }
        const std::shared_ptr<const Reference> reviewed = branch;
        items.push_back(entry(context, reviewTitle(agent), [reviewed, upstream, agent](TabViews& c) {
            ShowAiCodeReview::shared().reviewBranch(c, reviewed, upstream, agent);
        }));
    }
    model.push_back(MenuEntry::menu(QStringLiteral("AI"), std::move(items)));
    return model;
}

// The commit items come from ShowAiCodeReview, which is given the tab as the weak handle of the
// context. An empty result returns no separator either, so the menu does not end in a bare line.
MenuModel aiCommitItems(const MenuContext& context, const std::vector<Sha>& shas) {
    MenuModel items = ShowAiCodeReview::shared().commitItems(context.tab, shas);
    if (items.empty())
        return {};
    return {MenuEntry::separator(), MenuEntry::menu(QStringLiteral("AI"), std::move(items))};
}

} // namespace ContextMenus
