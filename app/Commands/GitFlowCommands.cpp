/*
 * Opens the sheets that initialize git-flow and that start or finish its branches, and has the tab
 * read its repository again when a sheet ends. The start commands share startGitFlowBranch() and
 * the finish commands finishGitFlowBranch(), each passing its own branch kind. These helpers
 * resolve a host, build the sheet from the tab's current data and show it, with an end handler
 * that holds the tab weakly, reports the sheet's error and refreshes. The command classes also
 * supply descriptors that lead to the same execute() methods. Starting a release has no descriptor
 * here and is reached through the hook set by installGitFlowCommands().
 */
#include "Commands/GitFlowCommands.h"

#include "Commands/Shared/SharedCommand.h"
#include "Controllers/Shared/TabCommands.h"
#include "Controllers/Shared/TabContext.h"
#include "Controllers/SheetFramework/SheetHost.h"
#include "Controllers/Sheets/GitFlow/GitFlowFinishController.h"
#include "Controllers/Sheets/GitFlow/GitFlowStartController.h"
#include "Controllers/Sheets/GitFlow/GitflowInitController.h"
#include "Models/RepositoryData.h"

namespace {

// The answer comes from the tab's last read data, not from the repository itself, so it is false
// until data has been loaded and changes only when that data does.
bool hasGitFlow(const TabContext& controller) {
    const auto& data = controller.repositoryData();
    return controller.gitModule() && data && data->gitFlowSettings();
}

// A host given by the caller wins over the tab's window. The result can still be null, so callers
// test it before showing a sheet.
SheetHost* hostFor(TabContext& controller, SheetHost* host) {
    return host ? host : controller.windowSheetHost();
}

void showError(TarnSheetController& sheet, TabContext& controller) {
    // Both tests are needed: the result must be an error and also carry one to show, since it is
    // dereferenced in the next step. A sheet that ends in another way shows nothing.
    if (sheet.result.isError() && sheet.result.resultError())
        controller.showErrorSheet(*sheet.result.resultError(), sheet.result.suggestion());
}

CommandDescriptor plainDescriptor(const QString& name, std::function<void(TabContext&)> run) {
    // The lambda owns run, because the descriptor is kept in a static list long after this call
    // has returned. Without a tab the action does nothing.
    return CommandDescriptor{
        name, {}, [run = std::move(run)](const QVariantList&, TabContext* controller, bool) {
            if (controller)
                run(*controller);
        }};
}

CommandDescriptor branchDescriptor(const QString& name, const QString& argument,
                                   CommandDescriptor::ArgumentType type,
                                   std::function<void(TabContext&, const LocalBranch&)> run) {
    return CommandDescriptor{
        name,
        {CommandDescriptor::Argument{argument, type, std::nullopt}},
        [run = std::move(run)](const QVariantList& arguments, TabContext* controller, bool) {
            if (!controller)
                return;
            // Arguments that yield no local branch end the action silently, so run can rely on a
            // real branch.
            if (const auto branch = referenceArgument<LocalBranch>(arguments))
                run(*controller, *branch);
        }};
}

} // namespace

GitflowInit& GitflowInit::shared() {
    return sharedCommand<GitflowInit>();
}

const QList<CommandDescriptor>& GitflowInit::commandDescriptors() {
    // Built at the first call and kept until the program ends, so the returned reference stays
    // valid. The action captures nothing and looks up the shared command when it runs.
    static const QList<CommandDescriptor> descriptors{
        plainDescriptor(QStringLiteral("Git Flow: Initialize\u2026"),
                        [](TabContext& controller) { GitflowInit::shared().execute(controller); })};
    return descriptors;
}

bool GitflowInit::canExecute(const TabContext& controller) const {
    // Also true while the tab has a git module but no data yet, as hasGitFlow() is false then;
    // execute() copes with that state.
    return controller.gitModule() && !hasGitFlow(controller);
}

std::shared_ptr<GitflowInitController> GitflowInit::execute(TabContext& controller, SheetHost* host) const {
    // Asks only for a git module and a host. Whether git-flow is already set up is answered by
    // canExecute(), which callers must ask themselves.
    if (!controller.gitModule())
        return nullptr;
    host = hostFor(controller, host);
    if (!host)
        return nullptr;
    const auto& data = controller.repositoryData();
    auto sheet =
        std::make_shared<GitflowInitController>(controller.gitModule(), data ? data->references() : nullptr);
    const std::weak_ptr<TabContext> weak = controller.weakHandle();
    // The ended sheet comes in as an argument, so the handler needs to capture nothing but the
    // tab's weak handle.
    const bool shown = host->showSheet(sheet, false, [weak](GitflowInitController& ended) {
        if (const auto owner = weak.lock())
            sheetDidEnd(ended, *owner);
    });
    return shown ? sheet : nullptr;
}

