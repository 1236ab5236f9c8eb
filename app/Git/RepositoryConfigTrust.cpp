#include "Git/RepositoryConfigTrust.h"

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <string_view>
#include <sys/stat.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStringDecoder>
#include <QVariantMap>

#include "Extensions/Foundation/FileManagerExtensions.h"
#include "Git/RepositoryFilesCheck.h"
#include "Models/CustomCommandManager.h"
#include "Platform/Log.h"
#include "Platform/Settings.h"
#include "Platform/UserDefaults.h"

namespace RepositoryConfigTrust {

namespace {

// A yes or no kept per repository (its common git directory) in a dictionary of the preferences.
std::optional<bool> storedAnswer(const UserDefaults& preferences,
                                 const Settings::OptionalSetting<QVariantMap>& setting,
                                 const GitModule& gitModule) {
    const std::optional<QVariantMap> answers = preferences.value(setting);
    if (!answers)
        return std::nullopt;
    const QVariant stored = answers->value(gitModule.commonGitDir());
    if (stored.typeId() != QMetaType::Bool)
        return std::nullopt;
    return stored.toBool();
}

void storeAnswer(UserDefaults& preferences, const Settings::OptionalSetting<QVariantMap>& setting,
                 const GitModule& gitModule, bool yes) {
    QVariantMap answers = preferences.value(setting).value_or(QVariantMap());
    answers.insert(gitModule.commonGitDir(), yes);
    preferences.set(setting, answers);
}

// A key split as git writes it: section, subsection (empty when there is none), name.
struct KeyParts {
    QString section;
    QString subsection;
    QString name;
    bool hasSubsection = false;
};

KeyParts parts(const QString& key) {
    const qsizetype first = key.indexOf(QLatin1Char('.'));
    const qsizetype last = key.lastIndexOf(QLatin1Char('.'));
    if (first < 0)
        return {key, QString(), QString(), false};
    if (first == last)
        return {key.left(first), QString(), key.mid(last + 1), false};
    return {key.left(first), key.mid(first + 1, last - first - 1), key.mid(last + 1), true};
}

bool isOwnScope(const QString& scope) {
    return scope == QLatin1String("local") || scope == QLatin1String("worktree");
}

// How a key that names a program is undone: given its value from the other scopes or one that runs
// nothing (single); reset and given the other scopes' values again (list); or, where git takes the first
// value it reads and so cannot be overridden, by refusing the transport that would run it (transport).
enum class Undo : uint8_t { none, single, list, transport };

struct Rule {
    Undo undo = Undo::none;
    // single: the value that runs nothing, for a key the other scopes do not set; transport: the
    // "protocol.<name>.allow" key that is set to "never".
    QString value;
};

// Which subsection a setting's key has: none ("core.fsmonitor"), any ("filter.<driver>.clean"), one
// named ("gpg.ssh.program"), or one that begins with a name and a dot ("lfs.customtransfer.<name>.path").
enum class Subsection : uint8_t { none, any, named, prefixed };

// One setting that names a program or command git would run.
struct ProgramSetting {
    const char* section;
    Subsection subsection;
    // The subsection for Subsection::named, its first part for Subsection::prefixed.
    const char* subsectionName;
    const char* name;
    Undo undo;
    const char* value;
    // Only a value that begins with "!" names a command ("submodule.<name>.update").
    bool onlyBang = false;
};

// Every setting that git's documentation (git-config, gitattributes, git-interpret-trailers, git 2.39)
// gives as naming a program or a command line, in lower case as git lists keys, and those of git-lfs
// (git-lfs-config, 3.3). Left out: the hooks folder (held back on its own: the guard points it at none),
// aliases (Tarn never runs one) and "uploadpack.packObjectsHook" (git reads it only outside a
// repository).
constexpr ProgramSetting programSettings[] = {
    // Drivers that .gitattributes selects.
    {"filter", Subsection::any, nullptr, "clean", Undo::single, ""},
    {"filter", Subsection::any, nullptr, "smudge", Undo::single, ""},
    {"filter", Subsection::any, nullptr, "process", Undo::single, ""},
    {"diff", Subsection::any, nullptr, "textconv", Undo::single, "cat"},
    {"diff", Subsection::any, nullptr, "command", Undo::single, "true"},
    {"diff", Subsection::none, nullptr, "external", Undo::single, "true"},
    // A merge that cannot run its driver is a conflict, which the user sees.
    {"merge", Subsection::any, nullptr, "driver", Undo::single, "false"},
    // The core's programs.
    {"core", Subsection::none, nullptr, "fsmonitor", Undo::single, "false"},
    {"core", Subsection::none, nullptr, "sshcommand", Undo::single, "ssh"},
    {"core", Subsection::none, nullptr, "alternaterefscommand", Undo::single, "true"},
    {"core", Subsection::none, nullptr, "askpass", Undo::single, ""},
    {"core", Subsection::none, nullptr, "editor", Undo::single, "true"},
    {"core", Subsection::none, nullptr, "pager", Undo::single, "cat"},
    {"sequence", Subsection::none, nullptr, "editor", Undo::single, "true"},
    {"interactive", Subsection::none, nullptr, "difffilter", Undo::single, "cat"},
    // A proxy command runs for git:// addresses; the first one that matches is taken.
    {"core", Subsection::none, nullptr, "gitproxy", Undo::transport, "protocol.git.allow"},
    // Signing and verifying signatures ("log.showSignature" makes every log verify them).
    {"gpg", Subsection::none, nullptr, "program", Undo::single, "gpg"},
    {"gpg", Subsection::named, "openpgp", "program", Undo::single, "gpg"},
    {"gpg", Subsection::named, "x509", "program", Undo::single, "gpgsm"},
    {"gpg", Subsection::named, "ssh", "program", Undo::single, "ssh-keygen"},
    {"gpg", Subsection::named, "ssh", "defaultkeycommand", Undo::single, "false"},
    // Credentials.
    {"credential", Subsection::none, nullptr, "helper", Undo::list, ""},
    {"credential", Subsection::any, nullptr, "helper", Undo::list, ""},
    // These run on this machine for a remote that is a local path (over ssh they run at the other end);
    // git takes the first one it reads.
    {"remote", Subsection::any, nullptr, "uploadpack", Undo::transport, "protocol.file.allow"},
    {"remote", Subsection::any, nullptr, "receivepack", Undo::transport, "protocol.file.allow"},
    // A remote helper other than git's own; without one the remote cannot be reached.
    {"remote", Subsection::any, nullptr, "vcs", Undo::single, ""},
    // An "ext::" address is a command line.
    {"protocol", Subsection::none, nullptr, "allow", Undo::transport, "protocol.ext.allow"},
    {"protocol", Subsection::named, "ext", "allow", Undo::transport, "protocol.ext.allow"},
    {"submodule", Subsection::any, nullptr, "update", Undo::single, "checkout", true},
    {"trailer", Subsection::any, nullptr, "command", Undo::single, "true"},
    {"trailer", Subsection::any, nullptr, "cmd", Undo::single, "true"},
    // Tools that git's own commands start.
    {"difftool", Subsection::any, nullptr, "cmd", Undo::single, "true"},
    {"difftool", Subsection::any, nullptr, "path", Undo::single, "true"},
    {"mergetool", Subsection::any, nullptr, "cmd", Undo::single, "false"},
    {"mergetool", Subsection::any, nullptr, "path", Undo::single, "false"},
    {"browser", Subsection::any, nullptr, "cmd", Undo::single, "true"},
    {"browser", Subsection::any, nullptr, "path", Undo::single, "true"},
    {"man", Subsection::any, nullptr, "cmd", Undo::single, "true"},
    {"man", Subsection::any, nullptr, "path", Undo::single, "true"},
    {"guitool", Subsection::any, nullptr, "cmd", Undo::single, "true"},
    {"web", Subsection::none, nullptr, "browser", Undo::single, ""},
    {"help", Subsection::none, nullptr, "browser", Undo::single, ""},
    {"instaweb", Subsection::none, nullptr, "browser", Undo::single, ""},
    {"instaweb", Subsection::none, nullptr, "httpd", Undo::single, ""},
    {"imap", Subsection::none, nullptr, "tunnel", Undo::single, ""},
    {"sendemail", Subsection::none, nullptr, "tocmd", Undo::single, ""},
    {"sendemail", Subsection::none, nullptr, "cccmd", Undo::single, ""},
    {"sendemail", Subsection::none, nullptr, "smtpserver", Undo::single, ""},
    {"sendemail", Subsection::any, nullptr, "tocmd", Undo::single, ""},
    {"sendemail", Subsection::any, nullptr, "cccmd", Undo::single, ""},
    {"sendemail", Subsection::any, nullptr, "smtpserver", Undo::single, ""},
    // The LFS extension, which a filter of the user's own settings may start in the repository, runs the
    // transfer agents and file extensions that the repository's settings name.
    {"lfs", Subsection::prefixed, "customtransfer", "path", Undo::single, ""},
    {"lfs", Subsection::prefixed, "extension", "clean", Undo::single, ""},
    {"lfs", Subsection::prefixed, "extension", "smudge", Undo::single, ""},
};

bool matches(const ProgramSetting& setting, const KeyParts& part) {
    if (part.section != QLatin1String(setting.section) || part.name != QLatin1String(setting.name))
        return false;
    switch (setting.subsection) {
    case Subsection::none:
        return !part.hasSubsection;
    case Subsection::any:
        return part.hasSubsection;
    case Subsection::named:
        // Subsections keep their case; "gpg.SSH.program" is another key.
        return part.hasSubsection && part.subsection == QLatin1String(setting.subsectionName);
    case Subsection::prefixed:
        return part.hasSubsection &&
               part.subsection.startsWith(QLatin1String(setting.subsectionName) + QLatin1Char('.'),
                                          Qt::CaseInsensitive);
    }
    return false;
}

// The "pager.<command>" settings: a key of two parts whose value, unless it is a boolean, is a command.
bool isPagerCommand(const KeyParts& part, const QString& value) {
    static const QStringList booleans{"", "true", "false", "yes", "no", "on", "off", "1", "0"};
    return part.section == QLatin1String("pager") && !part.hasSubsection && !part.name.isEmpty() &&
           !booleans.contains(value.trimmed().toLower());
}

Rule rule(const QString& key, const QString& value = QString()) {
    const KeyParts part = parts(key);
    if (isPagerCommand(part, value))
        return {Undo::single, QStringLiteral("false")};
    if (isStandardLfsSetting(key, value))
        return {};
    for (const ProgramSetting& setting : programSettings) {
        if (!matches(setting, part))
            continue;
        if (setting.onlyBang && !value.startsWith(QLatin1Char('!')))
            return {};
        return {setting.undo, QString::fromLatin1(setting.value)};
    }
    return {};
}

// The other scopes' values of key, in order.
QStringList outsideValues(const std::vector<ConfigEntry>& entries, const QString& key) {
    QStringList values;
    for (const ConfigEntry& entry : entries) {
        if (!isOwnScope(entry.scope) && entry.key == key)
            values.push_back(entry.value);
    }
    return values;
}

// What a working tree's settings were read from, to tell when they must be read again.
struct FileStamp {
    QString path;
    bool exists = false;
    int64_t modified = 0;
    int64_t changed = 0;
    int64_t size = 0;
    uint64_t inode = 0;

    friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

FileStamp stamp(const QString& path) {
    FileStamp result{path};
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) == 0) {
        result.exists = true;
        result.modified = int64_t(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
        result.changed = int64_t(info.st_ctim.tv_sec) * 1000000000 + info.st_ctim.tv_nsec;
        result.size = info.st_size;
        result.inode = info.st_ino;
    }
    return result;
}

struct Reading {
    std::vector<FileStamp> stamps;
    // What the stamps name, in their order.
    QStringList files;
    std::vector<ConfigEntry> entries;
    // The hooks that its hooks folders hold (and a hooks folder in the working tree that the user's
    // settings name).
    std::vector<NamedProgram> hooks;
    // What namedPrograms answers: the own settings that name programs, then the hooks.
    std::vector<NamedProgram> named;
    std::vector<Override> overrides;
    // A key that names a program but cannot be given back to git as text (its bytes are not UTF-8).
    bool unguardable = false;
    // The repository's own settings give git another working tree than the opened folder, or none.
    bool openedFolderAsWorkTree = false;
    // The digest of the hooks that lie in the working tree (workTreeHooksDigest); empty when none does.
    QString workTreeHooks;
    // Every hooks folder that was read, in order.
    QStringList hookFolders;
    // Why the repository's own settings could not be listed; empty when they were.
    QString failure;
    // A listing was canceled with the job that ran it: this reading serves that run only and is not kept.
    bool canceled = false;

