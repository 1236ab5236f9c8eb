#include "Git/Commands/WorkingDirectory/StagedSidesGitCommand.h"

#include <QStringList>

#include "Git/Commands/WorkingDirectory/WorkingDirectoryRevisionDiffTarget.h"
#include "Git/GitRequestFactory.h"
#include "Models/GitArguments.h"
#include "Models/RevisionErrors.h"

namespace StagedSidesGitCommand {

namespace {

GitResponse sides(const GitModule& gitModule, const ChangedFile& file, const QString& treeIsh) {
    // Without rename detection git compares no contents: a renamed file's two paths are a deletion and an
    // addition, each with its id.
    QStringList arguments{QStringLiteral("diff-index"),
                          QStringLiteral("--cached"),
                          QStringLiteral("--raw"),
                          QStringLiteral("--full-index"),
                          QStringLiteral("--no-renames"),
                          QStringLiteral("-z"),
                          treeIsh,
                          QStringLiteral("--"),
                          literalPathspec(file.path())};
    if (file.oldPath())
        arguments.push_back(literalPathspec(*file.oldPath()));
    return gitRequest(gitModule, arguments, {.fileNamesOutput = true}).execute(true);
}

} // namespace

std::optional<QString> execute(const GitModule& gitModule, const ChangedFile& file, bool againstHeadParent) {
    GitResponse response =
        sides(gitModule, file, againstHeadParent ? QStringLiteral("HEAD^") : QStringLiteral("HEAD"));
    if (!response && isBadRevision(response.error().toResultError()))
        response = sides(gitModule, file, WorkingDirectoryRevisionDiffTarget::emptyTreeSha);
    if (!response)
        return std::nullopt;
    return response->stdOut;
}

} // namespace StagedSidesGitCommand
