#pragma once

// A failure to reach or to authenticate with a remote, recognised in the output of a network git command.
// Shared, never changed after creation.

#include <memory>

#include <QString>

class ConnectionError {
public:
    enum class Kind {
        generic,
        // The error window offers help specific to the public GitHub service.
        gitHubConnectionError,
    };

    ConnectionError(QString errorString, Kind kind)
        : errorString_(std::move(errorString))
        , kind_(kind) {}

    // The host name that marks the public GitHub service in git's output.
    static QString gitHubHost() { return QStringLiteral("github.com"); }

    // The connection error in gitOutput, if it shows one; its text is the whole output.
    static std::shared_ptr<const ConnectionError> from(const QString& gitOutput);

    const QString& errorString() const { return errorString_; }
    Kind kind() const { return kind_; }

private:
    QString errorString_;
    Kind kind_;
};
