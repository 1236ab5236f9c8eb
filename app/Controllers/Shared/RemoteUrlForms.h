#pragma once

// What the clone sheet and the edit-remote sheet decide without widgets: the URL a pasted text gives, the
// folder proposed for a clone, the HTTPS and SSH forms offered for a URL, the user name put into an HTTPS
// URL for an account, the outcome of a connection test as the sheets show it, the recent clone folders,
// whether the input may be submitted, and the git steps of cloning, adding and editing a remote. The git
// steps run on a job's thread; everything else is plain values. The sheets (CloneController,
// EditRemoteController) are thin over this.

#include <memory>
#include <optional>
#include <vector>

#include <QString>
#include <QStringList>

#include "Git/Commands/Repository/CloneGitCommand.h"
#include "Git/Commands/Submodules/SubmodulesToUpdate.h"
#include "Jobs/JobMonitor.h"
#include "Models/Account.h"
#include "Models/GitModule.h"
#include "Models/GitResult.h"
#include "Models/Remote.h"

class UserDefaults;

namespace RemoteUrlForms {

// text with its user set to user (none removes it); text that does not parse as a URL comes back as it is.
QString addUserToUrl(const QString& text, const std::optional<QString>& user);

// The protocol pop-up for a URL text: hidden for a text that is no ssh, http or https URL, else titled
// "SSH" or "HTTPS", and the two forms of the URL that its items offer (none hides an item).
struct ProtocolChoice {
    bool visible = false;
    QString title;
    std::optional<QString> httpsUrl;
    std::optional<QString> sshUrl;
};
ProtocolChoice protocolChoice(const QString& urlText);
// The same when the pop-up offered shown before: a URL that is one of the forms shown keeps the forms of
// the URL they were made from, so that a switch to HTTPS and back gives the SSH URL as it was (its port)
// rather than one made again from the HTTPS form, which cannot tell the ssh server's port.
ProtocolChoice protocolChoice(const QString& urlText, const ProtocolChoice& shown);

// How a connection test ended, as the sheet shows it: in the row under the URL, and for a refusal of git's
// that is neither a refused key nor a missing repository also in the error window over the sheet, which
// gives git's whole report and what can be done about it.
struct ConnectionTestOutcome {
    bool succeeded = false;
    // The message under the link, in Tarn's words (with the reason for a failure that git did not report).
    QString message;
    // git's whole report of a failure (the message's tool tip); empty otherwise.
    QString detail;
    bool showsErrorWindow = false;
};
ConnectionTestOutcome connectionTestOutcome(const GitResult<>& result);

// Clone

// The recent clone folders as the user defaults keep them, newest first, at most this many.
constexpr int maximumRecentCloneDirectories = 6;
QStringList recentCloneDirectories(const UserDefaults& defaults);
void addRecentCloneDirectory(UserDefaults& defaults, const QString& path);

// The folder a new clone goes into by default: the first source folder of the repository list, else the
// home folder.
QString defaultCloneDirectory();

// A URL and its proposed destination: cloneDirectory and the repository's name, or with "-2", "-3", … after
// the name when something is there already (git clones only into a new or an empty folder).
struct UrlAndPath {
    QString url;
    QString path;
};
// The text of a link, a default URL or the clipboard: "git clone " in front is dropped; text whose URL names
// no repository gives none. A URL that begins with "-" gives none: it is never offered to git.
std::optional<UrlAndPath> urlFromText(const QString& text, const QString& cloneDirectory);
// The destination for what the URL field holds; none when the URL names no repository.
std::optional<QString> proposedPath(const QString& urlText, const QString& cloneDirectory);
// Why git cannot clone into the path: something other than an empty folder is there. None otherwise.
std::optional<QString> cloneDestinationProblem(const QString& pathText);
// Why the URL cannot be cloned, when the user can tell from a sentence: it begins with "-", or it names no
// repository while the destination is still the clone folder itself (nothing to propose a folder from).
// None for a URL that is only empty.
std::optional<QString> cloneUrlProblem(const QString& urlText, const QString& pathText,
                                       const QString& cloneDirectory);
// Trimmed URL and path not empty, the path not the clone folder itself and free for a clone, and no URL
// beginning with "-".
bool isCloneInputValid(const QString& urlText, const QString& pathText, const QString& cloneDirectory);

// The URL with the account's user when several accounts of its service exist and the URL is on the
// account's host; without an account, or with the only one of its service, the URL without a user. An ssh
// URL never changes.
QString urlForAccount(const QString& urlText, const std::shared_ptr<const Account>& account,
                      const std::vector<std::shared_ptr<Account>>& accounts);

// "Clone " and the destination's last component.
QString cloneJobName(const QString& destination);
// Runs the clone on a job's thread: CloneGitCommand with submodules when withSubmodules is set.
GitResult<CloneGitCommand::Cloned> runClone(const QString& url, bool withSubmodules,
                                            const QString& destination, JobMonitor& monitor);

// Edit remote

// Why the name and URL cannot be submitted, when the user can tell from a sentence: a name that another
// remote has (letter case counts), a name or URL beginning with "-". None for input that is only incomplete.
std::optional<QString> remoteInputProblem(const QString& nameText, const QString& urlText,
                                          const std::optional<Remote>& remote,
                                          const std::vector<Remote>& remotes);
// Name and URL trimmed must not be empty; editing must change something; and no remoteInputProblem.
bool isRemoteInputValid(const QString& nameText, const QString& urlText, const std::optional<Remote>& remote,
                        const std::vector<Remote>& remotes);

// What the add sheet proposes: "origin", or "upstream" when "origin" is taken (no name when both are), and
// a clipboard text with a host as the URL, with that host as the name when the repository has remotes
// already and none of that name.
struct RemoteProposal {
    QString name;
    QString url;
};
RemoteProposal proposeRemote(const std::optional<QString>& clipboard, const std::vector<Remote>& remotes);

// The account pop-up of an HTTPS URL of a known service with two or more accounts: the item titles in
// order (the default item, then each account, then a custom item for a user no account has) and the index
// of the one to select. None hides the pop-up.
struct AccountChoice {
    QStringList titles;
    // An account's user name for each title, none for the default and the custom items.
    std::vector<std::optional<QString>> users;
    int selected = 0;
};
std::optional<AccountChoice> accountChoice(const QString& urlText,
                                           const std::vector<std::shared_ptr<Account>>& accounts);

// Whether the edit sheet offers to change the URL in the parent repository's submodule settings.
bool offersSubmoduleSync(const std::optional<Remote>& remote, const GitModule& module,
                         const QString& urlText);

// The names of the add and edit jobs, whose git runs are RemoteOperations::addRemote and editRemote.
QString addRemoteJobName(const QString& name);
QString editRemoteJobName(const Remote& remote);

} // namespace RemoteUrlForms
