/*
 * Turns a failure into a sheet with readable text and at most one repair button, and carries the
 * repair out. content maps the error's kind, and a suggestion if one was given, to title, text and
 * a Fix value; windowDidLoad keeps that in content_ and fills the widgets loadWindow made;
 * firstButtonClicked then switches on content_.fix. Repairs that fetch, commit or unlock run
 * through runSheetJob, with a closure that handles the tab when the job is over; several others
 * end the sheet first and act on the tab afterwards. install registers the class as the maker of
 * error sheets.
 */
#include "Controllers/Sheets/Errors/ErrorWindowController.h"

#include <dirent.h>
#include <unistd.h>

#include <QBoxLayout>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextCursor>
#include <QTimer>

#include "Controllers/Shared/RepositoryCommandHooks.h"
#include "Controllers/Shared/RepositoryTabHost.h"
#include "Controllers/Shared/TabCommands.h"
#include "Controllers/Shared/TabViews.h"
#include "Controllers/SheetFramework/ErrorSheetProvider.h"
#include "Controllers/SheetFramework/SheetJob.h"
#include "Controllers/SheetFramework/SheetPresenter.h"
#include "Extensions/Cocoa/TextViewExtensions.h"
#include "Git/Commands/Repository/RepositoryPaths.h"
#include "Git/ConflictStop.h"
#include "Git/CredentialGrants.h"
#include "Git/GitEnvironment.h"
#include "Git/GitInstanceType.h"
#include "Git/GitLockFiles.h"
#include "Git/GitSystemConfig.h"
#include "Git/RepositorySettings.h"
#include "Git/WorktreeConfig.h"
#include "Jobs/Job.h"
#include "Models/AccountManager.h"
#include "Models/GitModule.h"
#include "Models/HostingServiceConsts.h"
#include "Platform/Log.h"
#include "Platform/MainThread.h"
#include "Platform/Settings.h"
#include "Platform/UserDefaults.h"
#include "Services/Hosting/HostingEndpoints.h"
#include "Services/KeychainManager.h"
#include "Services/OutputColoring.h"
#include "Services/Theme.h"
#include "UI/Consts.h"

