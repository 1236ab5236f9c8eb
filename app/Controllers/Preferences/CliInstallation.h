#pragma once

// The command `tarn` on the user's PATH: a symbolic link to the companion program tarn_cli, made in a
// folder the user chooses (their own "~/.local/bin", or a system folder such as "/usr/local/bin", where
// pkexec asks for an administrator's permission), the version the command at a path reports, and its
// removal. Only a link is ever replaced or removed: a file of another program at the path stays. Every
// function here waits for child processes (with a time limit) and runs off the main thread.

#include <chrono>
#include <optional>

#include <QString>

namespace CliInstallation {

using namespace std::chrono_literals;

// How long the version query waits for the command.
inline constexpr std::chrono::milliseconds kVersionTimeLimit = 5s;
// How long an install through pkexec waits, authentication included.
inline constexpr std::chrono::milliseconds kElevatedTimeLimit = 120s;

// The user's own folder: "$HOME/.local/bin".
QString userBinFolder();
// The system folder offered beside it.
QString systemBinFolder();
// The command in folder: folder + "/tarn".
QString commandPath(const QString& folder);
// The companion program to link to: tarn_cli beside the application; none when it is missing.
std::optional<QString> bundledToolPath();

// A version output: trimmed, an optional sign and decimal digits; anything else gives none.
std::optional<qint64> parseVersion(const QByteArray& output);
// The version the command at path reports for "--version"; none when there is no file, it cannot start,
// its output is no version, or it has not finished within limit (it is then ended).
std::optional<qint64> installedCliVersion(const QString& path,
                                          std::chrono::milliseconds limit = kVersionTimeLimit);

struct Outcome {
    bool succeeded = false;
    // The log line's text for a failure.
    QString message;
    // The failure was a lack of permission (the elevated form may succeed).
    bool permissionDenied = false;
};

// Links destination to tool, creating the folder of destination when it is missing. A link already
// there is replaced; any other file is left and the install fails.
Outcome install(const QString& tool, const QString& destination);
// Removes the link at destination; a missing link counts as removed, any other file is left.
Outcome uninstall(const QString& destination);
// The same through pkexec, for a folder that only an administrator may change: the program the arguments
// go to. A cancelled authentication is a failure.
Outcome installElevated(const QString& tool, const QString& destination,
                        const QString& pkexec = QStringLiteral("pkexec"),
                        std::chrono::milliseconds limit = kElevatedTimeLimit);
Outcome uninstallElevated(const QString& destination, const QString& pkexec = QStringLiteral("pkexec"),
                          std::chrono::milliseconds limit = kElevatedTimeLimit);

// install(), and when that fails for lack of permission, installElevated(); logged as it goes.
Outcome installWithRetry(const QString& tool, const QString& destination);
Outcome uninstallWithRetry(const QString& destination);

} // namespace CliInstallation
