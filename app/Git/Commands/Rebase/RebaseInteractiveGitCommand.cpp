/*
 * Builds the command line in arguments, runs it, and sorts git's failures into real errors and
 * stops that the user is expected to resolve. The shorter execute overloads fill in the installed
 * helper and an empty environment, then end in the last one, which alone runs git.
 */
#include "Git/Commands/Rebase/RebaseInteractiveGitCommand.h"

#include "Git/Commands/Rebase/RebaseEditorConfig.h"
#include "Git/GitEnvironment.h"
#include "Git/GitRequestFactory.h"

QStringList RebaseInteractiveGitCommand::arguments(const GitPoint* destination,
                                                   const std::optional<QString>& gpgKey,
                                                   const QString& instructionPrefix,
                                                   const QString& editorPath, const QString& gpgScriptPath) {
    QStringList arguments;
    if (gpgKey)
        arguments << QStringLiteral("-c") << "gpg.program=" + gpgScriptPath;
    // With "^" as the comment character, a message line that begins with "#" is ordinary text.
    // ContinueRebaseGitCommand passes the same value when the rebase goes on, so the two must
    // change together.
    arguments << QStringLiteral("-c") << QStringLiteral("core.commentChar=^");
    // GetRebaseTodoListCommand takes the 40 characters after its token separator as the id, so for
    // its rows the prefix has to end with that separator.
    arguments << QStringLiteral("-c") << "rebase.instructionFormat=" + instructionPrefix + "%H";
    // The reader of the list goes by the first letter alone; written out, "exec" and "edit" would
    // both begin with "e".
    arguments << QStringLiteral("-c") << QStringLiteral("rebase.abbreviateCommands=true");
    arguments << rebaseMessageCleanupArguments() << rebaseEditorArguments(editorPath);
    // The "-c" settings above are options of git itself and must stand before the subcommand.
    // "--autosquash" moves "fixup!" and "squash!" commits to their targets, and "--update-refs"
    // adds the "u" lines for branches inside the range.
    arguments << QStringLiteral("rebase") << QStringLiteral("-i") << QStringLiteral("--autosquash")
              << QStringLiteral("--update-refs");
    arguments << (destination ? destination->objectName() : QStringLiteral("--root"));
    if (gpgKey)
        arguments << "--gpg-sign=" + *gpgKey;
    return arguments;
}

GitResult<> RebaseInteractiveGitCommand::execute(const GitModule& gitModule, const GitPoint* destination,
                                                 const std::optional<QString>& gpgKey,
                                                 const QString& instructionPrefix) {
    return execute(gitModule, destination, gpgKey, instructionPrefix, bundledRebaseHelperPath());
}

GitResult<> RebaseInteractiveGitCommand::execute(const GitModule& gitModule, const GitPoint* destination,
                                                 const std::optional<QString>& gpgKey,
                                                 const QString& instructionPrefix,
                                                 const QString& editorPath) {
    return execute(gitModule, destination, gpgKey, instructionPrefix, editorPath, {});
}

GitResult<> RebaseInteractiveGitCommand::execute(const GitModule& gitModule, const GitPoint* destination,
                                                 const std::optional<QString>& gpgKey,
                                                 const QString& instructionPrefix, const QString& editorPath,
                                                 const EnvPairs& environment) {
    GitRequestOptions options;
    if (!environment.isEmpty())
        options.env = environment;
    const GitRequest request = gitRequest(
        gitModule, arguments(destination, gpgKey, instructionPrefix, editorPath, bundledGpgScriptPath()),
        options);
    const GitResponse response = request.execute(false);
    if (response)
        return {};
    const GitResponseError& error = response.error();
    // git also exits with a failure when it stops at a conflict, so these cases are told apart by
    // the English wording in its error output. Any other failure is handed to the caller.
    if (error.is(GitResponseError::Kind::unknownError) &&
        (error.stdErr().contains(QStringLiteral("nothing to do")) ||
         error.stdErr().contains(QStringLiteral("error: Failed to merge in the changes.")) ||
         error.stdErr().contains(
             QStringLiteral("Resolve all conflicts manually, mark them as resolved with"))))
        return {};
    return error.toResult();
}