    // Stamps a file or folder that the reading depends on, once.
    void depend(const QString& path) {
        const QString clean = QDir::cleanPath(path);
        if (files.contains(clean))
            return;
        files.push_back(clean);
        stamps.push_back(stamp(clean));
    }
};

std::mutex readingsLock;
std::map<QString, std::shared_ptr<const Reading>>& readings() {
    static std::map<QString, std::shared_ptr<const Reading>> instance;
    return instance;
}

bool unchanged(const Reading& reading) {
    for (const FileStamp& known : reading.stamps) {
        if (!(stamp(known.path) == known))
            return false;
    }
    return true;
}

// How deep submodules of submodules are read: far beyond any real nesting, short of a loop.
constexpr int submoduleDepth = 8;
// How deep included files include others: git's own limit.
constexpr int includeDepth = 10;

const QString hooksPathKey = QStringLiteral("core.hookspath");
// The settings with which a repository's own configuration chooses git's working tree.
const QString workTreeKey = QStringLiteral("core.worktree");
const QString bareKey = QStringLiteral("core.bare");
// A folder that cannot exist: git finds no hook in it, and a program that would write one there fails.
const QString noHooks = QStringLiteral("/dev/null");

// The file that an origin of the listing run in folder names ("file:.git/config"); empty for another
// origin.
QString originFile(const QString& folder, const QString& origin) {
    if (!origin.startsWith(QLatin1String("file:")))
        return QString();
    return QDir::cleanPath(QDir(folder).absoluteFilePath(origin.mid(5)));
}

// A path as git takes it from a setting: "~/" in the home folder, a relative one in base.
QString settingPath(const QString& value, const QString& base) {
    if (value.startsWith(QLatin1String("~/")))
        return QDir::cleanPath(QDir::homePath() + value.mid(1));
    return QDir::cleanPath(QDir(base).absoluteFilePath(value));
}

bool isIncludeKey(const QString& key) {
    const KeyParts part = parts(key);
    return part.name == QLatin1String("path") &&
           ((part.section == QLatin1String("include") && !part.hasSubsection) ||
            (part.section == QLatin1String("includeif") && part.hasSubsection));
}

// Whether a "core.bare" value says bare, as git reads a boolean (a key without a value is true).
bool saysBare(const QString& value, bool withoutValue) {
    static const QStringList no{"false", "no", "off", "0", ""};
    return withoutValue || !no.contains(value.trimmed().toLower());
}

// Whether the guard looks at a key: one that may name a program (whatever its value), the hooks folder,
// a filter's "required", or an include.
bool isKept(const QString& key) {
    const KeyParts part = parts(key);
    if (part.section == QLatin1String("pager") && !part.hasSubsection)
        return true;
    if (key == hooksPathKey || isIncludeKey(key) || key == workTreeKey)
        return true;
    if (part.section == QLatin1String("filter") && part.hasSubsection &&
        part.name == QLatin1String("required"))
        return true;
    return std::any_of(std::begin(programSettings), std::end(programSettings),
                       [&](const ProgramSetting& setting) { return matches(setting, part); });
}

// git reads an included file only while its condition holds ("onbranch:", "gitdir:", "hasconfig:"), and
// the branch, the folder and the remotes change under a guard that was read before: every file that the
// folder's own entries include is read here whatever its condition says, as the repository's own
// (recursively, as git does), unless git already listed it. folder is where git listed the entries.
void readIncludes(Reading& reading, const QString& folder, const QStringList& listedFiles,
                  std::vector<ConfigEntry>& entries, const Lister& lister) {
    std::vector<std::pair<QString, int>> pending;
    const auto include = [&](const ConfigEntry& entry, const QString& from, int depth) {
        if (isOwnScope(entry.scope) && isIncludeKey(entry.key) && !entry.value.isEmpty() && !from.isEmpty())
            pending.emplace_back(settingPath(entry.value, QFileInfo(from).path()), depth);
    };
    for (const ConfigEntry& entry : entries)
        include(entry, originFile(folder, entry.origin), 1);
    QStringList visited;
    while (!pending.empty()) {
        const auto [file, depth] = pending.back();
        pending.pop_back();
        if (depth > includeDepth || visited.contains(file))
            continue;
        visited.push_back(file);
        // A file that does not exist yet (one a checkout writes) is read once it does.
        reading.depend(file);
        if (listedFiles.contains(file) || !QFileInfo(file).isFile())
            continue;
        const std::expected<QByteArray, ListingFailure> listed = lister(folder, file);
        if (!listed) {
            TARN_LOG_WARNING("Cannot list the included git configuration {}: {}", file,
                             listed.error().reason);
            // A file that git cannot parse stops git whenever it reads it.
            if (!listed.error().refusedByGit && reading.failure.isEmpty())
                reading.failure = listed.error().reason;
            reading.canceled = reading.canceled || listed.error().canceled;
            continue;
        }
        for (ConfigEntry& entry : parseListing(*listed).entries) {
            entry.scope = QStringLiteral("local");
            entry.origin = QStringLiteral("file:") + file;
            include(entry, file, depth + 1);
            entries.push_back(std::move(entry));
        }
    }
}

// The entries of a listing run in folder, with those of the files they include: the scopes that
// keepScope accepts.
std::vector<ConfigEntry> listedEntries(Reading& reading, const QString& folder, const QByteArray& listed,
                                       const Lister& lister,
                                       const std::function<bool(const QString&)>& keepScope) {
    Listing listing = parseListing(listed);
    std::vector<ConfigEntry> entries;
    for (ConfigEntry& entry : listing.entries) {
        if (keepScope(entry.scope))
            entries.push_back(std::move(entry));
    }
    QStringList listedFiles;
    for (const QString& origin : listing.origins) {
        if (const QString file = originFile(folder, origin); !file.isEmpty()) {
            listedFiles.push_back(file);
            reading.depend(file);
        }
    }
    readIncludes(reading, folder, listedFiles, entries, lister);
    return entries;
}

// The hooks that a folder holds (see namedPrograms), each file of it stamped, so that a hook added,
// changed or made executable is seen.
void readHooks(Reading& reading, const QString& folder) {
    reading.depend(folder);
    if (!reading.hookFolders.contains(QDir::cleanPath(folder)))
        reading.hookFolders.push_back(QDir::cleanPath(folder));
    const QDir hooks(folder);
    for (const QFileInfo& file : hooks.entryInfoList(QDir::Files | QDir::Hidden, QDir::Name)) {
        if (file.fileName().endsWith(QLatin1String(".sample")))
            continue;
        reading.depend(file.absoluteFilePath());
        if (!file.isExecutable())
            continue;
        // git-lfs' own hooks are short; a longer file is no such hook.
        constexpr qint64 longestLfsHook = 4096;
        if (file.size() <= longestLfsHook) {
            const std::optional<QByteArray> text = FileManager::readRegularFile(file.absoluteFilePath());
            if (text && isStandardLfsHook(file.fileName(), *text))
                continue;
        }
        reading.hooks.push_back(NamedProgram{file.fileName(), file.absoluteFilePath(), true});
    }
}

// The hooks of a git directory whose settings are entries, for a working tree at workingTree: its own
// "hooks" folder, every folder that its own settings name as the hooks folder (whatever the conditions of
// their files; namedPrograms names that setting too, since a checkout or a pull may fill a folder of the
// working tree as git runs), and one that the user's settings name relative to the working tree, which
// is then the repository's content as well.
void readHookFolders(Reading& reading, const QString& gitDirectory, const QString& workingTree,
                     const std::vector<ConfigEntry>& entries) {
    readHooks(reading, QDir(gitDirectory).filePath(QStringLiteral("hooks")));
    std::optional<QString> usersFolder;
    for (const ConfigEntry& entry : entries) {
        if (entry.key != hooksPathKey)
            continue;
        if (isOwnScope(entry.scope))
            readHooks(reading, settingPath(entry.value, workingTree));
        else
            usersFolder = entry.value;
    }
    if (usersFolder && !usersFolder->isEmpty() && !usersFolder->startsWith(QLatin1String("~/")) &&
        QDir::isRelativePath(*usersFolder)) {
        reading.hooks.push_back(NamedProgram{hooksPathKey, *usersFolder});
        readHooks(reading, settingPath(*usersFolder, workingTree));
    }
}

// The path of a file or folder with its links resolved where it exists, for comparing two of them.
QString comparablePath(const QString& path) {
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(path) : canonical;
}

// git takes its working tree from the repository's own "core.worktree" (a path relative to the git
// directory, as git reads it) and makes a repository bare with "core.bare": a folder's configuration can
// thus send every git run for it to another folder (the home folder, say), or leave it no working tree,
// while Tarn reads the folder it opened. The settings, of the repository's own files, that do so: the
// working tree as git would take it when it is not the opened folder, and a "core.bare" that says bare.
std::vector<NamedProgram> workTreeSettings(const std::vector<ConfigEntry>& entries,
                                           const GitModule& gitModule) {
    std::optional<QString> workTree;
    bool bare = false;
    for (const ConfigEntry& entry : entries) {
        if (!isOwnScope(entry.scope))
            continue;
        if (entry.key == workTreeKey)
            workTree = entry.value;
        else if (entry.key == bareKey)
            bare = true;
    }
    std::vector<NamedProgram> named;
    // A bare repository opened as its git directory has no working tree that Tarn reads.
    if (comparablePath(gitModule.path()) == comparablePath(gitModule.worktreeOrCommonGitDir()))
        return named;
    if (workTree) {
        const QString resolved =
            QDir::cleanPath(QDir(gitModule.worktreeOrCommonGitDir()).absoluteFilePath(*workTree));
        if (comparablePath(resolved) != comparablePath(gitModule.path()))
            named.push_back(NamedProgram{workTreeKey, resolved});
    }
    if (bare)
        named.push_back(NamedProgram{bareKey, QStringLiteral("true")});
    return named;
}

// A hook that lies in the working tree (in a tracked hooks folder that the settings name, or a hook that
// links to a file there) changes with a pull or a checkout, unlike one of the git directory: one digest of
// every such hook's name, place and content, to tell whether they are still those that the user trusted;
// empty when no hook lies there.
QString workTreeHooksDigest(const std::vector<NamedProgram>& hooks, const GitModule& gitModule) {
    const auto below = [](const QString& path, const QString& folder) {
        return path.startsWith(comparablePath(folder) + QLatin1Char('/'));
    };
    QCryptographicHash digest(QCryptographicHash::Sha256);
    bool any = false;
    for (const NamedProgram& hook : hooks) {
        if (!hook.hook)
            continue;
        const QString target = comparablePath(hook.value);
        if (!below(target, gitModule.path()) || below(target, gitModule.commonGitDir()) ||
            (gitModule.worktreeGitDir() && below(target, *gitModule.worktreeGitDir())))
            continue;
        const QByteArray content = FileManager::readRegularFile(target).value_or(QByteArray());
        for (const QByteArray& part : {hook.key.toUtf8(), target.toUtf8(), content}) {
            digest.addData(QByteArray::number(part.size()) + ':');
            digest.addData(part);
        }
        any = true;
    }
    return any ? QString::fromLatin1(digest.result().toHex()) : QString();
}

bool isGitDirectory(const QDir& folder) {
    return QFileInfo(folder.filePath(QStringLiteral("HEAD"))).isFile() &&
           QFileInfo(folder.filePath(QStringLiteral("config"))).isFile();
}

// The listing of the settings that git reads in folder, whose git directories are given. A FIFO or a device
// in place of one of the files that git reads there as it starts (the configuration, a file it includes,
// HEAD) would hold the listing until its time limit, as git opens it for a blocking read: such a file is
// found by its type first, and the listing then fails at once, naming it, with the reading depending on
// it so that its replacement is read.
std::expected<QByteArray, ListingFailure> listOwnSettings(Reading& reading, const QString& folder,
                                                          const QString& commonGitDir,
                                                          const std::optional<QString>& worktreeGitDir,
                                                          const Lister& lister) {
    if (const std::optional<QString> irregular =
            RepositoryFilesCheck::firstIrregularSettingsFile(commonGitDir, worktreeGitDir)) {
        reading.depend(*irregular);
        return std::unexpected(ListingFailure{RepositoryFilesCheck::irregularFileError(folder, *irregular)});
    }
    return lister(folder, QString());
}

// git's status enters every checked-out submodule and runs git there with the same environment, where
// the submodule's own configuration applies as well: its own entries join the repository's, so that
// the overrides cover them too, and its hooks join the repository's. Submodules keep their git
// directories under "modules" of the repository's (nested ones under their own "modules"), in folders
// named as the submodules are, which may hold "/"; git reads a git directory's settings when it is run
// there.
void readSubmodules(Reading& reading, const QString& modules, const Lister& lister, int depth) {
    if (depth >= submoduleDepth)
        return;
    reading.depend(modules);
    const QDir folder(modules);
    for (const QString& name : folder.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks)) {
        const QString path = folder.filePath(name);
        if (!isGitDirectory(QDir(path))) {
            readSubmodules(reading, path, lister, depth + 1);
            continue;
        }
        const std::expected<QByteArray, ListingFailure> listed =
            listOwnSettings(reading, path, path, {}, lister);
        if (!listed) {
            TARN_LOG_WARNING("Cannot list the git configuration of the submodule in {}: {}", path,
                             listed.error().reason);
            // git runs there too when it looks into the submodule: what it would run there is unknown.
            if (!listed.error().refusedByGit && reading.failure.isEmpty())
                reading.failure = listed.error().reason;
            reading.canceled = reading.canceled || listed.error().canceled;
            continue;
        }
        const std::vector<ConfigEntry> own = listedEntries(reading, path, *listed, lister, isOwnScope);
        // Its working tree is not known here: a folder its settings name is taken from its git directory.
        readHookFolders(reading, path, path, own);
        reading.entries.insert(reading.entries.end(), own.begin(), own.end());
        readSubmodules(reading, QDir(path).filePath(QStringLiteral("modules")), lister, depth + 1);
    }
}

std::shared_ptr<const Reading> read(const GitModule& gitModule, const Lister& lister) {
    auto reading = std::make_shared<Reading>();
    // Stamped before reading, so that a change while git reads is seen next time.
    reading->depend(QDir(gitModule.commonGitDir()).filePath(QStringLiteral("config")));
    reading->depend(QDir(gitModule.commonGitDir()).filePath(QStringLiteral("config.worktree")));
    if (gitModule.worktreeGitDir())
        reading->depend(QDir(*gitModule.worktreeGitDir()).filePath(QStringLiteral("config.worktree")));

    // Listing the settings runs none of the programs they name.
    const std::expected<QByteArray, ListingFailure> listed = listOwnSettings(
        *reading, gitModule.path(), gitModule.commonGitDir(), gitModule.worktreeGitDir(), lister);
    if (!listed) {
        TARN_LOG_WARNING("Cannot list the git configuration of {}: {}", gitModule.path(),
                         listed.error().reason);
        if (!listed.error().refusedByGit)
            reading->failure = listed.error().reason;
        reading->canceled = listed.error().canceled;
        return reading;
    }
    // What the listing run was given itself (the "command" scope: a guard already on it) is neither the
    // user's nor the repository's.
    reading->entries = listedEntries(*reading, gitModule.path(), *listed, lister,
                                     [](const QString& scope) { return scope != QLatin1String("command"); });
    readHookFolders(*reading, gitModule.commonGitDir(), gitModule.path(), reading->entries);
    // The repository's own choice of working tree (a submodule's git directory names its own, which git
    // does not follow from here).
    const std::vector<NamedProgram> workTree = workTreeSettings(reading->entries, gitModule);
    readSubmodules(*reading, QDir(gitModule.commonGitDir()).filePath(QStringLiteral("modules")), lister, 0);
    reading->named = namedPrograms(reading->entries);
    reading->named.insert(reading->named.end(), workTree.begin(), workTree.end());
    reading->named.insert(reading->named.end(), reading->hooks.begin(), reading->hooks.end());
    reading->workTreeHooks = workTreeHooksDigest(reading->hooks, gitModule);
    reading->overrides = overrides(reading->entries);
    if (!workTree.empty()) {
        // git's own working tree is the opened folder (GIT_WORK_TREE, which wins over both settings).
        reading->openedFolderAsWorkTree = true;
        reading->overrides.emplace_back(bareKey, QStringLiteral("false"));
    }
    reading->unguardable = hasInexactKeys(reading->entries);
    return reading;
}

// The reading of a working tree that is still good; none when there is none or a file has changed since.
std::shared_ptr<const Reading> kept(const QString& path) {
    std::lock_guard lock(readingsLock);
    const auto found = readings().find(path);
    return found != readings().end() && unchanged(*found->second) ? found->second : nullptr;
}

// One lock per working tree, held while its settings are read.
std::shared_ptr<std::mutex> readingLock(const QString& path) {
    static std::map<QString, std::shared_ptr<std::mutex>> locks;
    std::lock_guard lock(readingsLock);
    std::shared_ptr<std::mutex>& entry = locks[path];
    if (!entry)
        entry = std::make_shared<std::mutex>();
    return entry;
}

std::shared_ptr<const Reading> current(const GitModule& gitModule, const Lister& lister) {
    if (std::shared_ptr<const Reading> found = kept(gitModule.path()))
        return found;
    const std::shared_ptr<std::mutex> reading = readingLock(gitModule.path());
    std::lock_guard readingOne(*reading);
    // Another run may have read it while this one waited.
    if (std::shared_ptr<const Reading> found = kept(gitModule.path()))
        return found;
    std::shared_ptr<const Reading> fresh = read(gitModule, lister);
    if (fresh->canceled)
        return fresh;
    std::lock_guard lock(readingsLock);
    readings()[gitModule.path()] = fresh;
    return fresh;
}

// What the user's trust in the module's repository covers of its working tree's hooks: the hooks folders
// that were read when it was given and the digests of the hooks that lay in the working tree then; none
// when no hook could lie there (the trust then holds as given, and no git runs to tell).
struct CoveredHooks {
    QStringList folders;
    QStringList digests;
};

std::optional<CoveredHooks> coveredWorkTreeHooks(const UserDefaults& preferences,
                                                 const GitModule& gitModule) {
    const std::optional<QVariantMap> stored = preferences.value(Settings::trustedWorkTreeHooks);
    if (!stored || !stored->contains(gitModule.commonGitDir()))
        return std::nullopt;
    const QVariantMap record = stored->value(gitModule.commonGitDir()).toMap();
    return CoveredHooks{record.value(QStringLiteral("folders")).toStringList(),
                        record.value(QStringLiteral("digests")).toStringList()};
}

// The digest of the working tree's hooks in those folders as they are now, read without git and kept
// until one of the folders or their files changes.
QString currentWorkTreeHooks(const GitModule& gitModule, const QStringList& folders) {
    static std::mutex lock;
    static std::map<QString, std::pair<std::vector<FileStamp>, QString>> known;
    const QString key = gitModule.path() + QLatin1Char('\n') + folders.join(QLatin1Char('\n'));
    {
        std::lock_guard guard(lock);
        if (const auto found = known.find(key);
            found != known.end() && std::all_of(found->second.first.begin(), found->second.first.end(),
                                                [](const FileStamp& was) { return stamp(was.path) == was; }))
            return found->second.second;
    }
    Reading scratch;
    for (const QString& folder : folders)
        readHooks(scratch, folder);
    const QString digest = workTreeHooksDigest(scratch.hooks, gitModule);
    std::lock_guard guard(lock);
    known[key] = {scratch.stamps, digest};
    return digest;
}

// Whether the user's trust holds for the repository as it is now: a hook of the working tree changed or
// added since (by a pull, say) is asked about again, as a changed shared command is.
bool trustHolds(const UserDefaults& preferences, const GitModule& gitModule) {
    if (answer(preferences, gitModule) != Answer::trusted)
        return false;
    const std::optional<CoveredHooks> covered = coveredWorkTreeHooks(preferences, gitModule);
    if (!covered)
        return true;
    const QString digest = currentWorkTreeHooks(gitModule, covered->folders);
    return digest.isEmpty() || covered->digests.contains(digest);
}

} // namespace

