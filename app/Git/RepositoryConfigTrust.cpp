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
#include <QStringDecoder>
#include <QVariantMap>

#include "Platform/Log.h"
#include "Platform/UserDefaults.h"

namespace RepositoryConfigTrust {

namespace {

const QString answersKey = QStringLiteral("repositoryConfigurationTrust");
const QString sharedCommandsKey = QStringLiteral("sharedCustomCommandsTrust");

// A yes or no kept per repository (its common git directory) in a dictionary of the preferences.
std::optional<bool> storedAnswer(const UserDefaults& preferences, const QString& key,
                                 const GitModule& gitModule) {
    const std::optional<QVariantMap> answers = preferences.dictionaryForKey(key);
    if (!answers)
        return std::nullopt;
    const QVariant stored = answers->value(gitModule.commonGitDir());
    if (stored.typeId() != QMetaType::Bool)
        return std::nullopt;
    return stored.toBool();
}

void storeAnswer(UserDefaults& preferences, const QString& key, const GitModule& gitModule, bool yes) {
    QVariantMap answers = preferences.dictionaryForKey(key).value_or(QVariantMap());
    answers.insert(gitModule.commonGitDir(), yes);
    preferences.set(key, answers);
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

// Which subsection a setting's key has: none ("core.fsmonitor"), any ("filter.<driver>.clean"), or one
// named ("gpg.ssh.program").
enum class Subsection : uint8_t { none, any, named };

// One setting that names a program or command git would run.
struct ProgramSetting {
    const char* section;
    Subsection subsection;
    // The subsection for Subsection::named.
    const char* subsectionName;
    const char* name;
    Undo undo;
    const char* value;
    // Only a value that begins with "!" names a command ("submodule.<name>.update").
    bool onlyBang = false;
};

// Every setting that git's documentation (git-config, gitattributes, git-interpret-trailers, git 2.39)
// gives as naming a program or a command line, in lower case as git lists keys. Left out: hooks (the
// hooks folder is the folder's content either way; an unattended run turns them off), aliases (Tarn
// never runs one) and "uploadpack.packObjectsHook" (git reads it only outside a repository).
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
    std::vector<ConfigEntry> entries;
    std::vector<NamedProgram> named;
    std::vector<Override> overrides;
    // A key that names a program but cannot be given back to git as text (its bytes are not UTF-8).
    bool unguardable = false;
    // Why the repository's own settings could not be listed; empty when they were.
    QString failure;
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

// Stamps every file that listed entries came from, folder being where git listed them.
void stampOrigins(Reading& reading, QStringList& files, const QString& folder,
                  const std::vector<ConfigEntry>& entries) {
    const QDir workingTree(folder);
    for (const ConfigEntry& entry : entries) {
        if (!entry.origin.startsWith(QLatin1String("file:")))
            continue;
        const QString file = workingTree.absoluteFilePath(entry.origin.mid(5));
        if (!files.contains(file)) {
            files.push_back(file);
            reading.stamps.push_back(stamp(file));
        }
    }
}

bool isGitDirectory(const QDir& folder) {
    return QFileInfo(folder.filePath(QStringLiteral("HEAD"))).isFile() &&
           QFileInfo(folder.filePath(QStringLiteral("config"))).isFile();
}

// git's status enters every checked-out submodule and runs git there with the same environment, where
// the submodule's own configuration applies as well: its own entries join the repository's, so that
// the overrides cover them too. Submodules keep their git directories under "modules" of the
// repository's (nested ones under their own "modules"), in folders named as the submodules are, which may
// hold "/"; git reads a git directory's settings when it is run there.
void readSubmodules(Reading& reading, QStringList& files, const QString& modules, const Lister& lister,
                    int depth) {
    if (depth >= submoduleDepth)
        return;
    if (!files.contains(modules)) {
        files.push_back(modules);
        reading.stamps.push_back(stamp(modules));
    }
    const QDir folder(modules);
    for (const QString& name : folder.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks)) {
        const QString path = folder.filePath(name);
        if (!isGitDirectory(QDir(path))) {
            readSubmodules(reading, files, path, lister, depth + 1);
            continue;
        }
        const std::expected<QByteArray, ListingFailure> listed = lister(path);
        if (!listed) {
            TARN_LOG_WARNING("Cannot list the git configuration of the submodule in {}: {}", path,
                             listed.error().reason);
            // git runs there too when it looks into the submodule: what it would run there is unknown.
            if (!listed.error().refusedByGit && reading.failure.isEmpty())
                reading.failure = listed.error().reason;
            continue;
        }
        std::vector<ConfigEntry> own;
        for (ConfigEntry& entry : parseListing(*listed)) {
            if (isOwnScope(entry.scope))
                own.push_back(std::move(entry));
        }
        stampOrigins(reading, files, path, own);
        reading.entries.insert(reading.entries.end(), own.begin(), own.end());
        readSubmodules(reading, files, QDir(path).filePath(QStringLiteral("modules")), lister, depth + 1);
    }
}

std::shared_ptr<const Reading> read(const GitModule& gitModule, const Lister& lister) {
    auto reading = std::make_shared<Reading>();
    QStringList files{QDir(gitModule.commonGitDir()).filePath(QStringLiteral("config")),
                      QDir(gitModule.commonGitDir()).filePath(QStringLiteral("config.worktree"))};
    if (gitModule.worktreeGitDir())
        files.push_back(QDir(*gitModule.worktreeGitDir()).filePath(QStringLiteral("config.worktree")));
    // Stamped before reading, so that a change while git reads is seen next time.
    for (const QString& file : files)
        reading->stamps.push_back(stamp(file));

    // Listing the settings runs none of the programs they name.
    const std::expected<QByteArray, ListingFailure> listed = lister(gitModule.path());
    if (!listed) {
        TARN_LOG_WARNING("Cannot list the git configuration of {}: {}", gitModule.path(),
                         listed.error().reason);
        if (!listed.error().refusedByGit)
            reading->failure = listed.error().reason;
        return reading;
    }
    // What the listing run was given itself (the "command" scope: a guard already on it) is neither the
    // user's nor the repository's.
    for (ConfigEntry& entry : parseListing(*listed)) {
        if (entry.scope != QLatin1String("command"))
            reading->entries.push_back(std::move(entry));
    }
    stampOrigins(*reading, files, gitModule.path(), reading->entries);
    readSubmodules(*reading, files, QDir(gitModule.commonGitDir()).filePath(QStringLiteral("modules")),
                   lister, 0);
    reading->named = namedPrograms(reading->entries);
    reading->overrides = overrides(reading->entries);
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
    std::lock_guard lock(readingsLock);
    readings()[gitModule.path()] = fresh;
    return fresh;
}

} // namespace

std::vector<ConfigEntry> parseListing(const QByteArray& listing) {
    std::vector<ConfigEntry> entries;
    const QList<QByteArray> pieces = listing.split('\0');
    // Each entry is scope, origin, then key and value joined by a line feed; the last piece is empty.
    for (qsizetype index = 0; index + 2 < pieces.size(); index += 3) {
        const QByteArray& pair = pieces[index + 2];
        const qsizetype feed = pair.indexOf('\n');
        const QByteArray key = feed < 0 ? pair : pair.left(feed);
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QString keyText = decoder.decode(key);
        ConfigEntry entry{QString::fromUtf8(pieces[index]), QString::fromUtf8(pieces[index + 1]),
                          std::move(keyText), feed < 0 ? QString() : QString::fromUtf8(pair.mid(feed + 1)),
                          !decoder.hasError()};
        entries.push_back(std::move(entry));
    }
    return entries;
}

QStringList programSettingNames() {
    QStringList names;
    for (const ProgramSetting& setting : programSettings) {
        QString subsection;
        if (setting.subsection == Subsection::any)
            subsection = setting.section == std::string_view("credential") ? QStringLiteral(".<url>")
                         : setting.section == std::string_view("remote")   ? QStringLiteral(".<name>")
                                                                           : QStringLiteral(".<driver>");
        else if (setting.subsection == Subsection::named)
            subsection = QStringLiteral(".") + QString::fromLatin1(setting.subsectionName);
        names.push_back(QString::fromLatin1(setting.section) + subsection + QStringLiteral(".") +
                        QString::fromLatin1(setting.name));
    }
    names.push_back(QStringLiteral("pager.<cmd>"));
    return names;
}

std::vector<NamedProgram> namedPrograms(const std::vector<ConfigEntry>& entries) {
    std::vector<NamedProgram> named;
    for (const ConfigEntry& entry : entries) {
        if (isOwnScope(entry.scope) && rule(entry.key, entry.value).undo != Undo::none)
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
    const std::optional<bool> stored = storedAnswer(preferences, answersKey, gitModule);
    if (!stored)
        return std::nullopt;
    return *stored ? Answer::trusted : Answer::notTrusted;
}

void setAnswer(UserDefaults& preferences, const GitModule& gitModule, Answer answer) {
    storeAnswer(preferences, answersKey, gitModule, answer == Answer::trusted);
    TARN_LOG_INFO("The configuration of {} is {}", gitModule.commonGitDir(),
                  answer == Answer::trusted ? "trusted" : "not trusted");
}

// The shared commands that the user trusted in the module's repository, each named by commandKey; none for
// no answer (or one kept as a single hash for the whole file, before trust was given per command).
QStringList trustedSharedCommands(const UserDefaults& preferences, const GitModule& gitModule) {
    const std::optional<QVariantMap> answers = preferences.dictionaryForKey(sharedCommandsKey);
    if (!answers)
        return {};
    const QVariant stored = answers->value(gitModule.commonGitDir());
    if (stored.typeId() != QMetaType::QVariantList && stored.typeId() != QMetaType::QStringList)
        return {};
    return stored.toStringList();
}

// One command as it stands in one content of the shared file.
QString commandKey(const QByteArray& fileHash, const QString& commandName) {
    return QString::fromLatin1(
        QCryptographicHash::hash(fileHash + '\n' + commandName.toUtf8(), QCryptographicHash::Sha256).toHex());
}

bool sharedCommandTrusted(const UserDefaults& preferences, const GitModule& gitModule,
                          const QByteArray& fileHash, const QString& commandName) {
    return !fileHash.isEmpty() &&
           trustedSharedCommands(preferences, gitModule).contains(commandKey(fileHash, commandName));
}

bool sharedCommandsTrusted(const UserDefaults& preferences, const GitModule& gitModule) {
    return !trustedSharedCommands(preferences, gitModule).isEmpty();
}

void trustSharedCommand(UserDefaults& preferences, const GitModule& gitModule, const QByteArray& fileHash,
                        const QString& commandName) {
    if (fileHash.isEmpty())
        return;
    QStringList trusted = trustedSharedCommands(preferences, gitModule);
    const QString key = commandKey(fileHash, commandName);
    if (!trusted.contains(key))
        trusted.push_back(key);
    QVariantMap answers = preferences.dictionaryForKey(sharedCommandsKey).value_or(QVariantMap());
    answers.insert(gitModule.commonGitDir(), trusted);
    preferences.set(sharedCommandsKey, answers);
    TARN_LOG_INFO("The shared custom command '{}' of {} is trusted", commandName, gitModule.commonGitDir());
}

QStringList listingArguments() {
    return {QStringLiteral("config"), QStringLiteral("--list"), QStringLiteral("--show-scope"),
            QStringLiteral("--show-origin"), QStringLiteral("-z")};
}

std::vector<NamedProgram> namedPrograms(const GitModule& gitModule, const Lister& lister) {
    return current(gitModule, lister)->named;
}

std::optional<QString> listingFailure(const GitModule& gitModule, const Lister& lister) {
    const std::shared_ptr<const Reading> reading = current(gitModule, lister);
    return reading->failure.isEmpty() ? std::nullopt : std::optional<QString>(reading->failure);
}

bool needsAnswer(const UserDefaults& preferences, const GitModule& gitModule, const Lister& lister) {
    return !answer(preferences, gitModule) && !namedPrograms(gitModule, lister).empty();
}

QList<std::pair<QString, QString>> guardEnvironment(const UserDefaults& preferences,
                                                    const GitModule& gitModule, const Lister& lister) {
    if (answer(preferences, gitModule) == Answer::trusted)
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
    QList<std::pair<QString, QString>> entries =
        environment(reading->overrides, counted && firstIndex > 0 ? firstIndex : 0);
    if (reading->unguardable) {
        // A key that cannot be named back to git cannot be undone: one entry more than git is given makes
        // every run fail ("missing config key") rather than let it run that program.
        entries.back().second = QString::number(entries.back().second.toInt() + 1);
    }
    return entries;
}

QList<std::pair<QString, QString>> unattendedEnvironment(const UserDefaults& preferences,
                                                         const GitModule& gitModule) {
    if (answer(preferences, gitModule) == Answer::trusted)
        return {};
    // A folder that cannot exist: git finds no hook in it.
    const QString noHooks = QStringLiteral("'core.hookspath'='/dev/null'");
    const QString given = qEnvironmentVariable("GIT_CONFIG_PARAMETERS");
    return {{QStringLiteral("GIT_CONFIG_PARAMETERS"),
             given.isEmpty() ? noHooks : given + QLatin1Char(' ') + noHooks}};
}

} // namespace RepositoryConfigTrust
