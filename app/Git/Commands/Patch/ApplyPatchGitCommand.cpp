#include "Git/Commands/Patch/ApplyPatchGitCommand.h"

#include "Git/Commands/GitStep.h"
#include "Git/GitEnvironment.h"
#include "Git/GitRequestFactory.h"

namespace {

GitResult<> run(const GitModule& gitModule, const QStringList& arguments,
                const std::optional<QByteArray>& stdIn, JobMonitor& monitor) {
    const GitRequest request = gitRequest(gitModule, arguments, {.stdIn = stdIn});
    const GitResponse response = request.execute(false, &monitor);
    if (response) {
        monitor.setSucceeded(QStringLiteral("Applied"));
        return {};
    }
    monitor.setFailed(QStringLiteral("Cannot apply patch"));
    return response.error().toResult();
}

GitResult<> apply(const GitModule& gitModule, const std::optional<QString>& patchPath,
                  const std::optional<QByteArray>& patchData, const std::optional<QString>& gpgKey,
                  JobMonitor& monitor) {
    QStringList arguments;
    if (gpgKey)
        arguments << QStringLiteral("-c") << "gpg.program=" + bundledGpgScriptPath();
    arguments << QStringLiteral("am") << QStringLiteral("--3way");
    if (gpgKey)
        arguments << "--gpg-sign=" + *gpgKey;
    // After "--" a file named like an option ("-n.patch") is still the patch file.
    if (patchPath)
        arguments << QStringLiteral("--") << *patchPath;
    return run(gitModule, arguments, patchData, monitor);
}

} // namespace

GitResult<> ApplyPatchGitCommand::execute(const GitModule& gitModule, const QString& patchPath,
                                          const std::optional<QString>& gpgKey, JobMonitor& monitor) {
    return apply(gitModule, patchPath, std::nullopt, gpgKey, monitor);
}

GitResult<> ApplyPatchGitCommand::execute(const GitModule& gitModule, const QByteArray& patchData,
                                          const std::optional<QString>& gpgKey, JobMonitor& monitor) {
    return apply(gitModule, std::nullopt, patchData, gpgKey, monitor);
}

GitResult<> ApplyPatchGitCommand::applyToWorkingTree(const GitModule& gitModule, const QString& patchPath,
                                                     JobMonitor& monitor) {
    return run(gitModule,
               {QStringLiteral("apply"), QStringLiteral("--3way"), QStringLiteral("--"), patchPath},
               std::nullopt, monitor);
}

GitResult<> ApplyPatchGitCommand::applyDataToWorkingTree(const GitModule& gitModule,
                                                         const QByteArray& patchData, JobMonitor& monitor) {
    return runGitStep(gitModule, {QStringLiteral("apply"), QStringLiteral("--3way")}, &monitor,
                      {.stdIn = patchData});
}