Listing parseListing(const QByteArray& listing) {
    Listing result;
    QSet<QString> origins;
    // Each entry is scope, origin, then key and value joined by a line feed, each piece ending in a NUL.
    const QByteArrayView text(listing);
    qsizetype at = 0;
    const auto next = [&](QByteArrayView& piece) {
        const qsizetype end = text.indexOf('\0', at);
        if (end < 0)
            return false;
        piece = text.sliced(at, end - at);
        at = end + 1;
        return true;
    };
    QByteArrayView scope;
    QByteArrayView origin;
    QByteArrayView pair;
    QByteArrayView lastOrigin;
    while (next(scope) && next(origin) && next(pair)) {
        // Most entries come from the file of the one before.
        if (origin != lastOrigin || result.origins.isEmpty()) {
            lastOrigin = origin;
            QString originText = QString::fromUtf8(origin);
            if (!origins.contains(originText)) {
                origins.insert(originText);
                result.origins.push_back(std::move(originText));
            }
        }
        const qsizetype feed = pair.indexOf('\n');
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QString key = decoder.decode(feed < 0 ? pair : pair.first(feed));
        QString value = feed < 0 ? QString() : QString::fromUtf8(pair.sliced(feed + 1));
        // Every repository says "core.bare = false": only a bare one is kept.
        const bool bare = key == bareKey && saysBare(value, feed < 0);
        if (!isKept(key) && !bare)
            continue;
        result.entries.push_back(ConfigEntry{QString::fromUtf8(scope), QString::fromUtf8(origin),
                                             std::move(key), std::move(value), !decoder.hasError()});
    }
    return result;
}

