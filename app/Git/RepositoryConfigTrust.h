#pragma once

// Whether git may run the programs that a repository's own configuration names and the hooks it holds. A
// folder's ".git/config" (with its "config.worktree" and every file they include) is as much the folder's
// content as its files are: it can name a filter, a diff text converter or a file-system monitor that git
// then runs while Tarn merely reads the repository, or an ssh command and credential helper for the
// background fetch; and its hooks folder holds programs that git runs on a fetch, a pull, a commit or a
// checkout. Until the user has trusted the repository, every git run that Tarn makes for it overrides
// those settings with what they would be without the repository's own files and points git's hooks
// folder at none, so that none of its programs runs.
//
// The repository's settings are read with "git config --list" (which runs nothing), run by the caller's
// lister so that this stays below the request factory, together with every file that they include under
// a condition (read whatever the condition says: a checkout, another remote or another folder would make
// git read it), the own settings of its submodules' git directories (git runs there with the same
// environment when it looks into them) and the hooks of their hooks folders; only the settings that the
// guard needs are kept, per working tree, until one of the files or folders they came from changes. The
// user's answer is kept per repository (its common git directory) in the git preferences, outside the
// repository, where whoever wrote its configuration cannot write it too. Any thread.

#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include "Models/CustomCommand.h"
#include "Models/GitModule.h"

class UserDefaults;

namespace RepositoryConfigTrust {

// One line of "git config --list --show-scope --show-origin -z": the scope ("system", "global", "local",
// "worktree", "command"), where it came from ("file:.git/config"), the key as git prints it (section and
// name in lower case, a subsection as written) and the value (empty for a key without one).
struct ConfigEntry {
    QString scope;
    QString origin;
    QString key;
    QString value;
    // False when the key's bytes are not UTF-8: it cannot be named back to git as text.
    bool exactKey = true;

    friend bool operator==(const ConfigEntry&, const ConfigEntry&) = default;
};

// A setting of the repository's own files that names a program git would run (key and value), or a hook
// of its hooks folder (its name and path).
struct NamedProgram {
    QString key;
    QString value;
    bool hook = false;