void GitflowInit::sheetDidEnd(TarnSheetController& sheet, TabContext& controller) {
    showError(sheet, controller);
    // Follows a failure as well as a success. Subdomain::gitFlowSettings must stay in this set:
    // hasGitFlow() reads the settings from the tab's data, and the start and finish commands
    // become available through it.
    controller.refresh(Subdomain::references | Subdomain::gitFlowSettings | Subdomain::revisions,
                       std::nullopt, true);
}

std::shared_ptr<GitFlowStartController> startGitFlowBranch(GitFlowBranchKind kind, TabContext& controller,
                                                           SheetHost* host) {
    const auto& data = controller.repositoryData();
    // Stricter than GitflowInit::execute(): the references are dereferenced for the sheet below,
    // so starting a branch needs them to be loaded. The git-flow settings are not tested here but
    // in the commands' canExecute().
    if (!controller.gitModule() || !data || !data->references())
        return nullptr;
    host = hostFor(controller, host);
    if (!host)
        return nullptr;
    auto sheet = std::make_shared<GitFlowStartController>(kind, controller.gitModule(), *data->references());
    const std::weak_ptr<TabContext> weak = controller.weakHandle();
    const bool shown = host->showSheet(sheet, false, [weak](GitFlowStartController& ended) {
        if (const auto owner = weak.lock()) {
            showError(ended, *owner);
            // Everything is read again, whether the sheet succeeded or failed, while the finish
            // sheets ask for chosen parts only.
            owner->refresh(Subdomain::all, std::nullopt, true);
        }
    });
    return shown ? sheet : nullptr;
}

GitflowStartFeature& GitflowStartFeature::shared() {
    return sharedCommand<GitflowStartFeature>();
}

const QList<CommandDescriptor>& GitflowStartFeature::commandDescriptors() {
    static const QList<CommandDescriptor> descriptors{
        plainDescriptor(QStringLiteral("Git Flow: Start Feature\u2026"),
                        [](TabContext& controller) { GitflowStartFeature::shared().execute(controller); })};
    return descriptors;
}

bool GitflowStartFeature::canExecute(const TabContext& controller) const {
    // True does not promise a sheet: startGitFlowBranch() also needs loaded references and a host,
    // and returns null without them.
    return hasGitFlow(controller);
}

std::shared_ptr<GitFlowStartController> GitflowStartFeature::execute(TabContext& controller,
                                                                     SheetHost* host) const {
    return startGitFlowBranch(GitFlowBranchKind::feature, controller, host);
}

GitflowStartHotfix& GitflowStartHotfix::shared() {
    return sharedCommand<GitflowStartHotfix>();
}

const QList<CommandDescriptor>& GitflowStartHotfix::commandDescriptors() {
    static const QList<CommandDescriptor> descriptors{
        plainDescriptor(QStringLiteral("Git Flow: Start Hotfix\u2026"),
                        [](TabContext& controller) { GitflowStartHotfix::shared().execute(controller); })};
    return descriptors;
}

bool GitflowStartHotfix::canExecute(const TabContext& controller) const {
    return hasGitFlow(controller);
}

std::shared_ptr<GitFlowStartController> GitflowStartHotfix::execute(TabContext& controller,
                                                                    SheetHost* host) const {
    return startGitFlowBranch(GitFlowBranchKind::hotfix, controller, host);
}

std::shared_ptr<GitFlowFinishController> finishGitFlowBranch(GitFlowBranchKind kind, TabContext& controller,
                                                             SheetHost* host, const LocalBranch& branch) {
    const auto& data = controller.repositoryData();
    if (!controller.gitModule() || !data)
        return nullptr;
    host = hostFor(controller, host);
    if (!host)
        return nullptr;
    // The branch is handed over by name, and the end handler does not capture it, since the
    // caller's reference need not outlive this call. Unlike at the start of a branch, references()
    // is passed on without a test and may be null.
    auto sheet = std::make_shared<GitFlowFinishController>(kind, controller.gitModule(), data->references(),
                                                           branch.name());
    const std::weak_ptr<TabContext> weak = controller.weakHandle();
    const bool shown = host->showSheet(sheet, false, [weak](GitFlowFinishController& ended) {
        // Features and releases end here too, not just hotfixes, so a change to
        // GitflowFinishHotfix::sheetDidEnd() affects all three finish commands.
        if (const auto owner = weak.lock())
            GitflowFinishHotfix::sheetDidEnd(ended, *owner);
    });
    return shown ? sheet : nullptr;
}