QStringList programSettingNames() {
    QStringList names;
    for (const ProgramSetting& setting : programSettings) {
        QString subsection;
        if (setting.subsection == Subsection::any)
            subsection = setting.section == std::string_view("credential") ? QStringLiteral(".<url>")
                         : setting.section == std::string_view("remote")   ? QStringLiteral(".<name>")
                                                                           : QStringLiteral(".<driver>");
        else if (setting.subsection == Subsection::prefixed)
            subsection =
                QStringLiteral(".") + QString::fromLatin1(setting.subsectionName) + QStringLiteral(".<name>");
        else if (setting.subsection == Subsection::named)
            subsection = QStringLiteral(".") + QString::fromLatin1(setting.subsectionName);
        names.push_back(QString::fromLatin1(setting.section) + subsection + QStringLiteral(".") +
                        QString::fromLatin1(setting.name));
    }
    names.push_back(QStringLiteral("pager.<cmd>"));
    return names;
}

bool isStandardLfsSetting(const QString& key, const QString& value) {
    // As "git lfs install" writes them, also with "--skip-smudge".
    static const std::map<QString, QStringList> standard{
        {QStringLiteral("filter.lfs.clean"), {QStringLiteral("git-lfs clean -- %f")}},
        {QStringLiteral("filter.lfs.smudge"),
         {QStringLiteral("git-lfs smudge -- %f"), QStringLiteral("git-lfs smudge --skip -- %f")}},
        {QStringLiteral("filter.lfs.process"),
         {QStringLiteral("git-lfs filter-process"), QStringLiteral("git-lfs filter-process --skip")}},
    };
    const auto found = standard.find(key);
    return found != standard.end() && found->second.contains(value);
}

