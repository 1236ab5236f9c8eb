#pragma once

// Why a child-process run failed, before it becomes the ResultError that callers pass on. ProcessError is
// what the library-spawner runs and the custom-command shell runs report; GitResponseError is what every
// operation of GitRequest reports. Both are values with a kind and the fields that kind carries.
//
// A child ended by a signal is never a success: the library reports it as a failure (btError with the
// signal's name), and a child killed through the job's cancel action is canceled.

#include <cstdint>
#include <optional>

#include <QString>
#include <QStringList>

#include "Models/GitResult.h"
#include "Models/ResultError.h"

class ProcessError {
public:
    enum class Kind : uint8_t {
        btError,
        generic,
        launchPathIsNotExecutable,
        workingDirectoryNotExists,
        unknownError,
        decodeError,
        // Killed through the cancel action of its job (the library's canceled result).
        canceled,
    };

    static ProcessError btError(QString message);
    static ProcessError generic(QString message);
    static ProcessError launchPathIsNotExecutable(QString path);
    static ProcessError workingDirectoryNotExists(QString directory);
    static ProcessError unknownError(int32_t status, QString stdOut, QString stdErr);
    static ProcessError decodeError();
    // leftBehindLocks: the lock files that git, ended by force, had no time to remove.
    static ProcessError canceled(QStringList leftBehindLocks = {});

    Kind kind() const { return kind_; }
    bool is(Kind kind) const { return kind_ == kind; }
    // btError, generic.
    const QString& message() const { return text_; }
    // launchPathIsNotExecutable.
    const QString& path() const { return text_; }
    // workingDirectoryNotExists.
    const QString& directory() const { return text_; }
    // unknownError.
    int32_t status() const { return status_; }
    const QString& stdOut() const { return stdOut_; }
    const QString& stdErr() const { return stdErr_; }
    // canceled.
    const QStringList& leftBehindLocks() const { return leftBehindLocks_; }

    ResultError toResultError() const;

private:
    explicit ProcessError(Kind kind)
        : kind_(kind) {}

    Kind kind_;
    int32_t status_ = 0;
    QString text_;
    QString stdOut_;
    QString stdErr_;
    QStringList leftBehindLocks_;
};

class GitResponseError {
public:
    enum class Kind : uint8_t {
        errorExitCode,
        processError,
        workingDirectoryNotExists,
        unknownError,
        btError,
        decodeError,
        agreeingToXCodeLicenseRequired,
    };

    static GitResponseError errorExitCode(int32_t status);
    static GitResponseError processError(ProcessError error);
    static GitResponseError workingDirectoryNotExists(QString directory);
    static GitResponseError unknownError(int32_t status, QString stdOut, QString stdErr);
    static GitResponseError btError(QString message);
    static GitResponseError decodeError();
    static GitResponseError agreeingToXCodeLicenseRequired();

    Kind kind() const { return kind_; }
    bool is(Kind kind) const { return kind_ == kind; }
    // Whether the run ended because its job was canceled.
    bool isCanceled() const;

    // errorExitCode, unknownError.
    int32_t status() const { return status_; }
    // processError.
    const ProcessError& process() const { return process_; }
    // workingDirectoryNotExists.
    const QString& directory() const { return text_; }
    // btError.
    const QString& message() const { return text_; }
    // unknownError.
    const QString& stdOut() const { return stdOut_; }
    const QString& stdErr() const { return stdErr_; }

    ResultError toResultError() const;
    // The failure that callers return.
    template <typename Value = void> GitResult<Value> toResult() const { return gitFailure(toResultError()); }

private:
    explicit GitResponseError(Kind kind)
        : kind_(kind)
        , process_(ProcessError::generic(QString())) {}

    Kind kind_;
    int32_t status_ = 0;
    QString text_;
    QString stdOut_;
    QString stdErr_;
    ProcessError process_;
};

// Whether git's standard error says that the index is locked by another git ("fatal: Unable to create
// '…/index.lock': File exists.").
bool isIndexLockedMessage(const QString& stdErr);

// repositoryIsLocked with git's standard error when it says that the index is locked; nothing otherwise.
std::optional<ResultError> lockedRepositoryError(const QString& stdErr);