    friend bool operator==(const NamedProgram&, const NamedProgram&) = default;
};

using Override = std::pair<QString, QString>;

// What the guard keeps of that listing: the entries, in order, whose keys the guard looks at (those of
// programSettingNames, the hooks folder, a filter's "required", and the include keys), and every file
// that an entry came from (its origin), once each; a piece without its parts ends the list. A listing of
// hundreds of thousands of keys keeps only those few.
struct Listing {
    std::vector<ConfigEntry> entries;
    QStringList origins;
};
Listing parseListing(const QByteArray& listing);

// The settings that name a program or a command that git would run, one list taken from git's own
// documentation, as it writes them ("filter.<driver>.clean", "gpg.ssh.program", "pager.<cmd>"): filters
// and diff and merge drivers, the core's programs (the file-system monitor, ssh, the alternates' refs
// command, askpass, editors and pagers), signing programs, credential helpers, a remote's upload-pack,
// receive-pack and helper, the "protocol.allow" settings that would let a remote's address run a command,
// a submodule's "!command" update, trailer commands, the tools and browsers of git's other commands, and
// the programs that the LFS extension (which the user's own filters may start there) takes from it: custom
// transfer agents and file extensions. The LFS filters and hooks that "git lfs install" writes are not the
// repository's programs: they run the user's git-lfs with fixed arguments (isStandardLfsSetting,
// isStandardLfsHook).
QStringList programSettingNames();

// Whether a setting is one of the LFS filters that "git lfs install" writes, exactly as it writes them.
bool isStandardLfsSetting(const QString& key, const QString& value);

// Whether a hook's text is the one that "git lfs install" writes for it: "#!/bin/sh", the test that
// git-lfs is installed (whose message, in whatever language, holds nothing that the shell would expand)
// and "git lfs <name> "$@"". It runs nothing but the user's git-lfs.
bool isStandardLfsHook(const QString& name, const QByteArray& text);

// The entries of the "local" and "worktree" scopes whose keys are among programSettingNames(), and one
// that sets the hooks folder.
std::vector<NamedProgram> namedPrograms(const std::vector<ConfigEntry>& entries);

// Whether one of namedPrograms' keys cannot be named back to git (see exactKey), so that no override can
// undo it.
bool hasInexactKeys(const std::vector<ConfigEntry>& entries);

// The settings that undo those of namedPrograms, in order, as command-line configuration (which wins
// over the repository's files): each key gets its last value from the other scopes, or the value that
// runs nothing (an empty filter, "false" for the monitor, "cat" for a text converter, "true" for an
// external diff, "ssh"); credential helpers are reset and the other scopes' helpers given again. Where
// git takes the first value it reads, the transport that would run the program is refused instead:
// "protocol.file.allow" for a remote's upload-pack or receive-pack (run here only for a local path),
// "protocol.git.allow" for a proxy command, and "protocol.ext.allow" for settings that allow "ext::"
// addresses, each "never".
std::vector<Override> overrides(const std::vector<ConfigEntry>& entries);

// Overrides as environment entries (GIT_CONFIG_COUNT, GIT_CONFIG_KEY_n, GIT_CONFIG_VALUE_n), numbered
// after the firstIndex entries that the environment may already hold. Unlike "-c", they carry keys
// whose subsection holds "=".
QList<std::pair<QString, QString>> environment(const std::vector<Override>& overrides, int firstIndex);

enum class Answer : uint8_t { trusted, notTrusted };

// The user's answer for the module's repository in preferences; none while not asked or not answered.
// (Whether a "trusted" still holds for hooks changed since is needsAnswer's and guardEnvironment's.)
std::optional<Answer> answer(const UserDefaults& preferences, const GitModule& gitModule);

// Whether the user trusts one custom command that came with the module's repository (its shared file in
// the working tree), kept beside the answers above for the same reason: a folder could otherwise come
// with its own commands already trusted. The trust is given to one command as the user was shown it (its
// target, reference kinds, name, system, action and dialog), as it stands in one content of the file,
// named by its hash (CustomCommand::sharedFileHash): trusting one command trusts no other command of the
// file, not even one of the same name, and once the file changes (a pull, a checkout) each is asked about
// again. An empty hash is never trusted.
// Trust given to a command by its name alone (as it once was) still holds while the command is the only
// one of that name in its file; repositoryCommands are the repository's commands, among which that is
// judged (none known: it does not hold).
bool sharedCommandTrusted(const UserDefaults& preferences, const GitModule& gitModule,
                          const CustomCommand& command, const CustomCommands& repositoryCommands);
// Whether some shared command of the repository was trusted.
bool sharedCommandsTrusted(const UserDefaults& preferences, const GitModule& gitModule);
void trustSharedCommand(UserDefaults& preferences, const GitModule& gitModule, const CustomCommand& command);

// The arguments of the listing: "config --list --show-scope --show-origin -z"; with a file, that file alone
// ("--file <file> --no-includes" as well).
QStringList listingArguments(const QString& file = QString());

// Why a listing gave nothing: the reason, and whether git ran to its end and refused (a configuration
// that it cannot parse, which every other git there meets as well) rather than being ended or never
// started.
struct ListingFailure {
    QString reason;
    bool refusedByGit = false;
    // The listing ran in a job that was canceled meanwhile: it says nothing of the repository.
    bool canceled = false;
};

// Runs git with listingArguments(file) in a folder (as gitRequestInFolder does, within a time limit) and
// gives its standard output, or why there is none.
using Lister =
    std::function<std::expected<QByteArray, ListingFailure>(const QString& folder, const QString& file)>;

// Keeps the user's answer. Trust covers the hooks that lie in the working tree (a tracked hooks folder
// that the settings name, a hook that links to a file there) with their contents as they are now, read
// with lister (without one, as the last reading found them): once one of them changes or another is
// added there (a pull, a checkout), the trust no longer holds for the repository until the user answers
// again, as a changed shared command is asked about again. Hooks of the git directory cannot change so.
void setAnswer(UserDefaults& preferences, const GitModule& gitModule, Answer answer,
               const Lister& lister = {});

// What the repository's own configuration names (as namedPrograms), then its own choice of another
// working tree than the opened folder ("core.worktree", given as the folder git would take, relative to
// the git directory as git reads it) or of none ("core.bare" that says bare), then the hooks it holds, read
// anew with lister when one of its files or hooks has changed; empty when they cannot be read. A hook is an
// executable file of its hooks folder (or of a folder that its own settings, or a relative one of the
// user's, name as the hooks folder), a sample ("*.sample") and git-lfs' own hooks aside. One reading of a
// working tree runs at a time, so that the git runs that a tab starts together wait for the one listing
// instead of each running its own.
std::vector<NamedProgram> namedPrograms(const GitModule& gitModule, const Lister& lister);

// Whether a named setting is one that chooses git's working tree ("core.worktree", "core.bare").
bool isWorkTreeSetting(const NamedProgram& named);

// Why the repository's settings could not be listed (the lister's reason) although git did not refuse
// them, as the last reading found; none when they were listed or git refused them.
std::optional<QString> listingFailure(const GitModule& gitModule, const Lister& lister);

// Whether the user is to be asked: programs are named or hooks held, and there is no answer yet, or the
// trust does not cover the working tree's hooks as they are now.
bool needsAnswer(const UserDefaults& preferences, const GitModule& gitModule, const Lister& lister);

// What a guarded run does with the hooks folder: points it at none, so that no hook runs (every run), or
// leaves it as the configuration has it, for a run that itself runs no hook but reads or writes that
// folder ("rev-parse --git-path hooks", "lfs install").
enum class Hooks : uint8_t { off, asConfigured };

// The environment entries that a git run for the module takes on top of its own: none once the user
// trusted the repository (and the trust covers its working tree's hooks as they are) or when its
// configuration names no program and it holds no hook; otherwise the overrides, and "core.hooksPath" set to
// "/dev/null" (a folder that cannot exist: git finds no hook) unless hooks says otherwise; when the
// repository's own settings choose another working tree or none, GIT_WORK_TREE (which wins over both) names
// the opened folder, and "core.bare" is false, so that git works on the folder that Tarn reads and nowhere
// else. When its settings could not be listed at all (listingFailure: git was ended at its time limit, say),
// nobody can tell what they name: the entries then make every git run fail rather than run it unguarded.
// (Settings that git refused to list stop every git run by themselves, with git's own error.)
QList<std::pair<QString, QString>> guardEnvironment(const UserDefaults& preferences,
                                                    const GitModule& gitModule, const Lister& lister,
                                                    Hooks hooks = Hooks::off);

// What a git run that Tarn starts by itself, with no action of the user (the automatic fetch), takes on
// top of guardEnvironment: until the user has trusted the repository, no hook runs, not even in a
// repository that held none when its settings were read (a fetch runs "reference-transaction", and the
// garbage collection it may start, "pre-auto-gc"). Given through GIT_CONFIG_PARAMETERS, after what the
// environment already holds there, so that it adds to guardEnvironment's numbered entries.
QList<std::pair<QString, QString>> unattendedEnvironment(const UserDefaults& preferences,
                                                         const GitModule& gitModule);

} // namespace RepositoryConfigTrust