namespace {

// content looks for the first two phrases in error texts and, where the second occurs, replaces
// the third. The match is literal and case-sensitive, so a changed wording silently loses the
// button or the hint.
const QString kIdentityRequest = QStringLiteral("*** Please tell me who you are");
const QString kNotPermitted = QStringLiteral("Operation not permitted (os error 1)");
const QString kContactSupport = QStringLiteral("Please contact Tarn support");
// The address the licence text invites the user to write to; a setting, so that a distributor can name its
// own.
QString supportEmailAddress() {
    return UserDefaults::standard()
        .value(Settings::supportEmailAddress)
        .value_or(QStringLiteral("support@tarn.oskelo.com"));
}
// The fix jobs are logged, shown in the status bar and prominent.
const Job::Flags kFixJobFlags(7);

int gitHubAccountCount() {
    int count = 0;
    // The conjunction binds tighter than the conditional, so the whole of it selects 1 or 0, and a
    // null account is skipped before its service type is read.
    for (const auto& account : AccountManager::shared().accounts())
        count += account && account->serviceType() == RemoteType::gitHub ? 1 : 0;
    return count;
}

QString quoted(const QString& text) {
    QString escaped = text;
    // Backslashes are doubled first; in the other order the backslash put before a quotation mark
    // would be doubled as well and the mark would no longer read as escaped.
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
        .replace(QLatin1Char('"'), QStringLiteral("\\\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

const char* kindName(ResultError::Kind kind) {
    using Kind = ResultError::Kind;
    // There is no default label, so a compiler can warn here when a kind is added. The return
    // after the switch covers a value outside the enumeration.
    switch (kind) {
    case Kind::btError:
        return "btError";
    case Kind::gitWorkingDirectoryNotExists:
        return "gitWorkingDirectoryNotExists";
    case Kind::gitUnknownError:
        return "gitUnknownError";
    case Kind::gitCallbackUnknownError:
        return "gitCallbackUnknownError";
    case Kind::tagMismatch:
        return "tagMismatch";
    case Kind::lfsFileIsLocked:
        return "lfsFileIsLocked";
    case Kind::gitCommitFailed:
        return "gitCommitFailed";
    case Kind::checkoutLocalChangesWouldBeOverwritten:
        return "checkoutLocalChangesWouldBeOverwritten";
    case Kind::mergeLocalChangesWouldBeOverwritten:
        return "mergeLocalChangesWouldBeOverwritten";
    case Kind::launchPathIsNotExecutable:
        return "launchPathIsNotExecutable";
    case Kind::connectionError:
        return "connectionError";
    case Kind::parseError:
        return "parseError";
    case Kind::changesAreTooLarge:
        return "changesAreTooLarge";
    case Kind::repositoryIsLocked:
        return "repositoryIsLocked";
    case Kind::patchDoesNotApply:
        return "patchDoesNotApply";
    case Kind::generic:
        return "generic";
    case Kind::bug:
        return "bug";
    case Kind::exception:
        return "exception";
    case Kind::gitDecodeError:
        return "gitDecodeError";
    case Kind::gitAgreeingToXCodeLicenseRequired:
        return "gitAgreeingToXCodeLicenseRequired";
    case Kind::notFound:
        return "notFound";
    case Kind::canceled:
        return "canceled";
    case Kind::unsupported:
        return "unsupported";
    case Kind::unknown:
        return "unknown";
    }
    return "unknown";
}

// Log text for a module: the worktree folder and the parent repository appear only when they are
// set, and a null module reads "nil".
QString moduleDescription(const std::shared_ptr<const GitModule>& module) {
    if (!module)
        return QStringLiteral("nil");
    QString text = QStringLiteral("GitModule(path: ") + quoted(module->path()) +
                   QStringLiteral(", commonGitDir: ") + quoted(module->commonGitDir());
    if (module->worktreeGitDir())
        text += QStringLiteral(", worktreeGitDir: ") + quoted(*module->worktreeGitDir());
    if (module->parentRepoPath())
        text += QStringLiteral(", parentRepoPath: ") + quoted(*module->parentRepoPath());
    return text + QLatin1Char(')');
}

// The folder a hooks answer names: "~/" is the user's home.
QString resolvedHooksFolder(const QString& answer) {
    // mid(1) drops the tilde and keeps the slash, so "~/hooks" becomes the home folder followed by
    // "/hooks". An answer in another form is returned unchanged.
    if (answer.startsWith(QStringLiteral("~/")))
        return QDir::homePath() + answer.mid(1);
    return answer;
}

// Whether a path lies in folder (or is folder), both made canonical where they exist.
bool isInside(const QString& path, const QString& folder) {
    // Only the folder is resolved here; path is compared as given, and the caller passes the
    // target of a /proc link, which the kernel reports resolved. A folder that does not exist
    // resolves to an empty string and must be turned away, because the prefix would then be "/"
    // and match every absolute path.
    const QString canonicalFolder = QFileInfo(folder).canonicalFilePath();
    if (canonicalFolder.isEmpty())
        return false;
    // The slash in the prefix keeps siblings apart: "/src/repo2" starts with "/src/repo" but not
    // with "/src/repo/".
    return path == canonicalFolder || path.startsWith(canonicalFolder + QLatin1Char('/'));
}

// A git process of this user that works in the repository: its program is git (or one of git's helpers)
// and its working directory lies in the working tree or the git directory.
std::optional<pid_t> runningGitProcess(const GitModule& gitModule) {
    DIR* proc = ::opendir("/proc");
    if (!proc)
        return std::nullopt;
    std::optional<pid_t> found;
    const pid_t self = ::getpid();
    while (dirent* entry = ::readdir(proc)) {
        // Processes are the entries of /proc whose names are all digits; names such as "self" or
        // "meminfo" are dropped here. Starting from the first character makes an empty name count
        // as not numeric.
        bool numeric = entry->d_name[0] != '\0';
        for (const char* c = entry->d_name; *c; ++c)
            numeric = numeric && *c >= '0' && *c <= '9';
        if (!numeric)
            continue;
        const QString base = QStringLiteral("/proc/") + QString::fromLatin1(entry->d_name);
        const pid_t pid = static_cast<pid_t>(QString::fromLatin1(entry->d_name).toLong());
        if (pid == self)
            continue;
        // A process may end between the directory read and this open, so a failure means the next
        // entry, not an error.
        QFile comm(base + QStringLiteral("/comm"));
        if (!comm.open(QIODevice::ReadOnly))
            continue;
        // The kernel cuts this name to 15 characters, so "git-remote-https" reads
        // "git-remote-http"; testing for the prefix "git-" still finds it.
        const QString name = QString::fromUtf8(comm.readAll()).trimmed();
        if (name != QLatin1String("git") && !name.startsWith(QStringLiteral("git-")))
            continue;
        // The link of a process that this user may not inspect cannot be read and gives an empty
        // target, which leaves such processes out of the search.
        const QString cwd = QFileInfo(base + QStringLiteral("/cwd")).symLinkTarget();
        if (cwd.isEmpty())
            continue;
        // A linked worktree has its own git directory beside the common one, and either may lie
        // outside the working tree, so all the places are tested.
        if (isInside(cwd, gitModule.path()) || isInside(cwd, gitModule.commonGitDir()) ||
            (gitModule.worktreeGitDir() && isInside(cwd, *gitModule.worktreeGitDir()))) {
            // Leaves the loop rather than the function, so that the directory stream is still
            // closed below.
            found = pid;
            break;
        }
    }
    ::closedir(proc);
    return found;
}

} // namespace

ErrorWindowController::ErrorWindowController(ResultError error, std::optional<ErrorSuggestion> suggestion)
    : error_(std::move(error))
    , suggestion_(std::move(suggestion)) {
    // Logged when the controller is made, so the error is on record even if its sheet is not
    // shown.
    TARN_LOG_ERROR("{}", logDescription(error_));
}

ErrorWindowController::~ErrorWindowController() = default;

// Tells a server that cannot be reached from one that answered and refused, by two fixed phrases
// that are compared with case.
bool ErrorWindowController::isHostUnreachable(const QString& text) {
    return text.contains(QStringLiteral("No route to host")) ||
           text.contains(QStringLiteral("Couldn't connect to server"));
}

bool ErrorWindowController::hasCommitHooks(const QString& folder) {
    const QDir directory(folder);
    for (const char* name : {"pre-commit", "commit-msg", "post-commit"}) {
        // The full name has to match a regular file, so git's "pre-commit.sample" templates and a
        // folder of that name do not count.
        if (QFileInfo(directory.filePath(QString::fromLatin1(name))).isFile())
            return true;
    }
    return false;
}

// Writes the error's kind and the fields that belong to it on one line. A kind with fields reads
// like btError(message: "x"), one without like notFound. A new kind needs a case here and in
// kindName, or its data is missing from the log.
QString ErrorWindowController::logDescription(const ResultError& error) {
    using Kind = ResultError::Kind;
    QStringList fields;
    switch (error.kind()) {
    case Kind::btError:
    case Kind::parseError:
    case Kind::generic:
    case Kind::bug:
        fields << QStringLiteral("message: ") + quoted(error.message());
        break;
    case Kind::gitWorkingDirectoryNotExists:
        fields << QStringLiteral("directory: ") + quoted(error.directory());
        break;
    case Kind::gitUnknownError:
        fields << QStringLiteral("stdout: ") + quoted(error.stdOut())
               << QStringLiteral("stderr: ") + quoted(error.stdErr());
        break;
    case Kind::gitCallbackUnknownError:
        fields << QStringLiteral("fullOutput: ") + quoted(error.fullOutput());
        break;
    case Kind::tagMismatch:
        fields << QStringLiteral("stdout: ") + quoted(error.stdOut())
               << QStringLiteral("stderr: ") + quoted(error.stdErr())
               << QStringLiteral("gitModule: ") + moduleDescription(error.gitModule());
        // The remote is optional and is left out when there is none, so the line stays usable for
        // a mismatch met without one.
        if (error.remote()) {
            const auto& url = error.remote()->repositoryUrl();
            fields << QStringLiteral("remote: Remote(name: ") + quoted(error.remote()->name()) +
                          QStringLiteral(", url: ") + quoted(url.rawUrlString()) + QLatin1Char(')');
        }
        break;
    case Kind::lfsFileIsLocked: {
        QStringList paths;
        for (const QString& path : error.paths())
            paths << quoted(path);
        fields << QStringLiteral("stdout: ") + quoted(error.stdOut())
               << QStringLiteral("stderr: ") + quoted(error.stdErr())
               << QStringLiteral("gitModule: ") + moduleDescription(error.gitModule())
               << QStringLiteral("paths: [") + paths.join(QStringLiteral(", ")) + QLatin1Char(']');
        break;
    }
    case Kind::gitCommitFailed:
        fields << QStringLiteral("gitModule: ") + moduleDescription(error.gitModule())
               << QStringLiteral("message: ") + quoted(error.message())
               << QStringLiteral("amend: ") +
                      (error.amend() ? QStringLiteral("true") : QStringLiteral("false"))
               << QStringLiteral("commitAndPush: ") +
                      (error.commitAndPush() ? QStringLiteral("true") : QStringLiteral("false"))
               << QStringLiteral("error: ") + quoted(error.error());
        break;
    case Kind::checkoutLocalChangesWouldBeOverwritten:
    case Kind::mergeLocalChangesWouldBeOverwritten:
        fields << QStringLiteral("stderr: ") + quoted(error.stdErr());
        break;
    case Kind::launchPathIsNotExecutable:
        fields << QStringLiteral("path: ") + quoted(error.path());
        break;
    case Kind::connectionError:
        // Without a connection object no field is added, and the line is the bare kind name.
        if (error.connection())
            fields << QStringLiteral("error: ConnectionError(errorString: ") +
                          quoted(error.connection()->errorString()) + QStringLiteral(", kind: ") +
                          (error.connection()->kind() == ConnectionError::Kind::generic
                               ? QStringLiteral("generic")
                               : QStringLiteral("gitHubConnectionError")) +
                          QLatin1Char(')');
        break;
    case Kind::changesAreTooLarge:
        fields << QStringLiteral("fileSize: ") + QString::number(error.fileSize());
        break;
    case Kind::repositoryIsLocked:
    case Kind::patchDoesNotApply:
        fields << QStringLiteral("error: ") + quoted(error.error());
        break;
    case Kind::exception:
        fields << quoted(error.exceptionText());
        break;
    case Kind::gitDecodeError:
    case Kind::gitAgreeingToXCodeLicenseRequired:
    case Kind::notFound:
    case Kind::canceled:
    case Kind::unsupported:
    case Kind::unknown:
        break;
    }
    QString text = QString::fromLatin1(kindName(error.kind()));
    if (!fields.isEmpty())
        text += QLatin1Char('(') + fields.join(QStringLiteral(", ")) + QLatin1Char(')');
    // The finished line is redacted as a whole, so that user names and passwords in addresses are
    // covered in git's output as well as in the remote's own address. Text added after this call
    // would miss it.
    return Log::redactUrlUserInfo(text);
}

ErrorWindowController::Content ErrorWindowController::content(const ResultError& error,
                                                              const ErrorSuggestion* suggestion) {
    // Accounts are counted for GitHub connection errors alone; other errors pass 0, which keeps
    // the account hints in the overload below switched off.
    const bool github = error.is(ResultError::Kind::connectionError) && error.connection() &&
                        error.connection()->kind() == ConnectionError::Kind::gitHubConnectionError;
    return content(error, github ? gitHubAccountCount() : 0, suggestion);
}

ErrorWindowController::Content ErrorWindowController::content(const ResultError& error, int gitHubAccounts,
                                                              const ErrorSuggestion* suggestion) {
    using Kind = ResultError::Kind;
    Content content;
    // An operation that stopped half-way on conflicts waits for their resolution, not for a repair.
    if (const std::optional<ConflictStop> stop = ConflictStop::read(error)) {
        content.title = stop->title;
        content.informativeText = stop->advice;
        content.text = stop->gitOutput;
        content.coloured = true;
        content.fix = Fix::resolveConflicts;
        content.fixTitle = QStringLiteral("Resolve");
        // Returns before the suggestion and the lock check below, so neither can replace the
        // Resolve button or the words about the stop.
        return content;
    }
    switch (error.kind()) {
    case Kind::gitUnknownError:
        content.text = combinedOutput(error.stdOut(), error.stdErr());
        content.coloured = true;
        // Both words must occur in the error output; one of them alone leaves the text without a
        // button.
        if (error.stdErr().contains(QStringLiteral("gitflow-shFlags")) &&
            error.stdErr().contains(QStringLiteral("Sourcetree"))) {
            content.fix = Fix::howToFix;
            content.fixTitle = QStringLiteral("How to Fix?");
        }
        break;
    case Kind::gitCallbackUnknownError:
        content.text = error.fullOutput();
        content.coloured = true;
        break;
    case Kind::tagMismatch:
        content.text = combinedOutput(error.stdOut(), error.stdErr());
        content.coloured = true;
        content.fix = Fix::forceFetch;
        content.fixTitle = QStringLiteral("Force Fetch");
        break;
    case Kind::lfsFileIsLocked:
        content.text = error.description();
        content.fix = Fix::forceUnlock;
        // No path or one path gives the plain title; three paths give "Force Unlock 3 Files".
        content.fixTitle = error.paths().size() < 2
                               ? QStringLiteral("Force Unlock")
                               : QStringLiteral("Force Unlock ") + QString::number(error.paths().size()) +
                                     QStringLiteral(" Files");
        break;
    case Kind::gitCommitFailed:
        content.text = error.error();
        content.coloured = true;
        // The missing identity is tested before the hooks, because skipping hooks would not help a
        // commit that lacks an author.
        if (error.error().contains(kIdentityRequest)) {
            content.fix = Fix::setupIdentity;
            content.fixTitle = QStringLiteral("Setup identity for this repository");
        } else if (error.gitModule()) {
            // When the hooks folder cannot be determined, or holds none of the commit hooks, the
            // error is shown without a button: repeating the commit without hooks would then
            // change nothing.
            const GitResult<QString> hooks = hooksDirectory(*error.gitModule());
            if (hooks && hasCommitHooks(resolvedHooksFolder(*hooks))) {
                content.fix = Fix::skipHooksAndCommit;
                content.fixTitle = QStringLiteral("Skip pre-commit hooks and commit");
            }
        }
        break;
    case Kind::connectionError: {
        const auto& connection = error.connection();
        content.text = connection ? connection->errorString() : QString();
        content.coloured = true;
        // The branches exclude each other, so at most one hint is added. The refusal is looked up
        // before anything is appended to the text. A generic error that comes with a suggestion
        // falls through to the account test, where its count of 0 adds nothing.
        if (connection && connection->kind() == ConnectionError::Kind::generic &&
            serverOfRefusedPassword(content.text)) {
            content.text += QStringLiteral("\n\nThe server refused the stored password. Tarn asks for it at "
                                           "the next attempt;\nthe new one, when remembered, replaces it.");
            content.fix = Fix::forgetStoredPassword;
            content.fixTitle = QStringLiteral("Forget Stored Password");
        } else if (connection && connection->kind() == ConnectionError::Kind::generic && !suggestion) {
            // The password hint is for a refused login; a remote out of reach or with no repository at its
            // address comes with the job's own words for it.
            content.text += QStringLiteral("\n\nIf you entered incorrect password, please\nupdate it in your "
                                           "keyring (Passwords and Keys).");
        } else if (connection && gitHubAccounts >= 1) {
            content.text +=
                QStringLiteral("\ntarn: * ensure Tarn has access to your organization:\ntarn:   ") +
                Consts::Services::gitHubWebUrl().toString() +
                QStringLiteral("/settings/connections/applications/") + HostingEndpoints::gitHubClientId();
            // With a single account there is no wrong one to pick, so this hint needs at least
            // two.
            if (gitHubAccounts >= 2)
                content.text +=
                    QStringLiteral("\ntarn: * ensure Tarn uses correct account for the remote\n"
                                   "tarn:   (right click on the remote on sidebar and select Edit)");
        }
        break;
    }
    case Kind::repositoryIsLocked:
        // A lock that outlived its git (a crashed git in a terminal, say) blocks every later one; the removal
        // refuses while a git process still works in the repository.
        content.title = QStringLiteral("The repository is locked");
        content.text = error.description().trimmed();
        content.fix = Fix::removeIndexLock;
        content.fixTitle = QStringLiteral("Remove .git/index.lock");
        break;
    case Kind::patchDoesNotApply:
        content.text = error.description() + QStringLiteral("\ntarn: try to disable 'ignore whitespaces'");
        content.coloured = true;
        break;
    case Kind::gitAgreeingToXCodeLicenseRequired:
        content.text = QStringLiteral("The selected git asks you to agree with its license first.\n"
                                      "\n"
                                      "Currently you are using a git instance that needs a license\n"
                                      "agreement before it runs.\n"
                                      "\n"
                                      "Alternatively you can switch to Tarn git instance.\n"
                                      "If the problem persists, please write to ") +
                       supportEmailAddress() + QStringLiteral("\nand tell us what happened.");
        content.fix = Fix::switchToTarnGit;
        content.fixTitle = QStringLiteral("Switch to Tarn git");
        break;
    default:
        content.text = error.description();
        // The general advice to contact support is replaced by one about file permissions, and
        // only when the text shows that the system denied an operation.
        if (content.text.contains(kNotPermitted))
            content.text.replace(kContactSupport,
                                 QStringLiteral("tarn: ensure Tarn may read and write the repository's files "
                                                "(their owner and permissions)"));
        break;
    }
    // The words and the action of the code that met the failure come first; git's message stays below them.
    if (suggestion) {
        content.title = suggestion->headline;
        if (!suggestion->advice.isEmpty())
            content.informativeText = suggestion->advice;
        // A button needs both a title and something to run. A suggestion that lacks either still
        // sets the headline, and the fix chosen for the error's kind stays in place.
        if (!suggestion->actionTitle.isEmpty() && suggestion->action) {
            content.fix = Fix::suggested;
            content.fixTitle = suggestion->actionTitle;
        }
    }
    // Other errors that name an index lock (the error of Tarn's own git that a signal ended) offer its
    // removal only for the lock that Tarn saw that git leave behind.
    static const QRegularExpression lockPath(QStringLiteral("'([^']*index\\.lock)'"));
    // From "Unable to create '/r/.git/index.lock': File exists." the pattern captures
    // /r/.git/index.lock. It is matched against the final text, hints included, and the first
    // match is the one used.
    const QRegularExpressionMatch lock = lockPath.match(content.text);
    // A fix that was already chosen wins. The captured path must also be on record in
    // GitLockFiles, so a lock held by some other git gets no removal button from this general
    // path.
    if (content.fix == Fix::none && lock.hasMatch() && GitLockFiles::isLeftBehindByTarn(lock.captured(1))) {
        content.title = QStringLiteral("The repository is locked");
        content.fix = Fix::removeIndexLock;
        content.fixTitle = QStringLiteral("Remove .git/index.lock");
    }
    return content;
}

// Registers a provider that makes a new controller for each error. Code that shows errors needs to
// know only ErrorSheetProvider, not this class.
void ErrorWindowController::install() {
    class Provider : public ErrorSheetProvider {
    public:
        std::shared_ptr<TarnSheetController>
        makeErrorSheet(const ResultError& error, std::optional<ErrorSuggestion> suggestion) override {
            return std::make_shared<ErrorWindowController>(error, std::move(suggestion));
        }
    };
    ErrorSheetProvider::setShared(std::make_shared<Provider>());
}

// Builds the widgets without any content; those that depend on the error or on a running fix start
// hidden. windowDidLoad shows what the error needs, and the status widgets wait for a fix.
QWidget* ErrorWindowController::loadWindow() {
    auto* window = new QWidget;
    window->setObjectName(QStringLiteral("ErrorWindowController"));
    auto* title = new QLabel(window);
    title->setObjectName(QStringLiteral("errorTitleLabel"));
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    title->setWordWrap(true);
    title->setVisible(false);
    messageLabel = title;
    auto* advice = new QLabel(window);
    advice->setObjectName(QStringLiteral("errorInformativeLabel"));
    advice->setWordWrap(true);
    advice->setTextInteractionFlags(Qt::TextSelectableByMouse);
    informativeLabel = advice;
    // What a remote said may run to dozens of lines: it scrolls in a bounded area, so that git's report and
    // the buttons below it stay inside the window.
    auto* adviceArea = new QScrollArea(window);
    adviceArea->setObjectName(QStringLiteral("errorInformativeArea"));
    adviceArea->setFrameShape(QFrame::NoFrame);
    // With the horizontal scroll bar off, the label has to follow the area's width for its lines
    // to wrap; this setting makes it do so.
    adviceArea->setWidgetResizable(true);
    adviceArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The scroll area takes the label over from the window as its own child, so the label is
    // hidden and shown with the area.
    adviceArea->setWidget(advice);
    adviceArea->setVisible(false);
    informativeArea_ = adviceArea;
    auto* text = new QTextEdit(window);
    text->setObjectName(QStringLiteral("errorTextView"));
    text->setAccessibleName(QStringLiteral("What git reported"));
    errorTextView = text;

    // The status area of the fix's job and of the lock removal's wait.
    auto* spinner = new SpinningProgressIndicator(window);
    spinner->setFixedSize(16, 16);
    spinner->setVisible(false);
    progressIndicator = spinner;
    auto* icon = new ImageView(window);
    icon->setFixedSize(18, 18);
    icon->setVisible(false);
    statusImageView = icon;
    auto* status = new TruncatingLabel(window);
    status->setObjectName(QStringLiteral("fixStatusLabel"));
    status->setWordWrap(true);
    status->setVisible(false);
    statusLabel = status;

    auto* fix = new QPushButton(window);
    fix->setObjectName(QStringLiteral("firstButton"));
    // In a dialog Qt lets Return press an auto-default button; switching that off here and on
    // Close means a stray Return neither starts a repair nor closes the sheet.
    fix->setAutoDefault(false);
    fix->setVisible(false);
    connect(fix, &QPushButton::clicked, this, [this] { firstButtonClicked(); });
    firstButton = fix;

    auto* close = new QPushButton(QStringLiteral("Close"), window);
    close->setAutoDefault(false);
    close->setShortcut(QKeySequence(Qt::Key_Escape));
    connect(close, &QPushButton::clicked, this, [this] { cancelAction(); });
    cancelButton = close;

    auto* row = new QHBoxLayout;
    row->addWidget(spinner);
    row->addWidget(icon);
    row->addWidget(status, 1);
    row->addWidget(fix);
    row->addWidget(close);
    auto* column = new QVBoxLayout(window);
    column->setContentsMargins(20, 20, 20, 20);
    column->addWidget(title);
    column->addWidget(adviceArea);
    column->addWidget(text, 1);
    column->addSpacing(12);
    column->addLayout(row);
    window->resize(640, 360);
    return window;
}

void ErrorWindowController::windowDidLoad() {
    TarnSheetController::windowDidLoad();
    QTextEdit* view = errorTextView.data();
    setWrapsLines(view, true);
    view->setReadOnly(true);
    view->setFont(outputFont(false));
    // Set before the text goes in: coloured output is inserted with the view's palette further
    // down and would otherwise miss the theme's text colour.
    QPalette palette = view->palette();
    palette.setColor(QPalette::Text, Theme::shared().codeTextColor.resolve(palette));
    view->setPalette(palette);

    // Worked out once and kept, so that the button carries out the same fix its title announced,
    // even if accounts, hooks or lock records change while the sheet is open.
    content_ = content(error_, suggestion_ ? &*suggestion_ : nullptr);
    messageLabel->setText(content_.title);
    messageLabel->setVisible(!content_.title.isEmpty());
    informativeLabel->setText(content_.informativeText);
    informativeArea_->setVisible(!content_.informativeText.isEmpty());
    // Comes after setText, because it measures the label's present text.
    fitInformativeArea();
    if (content_.coloured) {
        view->clear();
        QTextCursor cursor(view->document());
        colorizeGitOutput(content_.text).insert(cursor, view->palette());
    } else {
        view->setPlainText(content_.text);
    }
    // git's first lines say what went wrong; its last ones only that it failed.
    view->moveCursor(QTextCursor::Start);
    view->ensureCursorVisible();
    // With Fix::none the button stays hidden, as loadWindow left it, and the sheet can only be
    // closed.
    if (content_.fix != Fix::none) {
        firstButton->setText(content_.fixTitle);
        firstButton->setVisible(true);
    }
}

void ErrorWindowController::fitInformativeArea() {
    // As tall as the text at the window's width, up to a dozen lines; git's report takes the rest.
    const QMargins margins = informativeArea_->contentsMargins();
    // The 40 is the window's left and right margin of 20 each, set in loadWindow. A window 640
    // wide with a scroll bar of 14 leaves 586 for the text. The lower bound of 1 keeps the width
    // positive in a very narrow window.
    const int width =
        std::max(1, window()->width() - 40 - informativeArea_->verticalScrollBar()->sizeHint().width());
    const int needed = informativeLabel->heightForWidth(width) + margins.top() + margins.bottom();
    const int most = informativeLabel->fontMetrics().lineSpacing() * 12 + margins.top() + margins.bottom();
    informativeArea_->setMaximumHeight(most);
    // With a line spacing of 17 and no margins, the limit is 12 × 17 = 204: three lines that need
    // 51 get a minimum of 51, while thirty lines stop at 204 and scroll.
    informativeArea_->setMinimumHeight(std::min(needed, most));
}

// Null when the sheet has no presenter or when its host is not a repository tab, so callers must
// test it. They also ask for it before ending the sheet, while the presenter is still known.
RepositoryTabHost* ErrorWindowController::repositoryTab() const {
    SheetParent* presenter = sheetParent();
    return presenter ? dynamic_cast<RepositoryTabHost*>(&presenter->host()) : nullptr;
}

void ErrorWindowController::firstButtonClicked() {
    // A click that arrives when the sheet has already ended must not start a repair.
    if (presentation() == Presentation::ended)
        return;
    using Kind = ResultError::Kind;
    RepositoryTabHost* main = repositoryTab();
    switch (content_.fix) {
    case Fix::none:
        return;
    case Fix::suggested: {
        // The action may open a sheet or start a job on this tab: the window goes first.
        const std::function<void()> action = suggestion_ ? suggestion_->action : nullptr;
        endSheet(TarnSheetResult::success());
        if (action)
            runOnMain(action);
        return;
    }
    case Fix::howToFix:
        // The sheet stays open here, so the error text remains readable beside the page that
        // opens.
        if (main && main->commands().errorWindow.openUrl)
            main->commands().errorWindow.openUrl(Consts::issueTrackerUrl());
        return;
    case Fix::forceFetch: {
        // Everything the fetch needs is tested first; if any of it is missing the click does
        // nothing and the sheet stays.
        if (!main || !main->commands().errorWindow.fetch || !error_.is(Kind::tagMismatch) || !error_.remote())
            return;
        // The tab's page goes with the tab.
        const QPointer<QWidget> page(main->sheetHostWidget());
        // The closures below run after this method has returned, so they take their own copies of
        // the module and the remote instead of reading error_.
        const auto module = error_.gitModule();
        const Remote remote = *error_.remote();
        const ErrorWindowHooks& hooks = main->commands().errorWindow;
        runSheetJob(*this, module,
                    {.title = QStringLiteral("Force fetch"),
                     .flags = kFixJobFlags,
                     .aroundEnd =
                         [main, page, module, remote, show = hooks.showFetchFailure](
                             const GitResult<>& result, const std::function<void()>& end) {
                             // main is a plain pointer that the closure must not use once the tab
                             // is gone; the guarded page stands for the tab's life and is tested
                             // first.
                             if (!page)
                                 return;
                             // The sheet ends before the refresh, so that the tab refreshes its
                             // own content, and before a new failure is shown, so that its window
                             // does not meet this one.
                             end();
                             if (TabViews* repository = main->repositoryController()) {
                                 repository->refresh(Subdomain::revisions | Subdomain::references,
                                                     std::nullopt, false);
                                 repository->showRevisionList(false);
                                 // The new failure is told as a failed fetch is, with what helps against it
                                 // (a refused login, a remote out of reach); a canceled fetch only ends.
                                 if (!result && !result.error().is(Kind::canceled) && show)
                                     show(*repository, result.error(), module, remote);
                             }
                         }},
                    [module, remote, fetch = hooks.fetch](JobMonitor& monitor, const SheetJobStatus&)
                        -> SheetJobOutcome { return fetch(module, remote, true, true, monitor); });
        return;
    }
    case Fix::forceUnlock:
        forceUnlock(error_.gitModule(), error_.paths());
        return;
    case Fix::setupIdentity:
        showIdentitySettings();
        return;
    case Fix::skipHooksAndCommit: {
        TabViews* repository = main ? main->repositoryController() : nullptr;
        const auto& commitAgain = main ? main->commands().errorWindow.commit : nullptr;
        if (!commitAgain || !repository || !repository->repositorySettings().repositoryConfig)
            return;
        // The settings are read at the click, after the test above has made sure that a
        // configuration is there.
        const auto& config = repository->repositorySettings().repositoryConfig;
        // Repeats the commit that failed: message, amend and the wish to push come from the error,
        // while signing key and sign-off come from the repository's present settings. The job gets
        // this bundle by copy and so does not depend on the sheet.
        const ErrorWindowHooks::Commit commit{error_.gitModule(),
                                              error_.message(),
                                              config->signingKey(),
                                              config->signOff(),
                                              error_.amend(),
                                              error_.commitAndPush(),
                                              true};
        // The tab's page goes with the tab.
        const QPointer<QWidget> page(main->sheetHostWidget());
        runSheetJob(*this, commit.gitModule,
                    {.title = commit.amend ? QStringLiteral("Amend") : QStringLiteral("Commit"),
                     .flags = kFixJobFlags,
                     .aroundEnd =
                         [main, page, commit](const GitResult<>& result, const std::function<void()>& end) {
                             if (!page)
                                 return;
                             TabViews* controller = main->repositoryController();
                             if (!controller)
                                 return;
                             // The draft message and the commit view are cleared only when the
                             // commit succeeded; after another failure the user's text is kept.
                             if (result) {
                                 controller->repositorySettings().saveDraftMessage(QString());
                                 controller->resetCommitView();
                                 const RepositoryCommandHooks& hooks = controller->commands().repository;
                                 if (commit.commitAndPush && controller->gitModule()) {
                                     // A direct push is tried first. If there is no such hook, or
                                     // it reports false, the push sheet is opened instead, so the
                                     // wish to push is not dropped silently.
                                     const bool pushed = hooks.push && hooks.push(*controller);
                                     if (!pushed && hooks.showPushSheet)
                                         hooks.showPushSheet(*controller);
                                 }
                             }
                             end();
                             // Runs after success and failure alike, since what is left to commit
                             // is of interest in both cases.
                             controller->showLocalChanges(false);
                         }},
                    [commit, commitAgain](JobMonitor& monitor, const SheetJobStatus&) -> SheetJobOutcome {
                        return commitAgain(commit, monitor);
                    });
        return;
    }
    case Fix::removeIndexLock: {
        TabViews* repository = main ? main->repositoryController() : nullptr;
        const auto module = repository ? repository->gitModule() : nullptr;
        if (!module)
            return;
        // The deadline is fixed once, at the click, and handed on from poll to poll, so repeated
        // polling cannot extend the wait.
        removeIndexLockOnceGitEnds(module, std::chrono::steady_clock::now() + kGitEndWait);
        return;
    }
    case Fix::forgetStoredPassword: {
        // Taken from the error itself and not from content_.text, to which content has added its
        // own hint.
        const QString text = error_.connection() ? error_.connection()->errorString() : QString();
        // The lookup is repeated at the click: if no refused user name is on record any more,
        // nothing is removed and the sheet just closes.
        if (const std::optional<QUrl> server = serverOfRefusedPassword(text))
            forgetRefusedPasswords(*server);
        endSheet(TarnSheetResult::success());
        return;
    }
    case Fix::resolveConflicts: {
        // Fetched before endSheet, because the conflicts view is opened on it when the sheet is
        // gone.
        TabViews* repository = main ? main->repositoryController() : nullptr;
        endSheet(TarnSheetResult::success());
        if (repository)
            if (const auto& show = repository->commands().repository.showConflicts)
                show(*repository);
        return;
    }
    case Fix::switchToTarnGit: {
        UserDefaults& defaults = UserDefaults::standard();
        // The choice is stored first, so that the refresh of git's system configuration and that
        // of the tab both come after the switch.
        setGitInstance(defaults, GitInstanceType::local());
        GitSystemConfig::refresh();
        endSheet(TarnSheetResult::success());
        if (main)
            main->refreshContent();
        return;
    }
    }
}

void ErrorWindowController::showIdentitySettings() {
    RepositoryTabHost* main = repositoryTab();
    TabViews* repository = main ? main->repositoryController() : nullptr;
    if (!repository)
        return;
    // The sheet ends before the settings open, so the two are not up together; repository was
    // taken beforehand and is used only after the null test.
    endSheet(TarnSheetResult::success());
    if (const auto& show = repository->commands().repository.showRepositorySettings)
        show(*repository);
}

// Starts a job that unlocks the given files through the tab's hook. Without a repository tab or
// without the hook nothing happens and the sheet stays open.
void ErrorWindowController::forceUnlock(const std::shared_ptr<const GitModule>& gitModule,
                                        const QStringList& paths) {
    RepositoryTabHost* main = repositoryTab();
    if (!main || !main->commands().errorWindow.lfsUnlock)
        return;
    // The tab's page goes with the tab.
    const QPointer<QWidget> page(main->sheetHostWidget());
    runSheetJob(*this, gitModule,
                {.title = QStringLiteral("Force LFS Unlock"),
                 .flags = kFixJobFlags,
                 .aroundEnd =
                     [page](const GitResult<>&, const std::function<void()>& end) {
                         // The job's result makes no difference here: the sheet is ended if the
                         // tab still exists and left alone if it does not.
                         if (page)
                             end();
                     }},
                [gitModule, paths, unlock = main->commands().errorWindow.lfsUnlock](
                    JobMonitor& monitor, const SheetJobStatus&) -> SheetJobOutcome {
                    return unlock(gitModule, paths, true, monitor);
                });
}

// Finds the server in git's "Authentication failed for" message, taking the address between the
// quotation marks. Both content, to choose the fix, and the click, to carry it out, rely on this
// one reading.
std::optional<QUrl> ErrorWindowController::serverOfRefusedPassword(const QString& text) {
    static const QRegularExpression refusal(QStringLiteral("Authentication failed for '([^']+)'"));
    const QRegularExpressionMatch match = refusal.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const QUrl url(match.captured(1));
    // Three cases give no server: an address that does not parse, one without a host, such as a
    // local path, and one for which CredentialGrants lists no refused user name. The last means
    // that there is no stored password to forget, so the button would have no effect.
    if (!url.isValid() || url.host().isEmpty() || CredentialGrants::refusedUsernames(url).isEmpty())
        return std::nullopt;
    return url;
}

void ErrorWindowController::forgetRefusedPasswords(const QUrl& url) {
    // Removes the entries of the refused user names alone; passwords stored for other names on the
    // same server stay. CredentialGrants is told after the loop, because the loop still needs its
    // list of names.
    for (const QString& username : CredentialGrants::refusedUsernames(url))
        KeychainManager::removeInternetPassword(url, username);
    CredentialGrants::storedAnswerReplaced(url);
}

// Waits for git without blocking the window: each call looks once and, if a git process is still
// there, returns and has a timer call again. A closed sheet stops the chain at its next turn.
void ErrorWindowController::removeIndexLockOnceGitEnds(const std::shared_ptr<const GitModule>& gitModule,
                                                       std::chrono::steady_clock::time_point deadline) {
    if (presentation() == Presentation::ended)
        return;
    // Once the deadline has passed the code goes on even with git still running; removeIndexLock
    // then looks again and refuses with a message that names the process.
    if (const std::optional<pid_t> pid = runningGitProcess(*gitModule);
        pid && std::chrono::steady_clock::now() < deadline) {
        // Disabled during the wait, so that a second click cannot start a second chain of polls.
        firstButton->setEnabled(false);
        statusLabel->setText(QStringLiteral("Waiting for the git process (") + QString::number(*pid) +
                             QStringLiteral(") working in this repository to end…"));
        statusLabel->setVisible(true);
        // The controller is the timer's context object, so if it is destroyed first, Qt drops the
        // call and the captured this is not used.
        QTimer::singleShot(kGitEndPoll, this,
                           [this, gitModule, deadline] { removeIndexLockOnceGitEnds(gitModule, deadline); });
        return;
    }
    // Enabled again before the attempt, so that after a failure, which keeps the sheet open with
    // the reason in its status line, the user can try once more.
    firstButton->setEnabled(true);
    const GitResult<> removed = removeIndexLock(*gitModule);
    if (!removed) {
        TARN_LOG_ERROR("{}", removed.error().description());
        statusLabel->setText(removed.error().description());
        statusLabel->setVisible(true);
        return;
    }
    // The sheet goes first: a tab refreshes what a visible sheet shows instead of its own content.
    RepositoryTabHost* main = repositoryTab();
    endSheet(TarnSheetResult::success());
    if (main)
        main->refreshContent();
}

GitResult<> ErrorWindowController::removeIndexLock(const GitModule& gitModule) {
    // The index belongs to one worktree, so a linked worktree's lock lies in its own git directory
    // and not in the common one.
    const QString lock = QDir(gitModule.worktreeOrCommonGitDir()).filePath(QStringLiteral("index.lock"));
    // Looks for git again right before the removal, because this method is also reached when the
    // wait has run out, and a process may have started since the last poll. Deleting the lock
    // under a working git could let two processes write the index.
    if (const std::optional<pid_t> pid = runningGitProcess(gitModule))
        return gitFailure(ResultError::generic(QStringLiteral("A git process (") + QString::number(*pid) +
                                               QStringLiteral(") is still working in this repository; "
                                                              "index.lock was not removed.")));
    QFile file(lock);
    // exists follows symbolic links and reports a dangling one as missing, so the second test is
    // needed to find it. A lock that is already gone is logged and counts as success, since the
    // repository is then free.
    if (!QFileInfo::exists(lock) && !QFileInfo(lock).isSymLink()) {
        TARN_LOG_ERROR("'{}' does not exist", lock);
        return {};
    }
    // The record goes before the file does, so that a later lock at the same path, made by another
    // git, is not taken for the one Tarn's git left behind.
    GitLockFiles::forgetLeftBehind(lock);
    if (!file.remove())
        return gitFailure(ResultError::generic(QStringLiteral("'") + lock +
                                               QStringLiteral("' was not removed: ") + file.errorString()));
    return {};
}
