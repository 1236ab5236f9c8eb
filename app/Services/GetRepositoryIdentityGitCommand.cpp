/*
 * Finds the name and e-mail address for commits by parsing the repository's and the global
 * configuration files, and turns to git only when one of them has include sections. A file that is
 * missing or cannot be read becomes a null config, which the helpers treat as an empty one, so
 * execute needs no tests of its own. Name and address are settled separately, and both routes end
 * in the same RepositoryIdentity.
 */
#include "Services/GetRepositoryIdentityGitCommand.h"

#include <vector>

#include <QDir>
#include <QFileInfo>

#include "Git/Commands/Config/GetIdentityEntriesGitCommand.h"
#include "Git/GitConfigFile.h"
#include "Platform/Log.h"

namespace {

// A missing file is the common case and no failure worth a log line.
std::shared_ptr<const GitConfig> parsedOrNone(const QString& path) {
    if (!QFileInfo::exists(path))
        return nullptr;
    GitResult<std::shared_ptr<const GitConfig>> config = readGitConfig(path);
    // A file that exists but cannot be read or parsed ends as null too; the error is dropped here
    // and the file counts as having no entries.
    return config ? *config : nullptr;
}

} // namespace

QStringList GetRepositoryIdentityGitCommand::globalConfigPaths() {
    // Set but empty differs from unset: it means no global file at all. Testing only for an empty
    // value would wrongly bring back the two files under the home folder.
    if (qEnvironmentVariableIsSet("GIT_CONFIG_GLOBAL")) {
        const QString global = qEnvironmentVariable("GIT_CONFIG_GLOBAL");
        return global.isEmpty() ? QStringList() : QStringList{global};
    }
    const QString home = QDir::homePath();
    const QString xdg = qEnvironmentVariable("XDG_CONFIG_HOME");
    const QString xdgConfig =
        (xdg.isEmpty() ? home + QStringLiteral("/.config") : xdg) + QStringLiteral("/git/config");
    return {xdgConfig, home + QStringLiteral("/.gitconfig")};
}

GitResult<RepositoryIdentity> GetRepositoryIdentityGitCommand::execute(const GitModule& gitModule) {
    const std::shared_ptr<const GitConfig> repository =
        parsedOrNone(gitModule.commonGitDir() + QStringLiteral("/config"));
    std::vector<std::shared_ptr<const GitConfig>> globals;
    for (const QString& path : globalConfigPaths())
        globals.push_back(parsedOrNone(path));

    // This has to be settled before a value is taken from the files, since an included file could
    // override what was parsed here.
    bool includes = hasIncludeSections(repository.get());
    for (const auto& global : globals)
        includes = includes || hasIncludeSections(global.get());
    if (includes)
        return loadUserIdentityFromGit(gitModule);

    // Merged key by key, in the order of globalConfigPaths. If the first file gives a name and an
    // address and the second only a name, the result is the second name with the first address.
    UserIdentityValues globalValues;
    for (const auto& global : globals) {
        const UserIdentityValues values = userIdentity(global.get());
        if (values.name)
            globalValues.name = values.name;
        if (values.email)
            globalValues.email = values.email;
    }
    const UserIdentityValues local = userIdentity(repository.get());
    RepositoryIdentity identity;
    // The option follows its own value: a repository that sets only the name gives local for the
    // name and global for the address. When neither side has a value, the option is global and the
    // value absent.
    identity.nameOption = local.name ? GitConfigFileOption::local : GitConfigFileOption::global;
    identity.name = local.name ? local.name : globalValues.name;
    identity.emailOption = local.email ? GitConfigFileOption::local : GitConfigFileOption::global;
    identity.email = local.email ? local.email : globalValues.email;
    return identity;
}

RepositoryIdentity loadUserIdentityFromGit(const GitModule& gitModule) {
    RepositoryIdentity identity;
    const GitResult<QString> entries = GetIdentityEntriesGitCommand::execute(gitModule);
    if (!entries) {
        TARN_LOG_ERROR("read user identity:\n{}", entries.error().description());
        return identity;
    }
    const QLatin1String namePrefix("user.name ");
    const QLatin1String emailPrefix("user.email ");
    // A line holds the scope, a tab, the key, a space and the value, as in "local", tab,
    // "user.name A B". Cutting off the fixed prefix keeps spaces inside the value, here "A B". A
    // later line overwrites an earlier one, so the order of git's output decides which value wins.
    for (const QString& line : entries->split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const qsizetype tab = line.indexOf(QLatin1Char('\t'));
        if (tab < 0)
            continue;
        const QStringView scope = QStringView(line).left(tab);
        const QStringView entry = QStringView(line).mid(tab + 1);
        // Every scope other than local, such as system, is reported as global.
        const GitConfigFileOption option =
            scope == QLatin1String("local") ? GitConfigFileOption::local : GitConfigFileOption::global;
        if (entry.startsWith(namePrefix)) {
            identity.name = entry.mid(namePrefix.size()).toString();
            identity.nameOption = option;
        } else if (entry.startsWith(emailPrefix)) {
            identity.email = entry.mid(emailPrefix.size()).toString();
            identity.emailOption = option;
        }
    }
    return identity;
}

bool hasIncludeSections(const GitConfig* config) {
    if (!config)
        return false;
    for (const GitConfig::SectionView& section : config->sections()) {
        if (GitConfig::isName(section.name, QLatin1String("include")) ||
            GitConfig::isName(section.name, QLatin1String("includeIf")))
            return true;
    }
    return false;
}

// Each match overwrites the one before, also across several user sections. A key that never occurs
// stays nullopt, which is what lets execute fall back to the global value.
UserIdentityValues userIdentity(const GitConfig* config) {
    UserIdentityValues values;
    if (!config)
        return values;
    for (const GitConfig::SectionView& section : config->sections()) {
        // A section with a subsection ([user "work"]) holds other keys (user.work.name), which git never
        // puts on a commit.
        if (!GitConfig::isName(section.name, QLatin1String("user")) || !section.subSection.isEmpty())
            continue;
        for (const GitConfig::Variable& variable : section.variables) {
            if (GitConfig::isName(variable.name, QLatin1String("name")))
                values.name = variable.value;
            else if (GitConfig::isName(variable.name, QLatin1String("email")))
                values.email = variable.value;
        }
    }
    return values;
}
