#pragma once

// The one error type of the application: every failing git run, library call or job ends in a
// ResultError, and the sheets and the error window show its description(). A value, copied freely and
// passed between threads; it is never thrown.
//
// One case (Kind) with the payload fields that case carries; a field that a case does not carry is empty.
// The standard streams of git are stdOut and stdErr here (stdout and stderr are macros of the C library).

#include <cstdint>
#include <exception>
#include <memory>
#include <optional>

#include <QString>
#include <QStringList>

#include "Models/ConnectionError.h"
#include "Models/Remote.h"

// Only held by pointer here; GitModule itself reports failures as ResultError values.
class GitModule;

// Standard output, a line feed and standard error; only the one that is not empty; or nothing.
QString combinedOutput(const QString& stdOut, const QString& stdErr);

class ResultError {
public:
    enum class Kind : uint8_t {
        btError,
        gitWorkingDirectoryNotExists,
        gitUnknownError,
        gitCallbackUnknownError,
        tagMismatch,
        lfsFileIsLocked,
        gitCommitFailed,
        checkoutLocalChangesWouldBeOverwritten,
        mergeLocalChangesWouldBeOverwritten,
        launchPathIsNotExecutable,
        connectionError,
        parseError,
        changesAreTooLarge,
        repositoryIsLocked,
        patchDoesNotApply,
        generic,
        bug,
        exception,
        gitDecodeError,
        gitAgreeingToXCodeLicenseRequired,
        notFound,
        canceled,
        unsupported,
        unknown,
    };

    static ResultError btError(QString message);
    static ResultError gitWorkingDirectoryNotExists(QString directory);
    static ResultError gitUnknownError(QString stdOut, QString stdErr);
    static ResultError gitCallbackUnknownError(QString fullOutput);
    static ResultError tagMismatch(QString stdOut, QString stdErr, std::shared_ptr<const GitModule> gitModule,
                                   Remote remote);
    static ResultError lfsFileIsLocked(QString stdOut, QString stdErr,
                                       std::shared_ptr<const GitModule> gitModule, QStringList paths);
    static ResultError gitCommitFailed(std::shared_ptr<const GitModule> gitModule, QString message,
                                       bool amend, bool commitAndPush, QString error);
    static ResultError checkoutLocalChangesWouldBeOverwritten(QString stdErr);
    static ResultError mergeLocalChangesWouldBeOverwritten(QString stdErr);
    static ResultError launchPathIsNotExecutable(QString path);
    static ResultError connectionError(std::shared_ptr<const ConnectionError> error);
    static ResultError parseError(QString message);
    static ResultError changesAreTooLarge(int64_t fileSize);
    static ResultError repositoryIsLocked(QString error);
    static ResultError patchDoesNotApply(QString error);
    static ResultError generic(QString message);
    static ResultError bug(QString message);
    // An error of another kind: a caught exception, or the text of a foreign error value.
    static ResultError exception(std::exception_ptr error);
    static ResultError exception(const std::exception& error);
    static ResultError exception(QString representation);
    static ResultError gitDecodeError();
    static ResultError gitAgreeingToXCodeLicenseRequired();
    static ResultError notFound();
    static ResultError canceled();
    static ResultError unsupported();
    static ResultError unknown();

    Kind kind() const { return kind_; }
    bool is(Kind kind) const { return kind_ == kind; }

    // The text shown to the user.
    QString description() const;

    // btError, gitCommitFailed, parseError, generic, bug.
    const QString& message() const { return message_; }
    // gitWorkingDirectoryNotExists.
    const QString& directory() const { return path_; }
    // gitUnknownError, tagMismatch, lfsFileIsLocked.
    const QString& stdOut() const { return stdOut_; }
    // gitUnknownError, tagMismatch, lfsFileIsLocked, checkoutLocalChangesWouldBeOverwritten,
    // mergeLocalChangesWouldBeOverwritten.
    const QString& stdErr() const { return stdErr_; }
    // gitCallbackUnknownError.
    const QString& fullOutput() const { return message_; }
    // tagMismatch, lfsFileIsLocked, gitCommitFailed.
    const std::shared_ptr<const GitModule>& gitModule() const { return gitModule_; }
    // tagMismatch.
    const std::optional<Remote>& remote() const { return remote_; }
    // lfsFileIsLocked.
    const QStringList& paths() const { return paths_; }
    // gitCommitFailed.
    bool amend() const { return amend_; }
    bool commitAndPush() const { return commitAndPush_; }
    // gitCommitFailed, repositoryIsLocked, patchDoesNotApply.
    const QString& error() const { return error_; }
    // launchPathIsNotExecutable.
    const QString& path() const { return path_; }
    // connectionError.
    const std::shared_ptr<const ConnectionError>& connection() const { return connection_; }
    // changesAreTooLarge.
    int64_t fileSize() const { return fileSize_; }
    // exception: the error's text and, for a caught exception, the exception itself.
    const QString& exceptionText() const { return message_; }
    const std::exception_ptr& exceptionPointer() const { return exception_; }

private:
    explicit ResultError(Kind kind)
        : kind_(kind) {}

    Kind kind_;
    bool amend_ = false;
    bool commitAndPush_ = false;
    int64_t fileSize_ = 0;
    QString message_;
    QString path_;
    QString stdOut_;
    QString stdErr_;
    QString error_;
    QStringList paths_;
    std::shared_ptr<const GitModule> gitModule_;
    std::optional<Remote> remote_;
    std::shared_ptr<const ConnectionError> connection_;
    std::exception_ptr exception_;
};