bool isStandardLfsHook(const QString& name, const QByteArray& text) {
    static const QStringList names{QStringLiteral("pre-push"), QStringLiteral("post-checkout"),
                                   QStringLiteral("post-commit"), QStringLiteral("post-merge")};
    if (!names.contains(name))
        return false;
    QList<QByteArray> lines = text.split('\n');
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.pop_back();
    if (lines.size() != 3 || lines[0] != "#!/bin/sh" || lines[2] != "git lfs " + name.toUtf8() + " \"$@\"")
        return false;
    // The message that git-lfs prints when it is missing, in one of the two forms its versions write.
    const QByteArray test = lines[1];
    const QByteArray start = "command -v git-lfs >/dev/null 2>&1 || { ";
    const QByteArray end = "; exit 2; }";
    if (!test.startsWith(start) || !test.endsWith(end))
        return false;
    const QByteArray report = test.sliced(start.size(), test.size() - start.size() - end.size());
    QByteArray message;
    if (const QByteArray echo = "echo >&2 \"\\n", echoEnd = "\\n\"";
        report.startsWith(echo) && report.endsWith(echoEnd) && report.size() >= echo.size() + echoEnd.size())
        message = report.sliced(echo.size(), report.size() - echo.size() - echoEnd.size());
    else if (const QByteArray print = "printf >&2 \"\\n%s\\n\\n\" \"", printEnd = "\"";
             report.startsWith(print) && report.endsWith(printEnd) &&
             report.size() >= print.size() + printEnd.size())
        message = report.sliced(print.size(), report.size() - print.size() - printEnd.size());
    else
        return false;
    // Within double quotes the shell expands nothing else.
    return !message.contains('"') && !message.contains('$') && !message.contains('`') &&
           !message.contains('\\');
}

