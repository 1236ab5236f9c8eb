/*
 * Turns a review or commit message request into one run of a command-line agent and hands back its
 * output. Both requests fill a template and pass through run(), which finds the program, reports
 * progress and starts it in the repository; a review answer is returned as it came, while a commit
 * message is cleaned and checked for emptiness. The per-agent differences sit in a few switches
 * over AiAgent. Callers usually build the RunContext with runContext(), which settles trust and
 * the PATH mode before the run.
 */
#include "Services/AiAgent.h"

#include "Git/Commands/CustomCommands/RepositoryProgramRun.h"
#include "Git/GitEnvironment.h"
#include "Git/RepositoryConfigTrust.h"
#include "Models/GitModule.h"
#include "Platform/DesktopApplications.h"
#include "Platform/UserDefaults.h"

namespace AiAgents {

namespace {

const QString kEllipsis = QStringLiteral("\u2026");

// Runs the agent with the filled-in request; the answer is standard output as received.
GitResult<QString> run(AiAgent agent, const QString& request, const QString& verb, const RunContext& context,
                       JobMonitor& monitor) {
    // The path is looked up again for this run, so an agent removed since the list of installed
    // ones was made gives an error here and nothing is started.
    const std::optional<QString> executable = executablePath(agent);
    if (!executable)
        return gitFailure(ResultError::bug(QStringLiteral("Cannot find ") + displayName(agent)));
    // runContext() accepts a null module and passes it on, so this test must come before the
    // dereference below.
    if (!context.gitModule)
        return gitFailure(
            ResultError::bug(QStringLiteral("No repository to run ") + displayName(agent) + " in"));
    monitor.update(100.0, verb + displayName(agent) + kEllipsis, JobMonitorState::inProgress);

    return runProgramInRepository(*context.gitModule, *executable,
                                  arguments(agent, request, context.repositoryTrusted), context.envPathMode,
                                  monitor);
}

} // namespace

const std::vector<AiAgent>& all() {
    static const std::vector<AiAgent> agents{AiAgent::claude, AiAgent::codex, AiAgent::cursor};
    return agents;
}

QString displayName(AiAgent agent) {
    switch (agent) {
    case AiAgent::claude:
        return QStringLiteral("Claude");
    case AiAgent::codex:
        return QStringLiteral("Codex");
    case AiAgent::cursor:
        return QStringLiteral("Cursor");
    }
    return {};
}

QStringList programNames(AiAgent agent) {
    switch (agent) {
    case AiAgent::claude:
        return {QStringLiteral("claude")};
    case AiAgent::codex:
        return {QStringLiteral("codex")};
    case AiAgent::cursor:
        // The specific name first: a bare "agent" on PATH may well be some other program.
        return {QStringLiteral("cursor-agent"), QStringLiteral("agent")};
    }
    // Reached only for a value outside the enum. The empty list makes executablePath() find
    // nothing, so run() stops before it starts a program.
    return {};
}

std::optional<QString> executablePath(AiAgent agent) {
    // The order of the names decides: with both "cursor-agent" and "agent" installed, the first is
    // used and the second is never looked up.
    for (const QString& name : programNames(agent))
        if (std::optional<QString> path = DesktopApplications::findExecutable(name))
            return path;
    return std::nullopt;
}

std::vector<AiAgent> installedAgents() {
    std::vector<AiAgent> installed;
    for (const AiAgent agent : all())
        if (executablePath(agent))
            installed.push_back(agent);
    return installed;
}

QStringList arguments(AiAgent agent, const QString& prompt, bool repositoryTrusted) {
    switch (agent) {
    case AiAgent::claude:
        return {QStringLiteral("-p"), prompt};
    case AiAgent::codex:
        return {QStringLiteral("exec"), prompt};
    case AiAgent::cursor:
        if (repositoryTrusted)
            return {QStringLiteral("-p"), QStringLiteral("--trust"), prompt};
        return {QStringLiteral("-p"), prompt};
    }
    return {};
}

// The request is taken by value and edited in place. With the pair lowLimit and "50", "at most
// ${lowLimit} characters" becomes "at most 50 characters"; a placeholder without a pair stays in
// the text.
QString fillTemplate(QString request, const std::vector<std::pair<QString, QString>>& values) {
    for (const auto& [name, value] : values)
        request.replace(QStringLiteral("${") + name + QStringLiteral("}"), value);
    return request;
}

QString commitMessageTarget(bool amend) {
    return amend ? QStringLiteral(
                       "staged changes combined with the last commit (i.e. `git diff --cached HEAD^`)")
                 : QStringLiteral("staged changes");
}

QString cleanCommitMessage(const QString& answer) {
    QString text = answer.trimmed();
    const QString fence = QStringLiteral("```");
    // The length test keeps the same backticks from serving as both fences, as in an answer of
    // just three. For "```\nFix typo\n```", 16 characters, the middle 10 are kept and trimmed to
    // "Fix typo".
    if (text.size() >= 2 * fence.size() && text.startsWith(fence) && text.endsWith(fence))
        text = text.mid(fence.size(), text.size() - 2 * fence.size()).trimmed();
    return text;
}

RunContext runContext(std::shared_ptr<const GitModule> gitModule) {
    UserDefaults& preferences = UserDefaults::standard();
    RunContext context;
    // Must run before the move below, which leaves gitModule null. Without a module the answer is
    // untrusted, the stricter choice.
    context.repositoryTrusted = gitModule && RepositoryConfigTrust::answer(preferences, *gitModule) ==
                                                 RepositoryConfigTrust::Answer::trusted;
    context.gitModule = std::move(gitModule);
    context.envPathMode = envPathModeFromDefaults(preferences);
    return context;
}

GitResult<QString> reviewCode(AiAgent agent, const AiCodeReviewTarget& target, const QString& requestTemplate,
                              const RunContext& context, JobMonitor& monitor) {
    const QString request = fillTemplate(requestTemplate, {{QStringLiteral("target"), target.requestText()}});
    return run(agent, request, QStringLiteral("Reviewing with "), context, monitor);
}

GitResult<QString> generateCommitMessage(AiAgent agent, bool amend, const QString& requestTemplate,
                                         const CommitMessageLimits& limits, const RunContext& context,
                                         JobMonitor& monitor) {
    const QString request =
        fillTemplate(requestTemplate, {{QStringLiteral("target"), commitMessageTarget(amend)},
                                       {QStringLiteral("lowLimit"), QString::number(limits.lowLimit)},
                                       {QStringLiteral("highLimit"), QString::number(limits.highLimit)},
                                       {QStringLiteral("guideLine"), QString::number(limits.guideLine)}});
    GitResult<QString> answer = run(agent, request, QStringLiteral("Generating with "), context, monitor);
    // A failed or canceled run goes back unchanged, before the monitor could be told that it
    // succeeded.
    if (!answer)
        return answer;
    const QString message = cleanCommitMessage(*answer);
    // An empty answer would only wipe what the user wrote.
    if (message.isEmpty())
        return gitFailure(
            ResultError::generic(displayName(agent) + QStringLiteral(" gave no commit message.")));
    // The message is already trimmed and not empty, so its first line has text; this trim drops
    // white space left at that line's end, such as a carriage return.
    const QString firstLine = message.section(QLatin1Char('\n'), 0, 0).trimmed();
    monitor.update(100.0, QStringLiteral("\"") + firstLine + QStringLiteral("\""),
                   JobMonitorState::succeeded);
    return message;
}

} // namespace AiAgents
