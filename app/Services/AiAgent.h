#pragma once

// The command-line AI agents that Tarn can ask to review changes or to write a commit message, and the two
// runs that ask them. An agent is a program the user installed; it counts as installed when one of its
// program names is found on the application's PATH, looked up afresh at every call. A run starts the agent
// as a child process in the repository's working tree, the filled-in request as one argument of a list
// (never through a shell, so the branch names and ids it holds stay data), and takes its standard output
// as the answer. The agent's environment comes from the repository trust guard (its own git runs undo the
// programs an untrusted repository's configuration names, as Tarn's do) and never holds Tarn's credential
// channel: an agent, and whatever it starts, cannot ask Tarn for a stored password or token.
//
// An agent is never given an option that lets it act without asking (Cursor's "--trust") unless the user
// has trusted the repository it runs in: a folder that was never trusted could otherwise have it follow
// instructions planted in its files without a question.
//
// The runs block their job's thread; everything else is any thread.

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include <QString>
#include <QStringList>

#include "Git/GitEnvironment.h"
#include "Jobs/JobMonitor.h"
#include "Models/AiCodeReviewTarget.h"
#include "Models/GitResult.h"

class GitModule;

enum class AiAgent : uint8_t { claude, codex, cursor };

namespace AiAgents {

// Every agent, in the order of all lists of agents.
const std::vector<AiAgent>& all();

// "Claude", "Codex", "Cursor".
QString displayName(AiAgent agent);

// The program names looked up on PATH, in search order.
QStringList programNames(AiAgent agent);

// The absolute path of the first program name found on PATH; none when the agent is not installed.
std::optional<QString> executablePath(AiAgent agent);

// The installed agents, in the order of all().
std::vector<AiAgent> installedAgents();

// The arguments for one request: "-p" (Claude), "exec" (Codex), "-p" (Cursor, with "--trust" only when
// trusted), then the request as one argument exactly as given.
QStringList arguments(AiAgent agent, const QString& prompt, bool repositoryTrusted);

// Replaces every occurrence of each "${name}" by its value, literally.
QString fillTemplate(QString request, const std::vector<std::pair<QString, QString>>& values);

// The "${target}" of a commit message request.
QString commitMessageTarget(bool amend);

// A commit message answer without the white space around it and without one pair of "```" fences that
// open and close it (a word after the opening fence stays), trimmed again.
QString cleanCommitMessage(const QString& answer);

// What a run needs besides its request.
struct RunContext {
    // The repository, in whose working tree the agent runs.
    std::shared_ptr<const GitModule> gitModule;
    // Whether the user trusted the repository (see above).
    bool repositoryTrusted = false;
    EnvPathMode envPathMode = EnvPathMode::brewAndParent;
};
// The context of a run in gitModule's working tree: the user's trust answer for the repository and the
// PATH mode, both from the git preferences.
RunContext runContext(std::shared_ptr<const GitModule> gitModule);

// The review of target with the code-review request template (its "${target}" filled in): the agent's
// standard output as received. Fails with a bug error "Cannot find " + the display name when the agent is
// not installed, with gitCallbackUnknownError (all output) when it exits with an error, and as a failed
// git run otherwise (canceled when the job was canceled).
GitResult<QString> reviewCode(AiAgent agent, const AiCodeReviewTarget& target, const QString& requestTemplate,
                              const RunContext& context, JobMonitor& monitor);

// The subject limits and page guide that fill a commit message request.
struct CommitMessageLimits {
    int64_t lowLimit = 50;
    int64_t highLimit = 72;
    int64_t guideLine = 72;
};

// A commit message for the staged changes (with the last commit's when amending), cleaned as by
// cleanCommitMessage; the monitor ends succeeded with the message's first line in double quotes. Fails as
// reviewCode does, and with a generic error "<display name> gave no commit message." when nothing is left
// of the answer.
GitResult<QString> generateCommitMessage(AiAgent agent, bool amend, const QString& requestTemplate,
                                         const CommitMessageLimits& limits, const RunContext& context,
                                         JobMonitor& monitor);

} // namespace AiAgents