std::vector<NamedProgram> namedPrograms(const std::vector<ConfigEntry>& entries) {
    std::vector<NamedProgram> named;
    for (const ConfigEntry& entry : entries) {
        if (isOwnScope(entry.scope) &&
            (rule(entry.key, entry.value).undo != Undo::none || entry.key == hooksPathKey))
            named.push_back(NamedProgram{entry.key, entry.value});
    }
    return named;
}

bool hasInexactKeys(const std::vector<ConfigEntry>& entries) {
    for (const ConfigEntry& entry : entries) {
        if (isOwnScope(entry.scope) && !entry.exactKey && rule(entry.key, entry.value).undo != Undo::none)
            return true;
    }
    return false;
}

std::vector<Override> overrides(const std::vector<ConfigEntry>& entries) {
    std::vector<Override> result;
    QStringList done;
    for (const ConfigEntry& entry : entries) {
        if (!isOwnScope(entry.scope))
            continue;
        const Rule undo = rule(entry.key, entry.value);
        if (undo.undo == Undo::none)
            continue;
        const QString key = undo.undo == Undo::transport ? undo.value : entry.key;
        if (done.contains(key))
            continue;
        done.push_back(key);
        const QStringList outside = outsideValues(entries, key);
        switch (undo.undo) {
        case Undo::single:
            result.emplace_back(key, outside.isEmpty() ? undo.value : outside.back());
            break;
        case Undo::list:
            // An empty helper clears the list; the other scopes' helpers follow again.
            result.emplace_back(key, QString());
            for (const QString& value : outside)
                result.emplace_back(key, value);
            break;
        case Undo::transport:
            result.emplace_back(key, QStringLiteral("never"));
            break;
        case Undo::none:
            break;
        }
    }
    // A filter whose programs are all taken away cannot run, and a "required" one would then fail every
    // file it applies to (status among them): it is no longer required.
    QStringList filtersWithoutPrograms;
    for (const auto& [key, value] : result) {
        const KeyParts part = parts(key);
        if (part.section == QLatin1String("filter") && part.hasSubsection && value.isEmpty() &&
            !filtersWithoutPrograms.contains(part.subsection))
            filtersWithoutPrograms.push_back(part.subsection);
    }
    for (const QString& filter : filtersWithoutPrograms) {
        const QString prefix = QStringLiteral("filter.") + filter + QLatin1Char('.');
        const auto programLeft = [&](const char* name) {
            return !outsideValues(entries, prefix + QLatin1String(name)).isEmpty();
        };
        const QString required = prefix + QStringLiteral("required");
        const bool isRequired = std::any_of(entries.begin(), entries.end(),
                                            [&](const ConfigEntry& entry) { return entry.key == required; });
        if (isRequired && !programLeft("process") && !programLeft("clean") && !programLeft("smudge"))
            result.emplace_back(required, QStringLiteral("false"));
    }
    return result;
}

QList<std::pair<QString, QString>> environment(const std::vector<Override>& overrides, int firstIndex) {
    QList<std::pair<QString, QString>> entries;
    int index = firstIndex;
    for (const auto& [key, value] : overrides) {
        entries.push_back({QStringLiteral("GIT_CONFIG_KEY_%1").arg(index), key});
        entries.push_back({QStringLiteral("GIT_CONFIG_VALUE_%1").arg(index), value});
        ++index;
    }
    entries.push_back({QStringLiteral("GIT_CONFIG_COUNT"), QString::number(index)});
    return entries;
}

std::optional<Answer> answer(const UserDefaults& preferences, const GitModule& gitModule) {
    const std::optional<bool> stored =
        storedAnswer(preferences, Settings::repositoryConfigurationTrust, gitModule);
    if (!stored)
        return std::nullopt;
    return *stored ? Answer::trusted : Answer::notTrusted;
}

void setAnswer(UserDefaults& preferences, const GitModule& gitModule, Answer answer, const Lister& lister) {
    storeAnswer(preferences, Settings::repositoryConfigurationTrust, gitModule, answer == Answer::trusted);
    // The trust covers the hooks of the working tree as they are read now (a reading kept from the
    // question, without a lister).
    QVariantMap covered = preferences.value(Settings::trustedWorkTreeHooks).value_or(QVariantMap());
    const std::shared_ptr<const Reading> reading =
        lister ? current(gitModule, lister) : kept(gitModule.path());
    // Only hooks folders in the working tree, or hooks that lie there, can change with a pull.
    const QString tree = comparablePath(gitModule.path()) + QLatin1Char('/');
    const bool hooksInTree =
        reading &&
        (!reading->workTreeHooks.isEmpty() ||
         std::any_of(reading->hookFolders.begin(), reading->hookFolders.end(), [&](const QString& folder) {
             const QString place = comparablePath(folder) + QLatin1Char('/');
             return place.startsWith(tree) &&
                    !place.startsWith(comparablePath(gitModule.commonGitDir()) + QLatin1Char('/'));
         }));
    if (answer == Answer::trusted && hooksInTree) {
        const std::optional<CoveredHooks> before = coveredWorkTreeHooks(preferences, gitModule);
        QStringList digests = before ? before->digests : QStringList();
        if (!reading->workTreeHooks.isEmpty() && !digests.contains(reading->workTreeHooks))
            digests.push_back(reading->workTreeHooks);
        covered.insert(gitModule.commonGitDir(),
                       QVariantMap{{QStringLiteral("folders"), reading->hookFolders},
                                   {QStringLiteral("digests"), digests}});
    } else if (answer != Answer::trusted || reading) {
        covered.remove(gitModule.commonGitDir());
    }
    preferences.set(Settings::trustedWorkTreeHooks, covered);
    TARN_LOG_INFO("The configuration of {} is {}", gitModule.commonGitDir(),
                  answer == Answer::trusted ? "trusted" : "not trusted");
}