void GitflowFinishHotfix::sheetDidEnd(TarnSheetController& sheet, TabContext& controller) {
    // The refresh is requested before the error is shown, the reverse of the init and start
    // sheets. The set leaves out the git-flow settings, so these stay as they were last read.
    controller.refresh(Subdomain::head | Subdomain::revisions | Subdomain::references |
                           Subdomain::repositoryStatus | Subdomain::changedFiles,
                       std::nullopt, true);
    showError(sheet, controller);
}

GitflowFinishFeature& GitflowFinishFeature::shared() {
    return sharedCommand<GitflowFinishFeature>();
}

const QList<CommandDescriptor>& GitflowFinishFeature::commandDescriptors() {
    static const QList<CommandDescriptor> descriptors{
        branchDescriptor(QStringLiteral("Git Flow: Finish Feature\u2026"),
                         QStringLiteral("feature to finish"), CommandDescriptor::ArgumentType::gitflowFeature,
                         [](TabContext& controller, const LocalBranch& branch) {
                             GitflowFinishFeature::shared().execute(controller, branch);
                         })};
    return descriptors;
}

bool GitflowFinishFeature::canExecute(const TabContext& controller) const {
    return hasGitFlow(controller);
}

std::shared_ptr<GitFlowFinishController>
GitflowFinishFeature::execute(TabContext& controller, const LocalBranch& branch, SheetHost* host) const {
    // The kind comes from the command and not from the branch, which is passed on without a look
    // at its name.
    return finishGitFlowBranch(GitFlowBranchKind::feature, controller, host, branch);
}

GitflowFinishRelease& GitflowFinishRelease::shared() {
    return sharedCommand<GitflowFinishRelease>();
}

const QList<CommandDescriptor>& GitflowFinishRelease::commandDescriptors() {
    static const QList<CommandDescriptor> descriptors{
        branchDescriptor(QStringLiteral("Git Flow: Finish Release\u2026"),
                         QStringLiteral("release to finish"), CommandDescriptor::ArgumentType::gitflowRelease,
                         [](TabContext& controller, const LocalBranch& branch) {
                             GitflowFinishRelease::shared().execute(controller, branch);
                         })};
    return descriptors;
}

bool GitflowFinishRelease::canExecute(const TabContext& controller) const {
    return hasGitFlow(controller);
}

std::shared_ptr<GitFlowFinishController>
GitflowFinishRelease::execute(TabContext& controller, const LocalBranch& branch, SheetHost* host) const {
    return finishGitFlowBranch(GitFlowBranchKind::release, controller, host, branch);
}

GitflowFinishHotfix& GitflowFinishHotfix::shared() {
    return sharedCommand<GitflowFinishHotfix>();
}

const QList<CommandDescriptor>& GitflowFinishHotfix::commandDescriptors() {
    static const QList<CommandDescriptor> descriptors{
        branchDescriptor(QStringLiteral("Git Flow: Finish Hotfix\u2026"), QStringLiteral("hotfix to finish"),
                         CommandDescriptor::ArgumentType::gitflowHotfix,
                         [](TabContext& controller, const LocalBranch& branch) {
                             GitflowFinishHotfix::shared().execute(controller, branch);
                         })};
    return descriptors;
}

bool GitflowFinishHotfix::canExecute(const TabContext& controller) const {
    return hasGitFlow(controller);
}

std::shared_ptr<GitFlowFinishController>
GitflowFinishHotfix::execute(TabContext& controller, const LocalBranch& branch, SheetHost* host) const {
    return finishGitFlowBranch(GitFlowBranchKind::hotfix, controller, host, branch);
}

void installGitFlowCommands(TabCommands& commands) {
    // The hook captures nothing and gets tab and host at each call, so one installation serves
    // every tab that uses these commands. It does not ask whether git-flow is set up, and the
    // sheet pointer returned by the helper is dropped, so a caller cannot tell from it whether a
    // sheet was shown.
    commands.workflowSheets.gitflowStartRelease = [](TabContext& controller, SheetHost* host) {
        startGitFlowBranch(GitFlowBranchKind::release, controller, host);
    };
}
