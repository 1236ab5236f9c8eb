/*
 * Builds error values and turns them into text. Each factory starts from the private constructor,
 * which leaves the payload empty, and fills in what its kind carries; description() later picks
 * the text by kind. Several kinds share one field: message_, path_, error_ and the two streams
 * mean different things from kind to kind, so kind() has to be checked before an accessor is
 * trusted to hold something.
 */
#include "Models/ResultError.h"

QString combinedOutput(const QString& stdOut, const QString& stdErr) {
    // Nothing is trimmed: "a" and "b" give "a\nb", but "a\n" and "b" give "a\n\nb", with an empty
    // line between.
    if (!stdOut.isEmpty() && !stdErr.isEmpty())
        return stdOut + QLatin1Char('\n') + stdErr;
    return stdOut.isEmpty() ? stdErr : stdOut;
}

ResultError ResultError::btError(QString message) {
    ResultError error(Kind::btError);
    error.message_ = std::move(message);
    return error;
}

ResultError ResultError::gitWorkingDirectoryNotExists(QString directory) {
    ResultError error(Kind::gitWorkingDirectoryNotExists);
    // The same field holds the program path of launchPathIsNotExecutable, so directory() and
    // path() return the same text for either kind.
    error.path_ = std::move(directory);
    return error;
}

ResultError ResultError::gitUnknownError(QString stdOut, QString stdErr) {
    ResultError error(Kind::gitUnknownError);
    error.stdOut_ = std::move(stdOut);
    error.stdErr_ = std::move(stdErr);
    return error;
}

ResultError ResultError::gitCallbackUnknownError(QString fullOutput) {
    ResultError error(Kind::gitCallbackUnknownError);
    // Kept as the message, not as standard output: fullOutput() returns it, while stdOut() and
    // stdErr() stay empty for this kind.
    error.message_ = std::move(fullOutput);
    return error;
}

ResultError ResultError::tagMismatch(QString stdOut, QString stdErr,
                                     std::shared_ptr<const GitModule> gitModule, Remote remote) {
    // The module and the remote are there for code that handles the error; description() shows
    // only the two streams.
    ResultError error(Kind::tagMismatch);
    error.stdOut_ = std::move(stdOut);
    error.stdErr_ = std::move(stdErr);
    error.gitModule_ = std::move(gitModule);
    error.remote_ = std::move(remote);
    return error;
}

ResultError ResultError::lfsFileIsLocked(QString stdOut, QString stdErr,
                                         std::shared_ptr<const GitModule> gitModule, QStringList paths) {
    ResultError error(Kind::lfsFileIsLocked);
    error.stdOut_ = std::move(stdOut);
    error.stdErr_ = std::move(stdErr);
    error.gitModule_ = std::move(gitModule);
    error.paths_ = std::move(paths);
    return error;
}

ResultError ResultError::gitCommitFailed(std::shared_ptr<const GitModule> gitModule, QString message,
                                         bool amend, bool commitAndPush, QString errorText) {
    // description() gives a fixed text for this kind, so the reason for the failure is reached
    // only through error(). The two flags are neighbouring bools, and a call that swaps them still
    // compiles.
    ResultError error(Kind::gitCommitFailed);
    error.gitModule_ = std::move(gitModule);
    error.message_ = std::move(message);
    error.amend_ = amend;
    error.commitAndPush_ = commitAndPush;
    error.error_ = std::move(errorText);
    return error;
}

ResultError ResultError::checkoutLocalChangesWouldBeOverwritten(QString stdErr) {
    ResultError error(Kind::checkoutLocalChangesWouldBeOverwritten);
    error.stdErr_ = std::move(stdErr);
    return error;
}

ResultError ResultError::mergeLocalChangesWouldBeOverwritten(QString stdErr) {
    ResultError error(Kind::mergeLocalChangesWouldBeOverwritten);
    error.stdErr_ = std::move(stdErr);
    return error;
}

ResultError ResultError::launchPathIsNotExecutable(QString path) {
    ResultError error(Kind::launchPathIsNotExecutable);
    error.path_ = std::move(path);
    return error;
}

ResultError ResultError::connectionError(std::shared_ptr<const ConnectionError> connection) {
    ResultError error(Kind::connectionError);
    // The pointer may be null; description() then gives an empty text.
    error.connection_ = std::move(connection);
    return error;
}

ResultError ResultError::parseError(QString message) {
    ResultError error(Kind::parseError);
    error.message_ = std::move(message);
    return error;
}

ResultError ResultError::changesAreTooLarge(int64_t fileSize) {
    ResultError error(Kind::changesAreTooLarge);
    // The size is only for callers of fileSize(); the text shown does not name it.
    error.fileSize_ = fileSize;
    return error;
}

