/*
 * Turns the "gitflow" sections of a parsed configuration into one settings value and,
 * independently of that, looks for Git LFS in the repository's pre-push hook. Reading the settings
 * walks all sections once for each setting and succeeds only when every one of them is found.
 */
#include "Models/GitFlowSettings.h"

#include <optional>

#include <QDir>
#include <QFile>

#include "Extensions/Foundation/FileManagerExtensions.h"
#include "Models/GitConfig.h"
#include "Models/GitModule.h"

namespace {

// The last value of name in a "gitflow" section whose subsection is subSection: git takes the last one.
std::optional<QString> gitFlowValue(const GitConfig& gitConfig, const QString& subSection,
                                    const QString& name) {
    std::optional<QString> found;
    for (const auto& section : gitConfig.sections()) {
        // The section name matches in any case but the subsection exactly: [GitFlow "prefix"] is
        // taken, [gitflow "Prefix"] is not.
        if (!GitConfig::isName(section.name, QLatin1String("gitflow")) || section.subSection != subSection)
            continue;
        for (const auto& variable : section.variables) {
            // There is no early exit, since a later match must replace an earlier one, in this
            // section or a following one.
            if (variable.name.compare(name, Qt::CaseInsensitive) == 0)
                found = variable.value;
        }
    }
    return found;
}

} // namespace

GitResult<GitFlowSettings> GitFlowSettings::read(const GitConfig& gitConfig) {
    const auto master = gitFlowValue(gitConfig, QStringLiteral("branch"), QStringLiteral("master"));
    const auto develop = gitFlowValue(gitConfig, QStringLiteral("branch"), QStringLiteral("develop"));
    const auto feature = gitFlowValue(gitConfig, QStringLiteral("prefix"), QStringLiteral("feature"));
    const auto release = gitFlowValue(gitConfig, QStringLiteral("prefix"), QStringLiteral("release"));
    const auto hotfix = gitFlowValue(gitConfig, QStringLiteral("prefix"), QStringLiteral("hotfix"));
    const auto versionTag = gitFlowValue(gitConfig, QStringLiteral("prefix"), QStringLiteral("versiontag"));
    // Only presence counts. A prefix set to an empty text passes and stays empty in the result.
    if (!master || !develop || !feature || !release || !hotfix || !versionTag)
        return gitFailure(ResultError::parseError(QStringLiteral("gitflow is not properly installed")));
    // The values are matched to the fields by position. All are QString, so a changed order here
    // or in the struct would still compile and mix them up.
    return GitFlowSettings{*master, *develop, *feature, *release, *hotfix, *versionTag};
}

bool isGitLfsHookInstalled(const GitModule& gitModule) {
    const auto hook = FileManager::readRegularFile(
        QDir(gitModule.commonGitDir()).filePath(QStringLiteral("hooks/pre-push")));
    // The text may stand anywhere in the file, so a hook that also does other work counts.
    return hook && hook->contains("git lfs pre-push");
}
