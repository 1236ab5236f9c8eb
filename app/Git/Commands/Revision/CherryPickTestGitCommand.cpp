#include "Git/Commands/Revision/CherryPickTestGitCommand.h"

#include "Git/Commands/GitFeatureSupport.h"
#include "Git/GitRequestFactory.h"
#include "Platform/Log.h"

GitResult<CherryPickTestGitCommand::TestResult>
CherryPickTestGitCommand::execute(const GitModule& gitModule, const QList<Sha>& shas,
                                  std::optional<int> parentNumber) {
    if (shas.isEmpty())
        return TestResult::success;
    if (!GitFeatureSupport::mergeTreeTakesMergeBase())
        return TestResult::unknown;
    QString treeIsh = QStringLiteral("HEAD");
    for (qsizetype i = 0; i < shas.size(); ++i) {
        const QString id = shas[i].hexString();
        const int parent = i == 0 && parentNumber ? *parentNumber : 1;
        const GitRequest request =
            gitRequest(gitModule, {"merge-tree", "--write-tree",
                                   "--merge-base=" + id + '^' + QString::number(parent), treeIsh, id});
        const GitResponse response = request.executeBt(false);
        if (!response) {
            if (response.error().is(GitResponseError::Kind::unknownError) && response.error().status() == 1)
                return TestResult::conflict;
            TARN_LOG_WARNING("{}", response.error().toResultError().description());
            return TestResult::unknown;
        }
        treeIsh = response->stdOut.trimmed();
    }
    return TestResult::success;
}
