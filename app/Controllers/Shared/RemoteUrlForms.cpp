/*
 * Works out what the clone and remote forms propose, accept and complain about. The functions
 * ending in Problem return a message or nothing; isCloneInputValid and isRemoteInputValid also
 * refuse empty fields, for which no message is given. Proposed destinations and destination checks
 * share isFreeDestination, which looks at the disk at the time of the call, so an answer holds for
 * that moment only. Apart from the list of recent clone folders, which goes to the user defaults,
 * nothing is kept between calls.
 */
#include "Controllers/Shared/RemoteUrlForms.h"

#include <algorithm>

#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include "Git/Commands/Repository/CloneGitCommand.h"
#include "Models/RepositoryUrl.h"
#include "Models/RepositoryUrlBuilder.h"
#include "Platform/Settings.h"
#include "Platform/UserDefaults.h"
#include "Services/RepositoryManager.h"

namespace RemoteUrlForms {

namespace {

QString trimmed(const QString& text) {
    return text.trimmed();
}

QString joined(const QString& folder, const QString& name) {
    return QDir(folder).filePath(name);
}

// Whether git can clone into path: nothing is there, or an empty folder.
bool isFreeDestination(const QString& path) {
    const QFileInfo info(path);
    // exists() follows links and is false for one whose target is gone, so isSymLink() is asked as
    // well: the link itself still occupies the name.
    if (!info.exists() && !info.isSymLink())
        return true;
    // A link to an empty folder does not count as free. Hidden and system entries are included, so
    // a folder holding nothing but a .git is not taken for empty.
    return info.isDir() && !info.isSymLink() &&
           QDir(path).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
}

// folder/name, or the first of folder/name-2, folder/name-3, … that git can clone into.
QString freeDestination(const QString& folder, const QString& name) {
    // With project and project-2 taken in /src, the result is /src/project-3.
    const QString first = joined(folder, name);
    if (isFreeDestination(first))
        return first;
    for (int number = 2; number < 1000; ++number) {
        const QString next = joined(folder, name + QLatin1Char('-') + QString::number(number));
        if (isFreeDestination(next))
            return next;
    }
    // When the names up to -999 are all taken, the plain name is returned although it is occupied;
    // cloneDestinationProblem then reports it.
    return first;
}

int accountsOfService(const std::vector<std::shared_ptr<Account>>& accounts, RemoteType type) {
    return int(std::count_if(accounts.begin(), accounts.end(),
                             [type](const auto& account) { return account->serviceType() == type; }));
}

} // namespace

QString addUserToUrl(const QString& text, const std::optional<QString>& user) {
    QUrl url(text, QUrl::StrictMode);
    // Text without a scheme, such as the local path /srv/project, has no place for a user and
    // comes back unchanged.
    if (!url.isValid() || url.scheme().isEmpty())
        return text;
    if (user && !user->isEmpty()) {
        url.setUserName(*user);
    } else {
        // Without a user there is no password either.
        url.setUserInfo(QString());
    }
    const QString formed = url.toString(QUrl::FullyEncoded);
    return formed.isEmpty() ? text : formed;
}

ProtocolChoice protocolChoice(const QString& urlText) {
    const RepositoryUrl url(trimmed(urlText));
    ProtocolChoice choice;
    // Text that names no network protocol, such as a local path, leaves the choice hidden.
    if (!url.networkProtocol())
        return choice;
    choice.visible = true;
    // A plain http:// URL is named as what it is: calling it HTTPS would promise an encryption it lacks.
    const bool plainHttp = url.url() && url.url()->scheme() == QLatin1String("http");
    choice.title = *url.networkProtocol() == NetworkProtocol::ssh ? QStringLiteral("SSH")
                   : plainHttp                                    ? QStringLiteral("HTTP")
                                                                  : QStringLiteral("HTTPS");
    const RepositoryUrlBuilder builder(url);
    choice.httpsUrl = builder.httpsUrl();
    choice.sshUrl = builder.sshUrl();
    return choice;
}

// When the text is one of the two URLs already shown, that pair is kept instead of being derived
// again from the text, so switching back and forth returns exactly the same URLs. The title still
// follows the new text. Any other text gets a fresh choice.
ProtocolChoice protocolChoice(const QString& urlText, const ProtocolChoice& shown) {
    ProtocolChoice choice = protocolChoice(urlText);
    const QString text = trimmed(urlText);
    if (!choice.visible || !shown.visible || (text != shown.httpsUrl && text != shown.sshUrl))
        return choice;
    if (shown.httpsUrl)
        choice.httpsUrl = shown.httpsUrl;
    if (shown.sshUrl)
        choice.sshUrl = shown.sshUrl;
    return choice;
}

ConnectionTestOutcome connectionTestOutcome(const GitResult<>& result) {
    if (result)
        return {true, QStringLiteral("Connection succeeded"), QString()};
    const ResultError& error = result.error();
    if (error.is(ResultError::Kind::gitUnknownError)) {
        // What git wrote to its standard error tells the two failures the row can name by itself.
        const QString report = error.stdErr().trimmed();
        // Both searches are literal and case-sensitive, and the key refusal is tested first, so it
        // wins when a report contains both texts.
        if (report.contains(QStringLiteral("Permission denied (publickey)")))
            return {false, QStringLiteral("Permission denied (publickey)"), report};
        if (report.contains(QStringLiteral("not found")))
            return {false, QStringLiteral("Repository not found"), report};
        return {false, QStringLiteral("Connection failed"), report, true};
    }
    if (error.is(ResultError::Kind::canceled))
        return {false, QStringLiteral("Connection test canceled"), QString()};
    // git did not get to answer (it could not start, the URL was refused before it ran): the row says why,
    // with the last complaint of the report ("fatal: " says nothing to the user).
    const QString report = error.description().trimmed();
    QString reason;
    const QStringList lines = report.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Reads the report from its end and stops at the first line with a known prefix. For the lines
    // "error: a", "fatal: b", "hint" the reason is "b".
    for (auto line = lines.crbegin(); line != lines.crend() && reason.isEmpty(); ++line) {
        const QString text = line->trimmed();
        for (const QString& prefix : {QStringLiteral("fatal: "), QStringLiteral("error: ")})
            if (text.startsWith(prefix))
                reason = text.mid(prefix.size());
    }
    // No line had a prefix, so the last one is used as it is; an empty report leaves the bare
    // "Connection failed".
    if (reason.isEmpty() && !lines.isEmpty())
        reason = lines.last().trimmed();
    return {false,
            reason.isEmpty() ? QStringLiteral("Connection failed")
                             : QString(QStringLiteral("Connection failed: ") + reason),
            report};
}

QStringList recentCloneDirectories(const UserDefaults& defaults) {
    return defaults.value(Settings::recentCloneDirectories).value_or(QStringList());
}

void addRecentCloneDirectory(UserDefaults& defaults, const QString& path) {
    QStringList recent = recentCloneDirectories(defaults);
    // Removing the path first moves a folder used before to the front instead of listing it twice.
    // Paths are compared as text.
    recent.removeAll(path);
    recent.prepend(path);
    // A loop rather than a single removal, so a stored list that is longer than the limit is cut
    // down as well.
    while (recent.size() > maximumRecentCloneDirectories)
        recent.removeLast();
    defaults.set(Settings::recentCloneDirectories, recent);
}

QString defaultCloneDirectory() {
    const QStringList& sources = RepositoryManager::shared().sourceDirs;
    return sources.isEmpty() ? QDir::homePath() : sources.front();
}

// Gives nothing while the URL names no repository. Otherwise the name is placed in cloneDirectory
// and numbered if taken, so project becomes project-2 beside an existing project.
std::optional<QString> proposedPath(const QString& urlText, const QString& cloneDirectory) {
    const RepositoryUrl url(trimmed(urlText));
    if (!url.repositoryName())
        return std::nullopt;
    return freeDestination(cloneDirectory, *url.repositoryName());
}

std::optional<UrlAndPath> urlFromText(const QString& text, const QString& cloneDirectory) {
    QString rest = text;
    // Accepts a whole copied command; 10 is the length of "git clone " with its final space. The
    // prefix counts only at the very start of the text.
    if (rest.startsWith(QStringLiteral("git clone ")))
        rest = rest.mid(10);
    // What begins with a dash is an option to git, not a URL, as in "git clone --bare …", so such
    // text is refused as a whole.
    if (trimmed(rest).startsWith(QLatin1Char('-')))
        return std::nullopt;
    const RepositoryUrl url(rest);
    if (!url.repositoryName())
        return std::nullopt;
    return UrlAndPath{url.rawUrlString(), freeDestination(cloneDirectory, *url.repositoryName())};
}

std::optional<QString> cloneDestinationProblem(const QString& pathText) {
    // An empty path gives no message, since the field is merely not filled in yet;
    // isCloneInputValid refuses it.
    if (trimmed(pathText).isEmpty() || isFreeDestination(pathText))
        return std::nullopt;
    // cleanPath removes a trailing slash, without which fileName() would be empty: /src/project/
    // is reported as 'project'.
    return QString(QLatin1Char('\'') + QFileInfo(QDir::cleanPath(pathText)).fileName() +
                   QStringLiteral("' already exists in that folder: choose another name or folder"));
}

std::optional<QString> cloneUrlProblem(const QString& urlText, const QString& pathText,
                                       const QString& cloneDirectory) {
    const QString url = trimmed(urlText);
    if (url.isEmpty())
        return std::nullopt;
    if (url.startsWith(QLatin1Char('-')))
        return QStringLiteral("A repository's URL cannot begin with '-'");
    // A URL without a repository name is a problem only while the path is still the clone folder
    // itself. Once another destination is entered, the name is no longer needed from the URL.
    if (!RepositoryUrl(url).repositoryName() && QDir::cleanPath(pathText) == QDir::cleanPath(cloneDirectory))
        return QStringLiteral("This URL names no repository: enter one such as "
                              "https://example.com/team/project.git, or a folder's path");
    return std::nullopt;
}

bool isCloneInputValid(const QString& urlText, const QString& pathText, const QString& cloneDirectory) {
    const QString url = trimmed(urlText);
    if (url.isEmpty() || url.startsWith(QLatin1Char('-')) || trimmed(pathText).isEmpty())
        return false;
    // The clone folder itself is refused even when it is empty, as the repository would then fill
    // it instead of a folder inside it. Cleaning both sides makes /src/ and /src equal.
    return QDir::cleanPath(pathText) != QDir::cleanPath(cloneDirectory) && !cloneDestinationProblem(pathText);
}

QString urlForAccount(const QString& urlText, const std::shared_ptr<const Account>& account,
                      const std::vector<std::shared_ptr<Account>>& accounts) {
    const QString text = trimmed(urlText);
    const RepositoryUrl url(text);
    if (url.networkProtocol() == NetworkProtocol::ssh)
        return urlText;
    if (account && accountsOfService(accounts, account->serviceType()) >= 2) {
        if (url.host() && *url.host() == account->host())
            return addUserToUrl(text, account->username());
        return urlText;
    }
    return addUserToUrl(text, std::nullopt);
}

QString cloneJobName(const QString& destination) {
    return QStringLiteral("Clone ") + QFileInfo(QDir::cleanPath(destination)).fileName();
}

GitResult<CloneGitCommand::Cloned> runClone(const QString& url, bool withSubmodules,
                                            const QString& destination, JobMonitor& monitor) {
    // The URL is trimmed just as the checks trim it, so git receives the text that was judged; the
    // destination is passed on as given.
    return CloneGitCommand::execute(trimmed(url), withSubmodules, destination, monitor);
}

namespace {

bool hasRemoteNamed(const std::vector<Remote>& remotes, const QString& name) {
    return std::any_of(remotes.begin(), remotes.end(),
                       [&](const Remote& item) { return item.name() == name; });
}

} // namespace

std::optional<QString> remoteInputProblem(const QString& nameText, const QString& urlText,
                                          const std::optional<Remote>& remote,
                                          const std::vector<Remote>& remotes) {
    const QString name = trimmed(nameText);
    const QString url = trimmed(urlText);
    if (name.startsWith(QLatin1Char('-')))
        return QStringLiteral("A remote's name cannot begin with '-'");
    if (url.startsWith(QLatin1Char('-')))
        return QStringLiteral("A remote's URL cannot begin with '-'");
    // remote is the one being edited, empty when adding. Its own name is in remotes too and must
    // not count as a clash with itself.
    if (!name.isEmpty() && !(remote && name == remote->name()) && hasRemoteNamed(remotes, name))
        return QString(QLatin1Char('\'') + name +
                       QStringLiteral("' is already a remote of this repository: choose another name"));
    return std::nullopt;
}

bool isRemoteInputValid(const QString& nameText, const QString& urlText, const std::optional<Remote>& remote,
                        const std::vector<Remote>& remotes) {
    const QString name = trimmed(nameText);
    const QString url = trimmed(urlText);
    if (name.isEmpty() || url.isEmpty() || remoteInputProblem(nameText, urlText, remote, remotes))
        return false;
    // With the name unchanged, an edit is valid only if the URL differs from the stored one;
    // otherwise there is nothing to save. A new name is enough by itself.
    if (remote && name == remote->name())
        return url != remote->repositoryUrl().rawUrlString();
    return true;
}

RemoteProposal proposeRemote(const std::optional<QString>& clipboard, const std::vector<Remote>& remotes) {
    // The usual names while they are free; a taken name is never proposed.
    RemoteProposal proposal;
    // Takes the first free name of the two. If both are in use, the name stays empty unless the
    // clipboard's host supplies one below.
    for (const QString& name : {QStringLiteral("origin"), QStringLiteral("upstream")})
        if (proposal.name.isEmpty() && !hasRemoteNamed(remotes, name))
            proposal.name = name;
    const QString text = clipboard ? trimmed(*clipboard) : QString();
    const RepositoryUrl url(text);
    // Clipboard text is used only if a host can be read from it, so ordinary words or a local path
    // do not end up as the URL.
    if (!text.isEmpty() && !text.startsWith(QLatin1Char('-')) && url.host() && !url.host()->isEmpty()) {
        proposal.url = text;
        // Beside existing remotes the host tells a second remote apart best.
        if (!remotes.empty() && !hasRemoteNamed(remotes, *url.host()))
            proposal.name = *url.host();
    }
    return proposal;
}

// Builds titles and users as parallel lists, so the index selected applies to both. They must grow
// together, or a title would stand for the wrong user.
std::optional<AccountChoice> accountChoice(const QString& urlText,
                                           const std::vector<std::shared_ptr<Account>>& accounts) {
    const QString text = trimmed(urlText);
    const RepositoryUrl url(text);
    if (url.networkProtocol() != NetworkProtocol::https || url.remoteType() == RemoteType::unknown)
        return std::nullopt;
    const QUrl parsed(text);
    const std::optional<QString> user =
        parsed.isValid() && !parsed.userName().isEmpty() ? std::optional(parsed.userName()) : std::nullopt;
    std::vector<std::shared_ptr<Account>> selected;
    std::copy_if(accounts.begin(), accounts.end(), std::back_inserter(selected),
                 [&](const auto& account) { return account->serviceType() == url.remoteType(); });
    // With fewer than two accounts of the service there is nothing to choose between.
    if (selected.size() < 2)
        return std::nullopt;
    AccountChoice choice;
    choice.titles.append(QStringLiteral("default (") + selected.front()->username() + ')');
    // The default entry has no user, although its title names the first account, which also gets
    // an entry of its own below.
    choice.users.push_back(std::nullopt);
    std::optional<int> matched;
    for (const auto& account : selected) {
        choice.titles.append(remoteTypeTitle(account->serviceType()) + QStringLiteral(" (") +
                             account->username() + ')');
        choice.users.push_back(account->username());
        if (user && account->username().compare(*user, Qt::CaseInsensitive) == 0)
            matched = int(choice.titles.size()) - 1;
    }
    if (matched) {
        choice.selected = *matched;
    } else if (user) {
        // The URL names a user none of the accounts has. It gets an entry at the end, selected, so
        // the form shows what the URL says instead of the default; its user is empty because no
        // account stands behind it.
        choice.titles.append(QStringLiteral("custom (") + *user + ')');
        choice.users.push_back(std::nullopt);
        choice.selected = int(choice.titles.size()) - 1;
    }
    return choice;
}

bool offersSubmoduleSync(const std::optional<Remote>& remote, const GitModule& module,
                         const QString& urlText) {
    // Holds only for an existing remote of a repository that has a parent, and only once the URL
    // differs from the stored one.
    return remote && module.parentRepoPath() && trimmed(urlText) != remote->repositoryUrl().rawUrlString();
}

QString addRemoteJobName(const QString& name) {
    return QStringLiteral("Add remote '") + name + '\'';
}

QString editRemoteJobName(const Remote& remote) {
    return QStringLiteral("Edit '") + remote.name() + '\'';
}

} // namespace RemoteUrlForms