ResultError ResultError::repositoryIsLocked(QString errorText) {
    ResultError error(Kind::repositoryIsLocked);
    // Stored in error_, which description() shows unchanged for this kind and for
    // patchDoesNotApply; message() stays empty.
    error.error_ = std::move(errorText);
    return error;
}

ResultError ResultError::patchDoesNotApply(QString errorText) {
    ResultError error(Kind::patchDoesNotApply);
    error.error_ = std::move(errorText);
    return error;
}

ResultError ResultError::generic(QString message) {
    ResultError error(Kind::generic);
    error.message_ = std::move(message);
    return error;
}

ResultError ResultError::bug(QString message) {
    ResultError error(Kind::bug);
    error.message_ = std::move(message);
    return error;
}

ResultError ResultError::exception(std::exception_ptr caught) {
    ResultError error(Kind::exception);
    error.exception_ = caught;
    // An exception_ptr gives no direct access to its object, so it is thrown again and caught
    // right here to read its text. A null pointer must not be rethrown; it leaves the message
    // empty, and description() gives "Unhandled error ''".
    try {
        if (caught)
            std::rethrow_exception(caught);
    } catch (const std::exception& thrown) {
        error.message_ = QString::fromUtf8(thrown.what());
    } catch (...) {
        // A thrown value that does not derive from std::exception has no what() to ask; the
        // pointer kept above still holds it.
        error.message_ = QStringLiteral("unknown exception");
    }
    return error;
}

ResultError ResultError::exception(const std::exception& thrown) {
    ResultError error(Kind::exception);
    // Only the text is copied, so the error may outlive the exception passed in;
    // exceptionPointer() stays null, unlike with the overload above.
    error.message_ = QString::fromUtf8(thrown.what());
    return error;
}

ResultError ResultError::exception(QString representation) {
    ResultError error(Kind::exception);
    error.message_ = std::move(representation);
    return error;
}

// This factory and those after it carry nothing but the kind, and description() has a fixed text
// for each.
ResultError ResultError::gitDecodeError() {
    return ResultError(Kind::gitDecodeError);
}
ResultError ResultError::gitAgreeingToXCodeLicenseRequired() {
    return ResultError(Kind::gitAgreeingToXCodeLicenseRequired);
}
ResultError ResultError::notFound() {
    return ResultError(Kind::notFound);
}
ResultError ResultError::canceled() {
    return ResultError(Kind::canceled);
}
ResultError ResultError::unsupported() {
    return ResultError(Kind::unsupported);
}
ResultError ResultError::unknown() {
    return ResultError(Kind::unknown);
}

QString ResultError::description() const {
    // The switch names each kind and has no default, so that a compiler with switch warnings can
    // point out a new kind that has no text yet.
    switch (kind_) {
    case Kind::btError:
        return QStringLiteral("[bt] ") + message_;
    case Kind::gitWorkingDirectoryNotExists:
        return QStringLiteral("Working directory does not exists: '") + path_ + QLatin1Char('\'');
    case Kind::gitUnknownError:
    case Kind::tagMismatch:
    case Kind::lfsFileIsLocked:
        // For these kinds git's own output is the message, and it is empty when both streams are.
        return combinedOutput(stdOut_, stdErr_);
    case Kind::gitCallbackUnknownError:
        return message_;
    case Kind::gitCommitFailed:
        return QStringLiteral("[internal] git commit failed");
    case Kind::checkoutLocalChangesWouldBeOverwritten:
    case Kind::mergeLocalChangesWouldBeOverwritten:
        return stdErr_;
    case Kind::launchPathIsNotExecutable:
        return QStringLiteral("Launch path is not executable: '") + path_ + QLatin1Char('\'');
    case Kind::connectionError:
        // The one text that is not held in the error itself: it is asked of the shared
        // ConnectionError on each call.
        return connection_ ? connection_->errorString() : QString();
    case Kind::parseError:
    case Kind::generic:
        return message_;
    case Kind::changesAreTooLarge:
        return QStringLiteral("Changes are too large");
    case Kind::repositoryIsLocked:
    case Kind::patchDoesNotApply:
        return error_;
    case Kind::bug:
        return QStringLiteral("[Internal bug] ") + message_;
    case Kind::exception:
        return QStringLiteral("Unhandled error '") + message_ + QLatin1Char('\'');
    case Kind::gitDecodeError:
        return QStringLiteral("Cannot decode git output");
    case Kind::gitAgreeingToXCodeLicenseRequired:
        return QStringLiteral("Xcode license agreement required");
    case Kind::notFound:
        return QStringLiteral("[internal] Not found");
    case Kind::canceled:
        return QStringLiteral("[internal] Job is canceled");
    case Kind::unsupported:
        return QStringLiteral("[internal] Unsupported");
    case Kind::unknown:
        return QStringLiteral("Unknown error");
    }
    // Reached only for a value outside the named kinds, which the enum's underlying type could
    // hold; without it the function could end without returning a value.
    return QStringLiteral("Unknown error");
}