// The shared commands that the user trusted in the module's repository, each named by commandKey (or, for
// trust given before, commandNameKey); none for no answer (or one kept as a single hash for the whole file,
// before trust was given per command).
QStringList trustedSharedCommands(const UserDefaults& preferences, const GitModule& gitModule) {
    const std::optional<QVariantMap> answers = preferences.value(Settings::sharedCustomCommandsTrust);
    if (!answers)
        return {};
    const QVariant stored = answers->value(gitModule.commonGitDir());
    if (stored.typeId() != QMetaType::QVariantList && stored.typeId() != QMetaType::QStringList)
        return {};
    return stored.toStringList();
}

// One command as it stands in one content of the shared file: the whole of it, as the file holds it.
QString commandKey(const CustomCommand& command) {
    const QByteArray written = QByteArray::fromStdString(CustomCommandManager::encode(command).dump());
    return QString::fromLatin1(
        QCryptographicHash::hash(command.sharedFileHash() + '\n' + written, QCryptographicHash::Sha256)
            .toHex());
}

// The key of a command by its name alone, which trust given before carries.
QString commandNameKey(const QByteArray& fileHash, const QString& commandName) {
    return QString::fromLatin1(
        QCryptographicHash::hash(fileHash + '\n' + commandName.toUtf8(), QCryptographicHash::Sha256).toHex());
}

bool sharedCommandTrusted(const UserDefaults& preferences, const GitModule& gitModule,
                          const CustomCommand& command, const CustomCommands& repositoryCommands) {
    if (command.sharedFileHash().isEmpty())
        return false;
    const QStringList trusted = trustedSharedCommands(preferences, gitModule);
    if (trusted.contains(commandKey(command)))
        return true;
    const auto sameName = std::ranges::count_if(repositoryCommands, [&command](const CustomCommand& other) {
        return other.shared() && other.sharedFileHash() == command.sharedFileHash() &&
               other.name() == command.name();
    });
    return sameName == 1 && trusted.contains(commandNameKey(command.sharedFileHash(), command.name()));
}

bool sharedCommandsTrusted(const UserDefaults& preferences, const GitModule& gitModule) {
    return !trustedSharedCommands(preferences, gitModule).isEmpty();
}

void trustSharedCommand(UserDefaults& preferences, const GitModule& gitModule, const CustomCommand& command) {
    if (command.sharedFileHash().isEmpty())
        return;
    QStringList trusted = trustedSharedCommands(preferences, gitModule);
    const QString key = commandKey(command);
    if (!trusted.contains(key))
        trusted.push_back(key);
    QVariantMap answers = preferences.value(Settings::sharedCustomCommandsTrust).value_or(QVariantMap());
    answers.insert(gitModule.commonGitDir(), trusted);
    preferences.set(Settings::sharedCustomCommandsTrust, answers);
    TARN_LOG_INFO("The shared custom command '{}' of {} is trusted", command.name(),
                  gitModule.commonGitDir());
}

QStringList listingArguments(const QString& file) {
    QStringList arguments{QStringLiteral("config")};
    if (!file.isEmpty())
        arguments << QStringLiteral("--file") << file << QStringLiteral("--no-includes");
    arguments << QStringLiteral("--list") << QStringLiteral("--show-scope") << QStringLiteral("--show-origin")
              << QStringLiteral("-z");
    return arguments;
}

std::vector<NamedProgram> namedPrograms(const GitModule& gitModule, const Lister& lister) {
    return current(gitModule, lister)->named;
}

bool isWorkTreeSetting(const NamedProgram& named) {
    return !named.hook && (named.key == workTreeKey || named.key == bareKey);
}

std::optional<QString> listingFailure(const GitModule& gitModule, const Lister& lister) {
    const std::shared_ptr<const Reading> reading = current(gitModule, lister);
    return reading->failure.isEmpty() ? std::nullopt : std::optional<QString>(reading->failure);
}

bool needsAnswer(const UserDefaults& preferences, const GitModule& gitModule, const Lister& lister) {
    const std::optional<Answer> given = answer(preferences, gitModule);
    if (given == Answer::notTrusted)
        return false;
    if (given == Answer::trusted && trustHolds(preferences, gitModule))
        return false;
    return !namedPrograms(gitModule, lister).empty();
}

QList<std::pair<QString, QString>> guardEnvironment(const UserDefaults& preferences,
                                                    const GitModule& gitModule, const Lister& lister,
                                                    Hooks hooks) {
    if (trustHolds(preferences, gitModule))
        return {};
    const std::shared_ptr<const Reading> reading = current(gitModule, lister);
    bool counted = false;
    const int firstIndex = qEnvironmentVariable("GIT_CONFIG_COUNT").toInt(&counted);
    if (!reading->failure.isEmpty()) {
        // One entry more than git is given: every run fails ("missing config key").
        return {{QStringLiteral("GIT_CONFIG_COUNT"),
                 QString::number((counted && firstIndex > 0 ? firstIndex : 0) + 1)}};
    }
    if (reading->named.empty())
        return {};
    std::vector<Override> overrides = reading->overrides;
    if (hooks == Hooks::off)
        overrides.emplace_back(hooksPathKey, noHooks);
    QList<std::pair<QString, QString>> entries =
        environment(overrides, counted && firstIndex > 0 ? firstIndex : 0);
    if (reading->unguardable) {
        // A key that cannot be named back to git cannot be undone: one entry more than git is given makes
        // every run fail ("missing config key") rather than let it run that program.
        entries.back().second = QString::number(entries.back().second.toInt() + 1);
    }
    if (reading->openedFolderAsWorkTree)
        entries.push_back({QStringLiteral("GIT_WORK_TREE"), gitModule.path()});
    return entries;
}

QList<std::pair<QString, QString>> unattendedEnvironment(const UserDefaults& preferences,
                                                         const GitModule& gitModule) {
    if (answer(preferences, gitModule) == Answer::trusted)
        return {};
    const QString parameter = QStringLiteral("'%1'='%2'").arg(hooksPathKey, noHooks);
    const QString given = qEnvironmentVariable("GIT_CONFIG_PARAMETERS");
    return {{QStringLiteral("GIT_CONFIG_PARAMETERS"),
             given.isEmpty() ? parameter : given + QLatin1Char(' ') + parameter}};
}

} // namespace RepositoryConfigTrust
