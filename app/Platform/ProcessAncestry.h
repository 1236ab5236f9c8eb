#pragma once

// Facts about other processes of this user from /proc: their parent, their user, their executable and the
// environment they were started with. Each answer is a snapshot; nothing when the process is gone or not
// readable.

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <vector>

#include <QByteArray>
#include <QList>
#include <QString>

namespace ProcessAncestry {

std::optional<int64_t> parentProcessId(int64_t pid);
// The real and the effective user id.
struct UserIds {
    uid_t real = 0;
    uid_t effective = 0;
};
std::optional<UserIds> userIds(int64_t pid);
// The executable's path, symbolic links resolved.
std::optional<QString> executablePath(int64_t pid);
// A variable of the environment that the process was started with.
std::optional<QByteArray> environmentValue(int64_t pid, const QByteArray& name);

// The command line: the program's arguments, its own name first.
std::optional<QList<QByteArray>> commandLine(int64_t pid);

// What the process's file descriptor fd is open on, as /proc names it ("pipe:[4711]", a path).
std::optional<QByteArray> descriptorTarget(int64_t pid, int fd);
// Whether the process's descriptor fd is open for writing only.
std::optional<bool> descriptorWritesOnly(int64_t pid, int fd);
// Whether the process holds target (a descriptorTarget) open for reading only: the reading end of that
// pipe. Nothing when its descriptors cannot be read (a process that made itself undumpable, as ssh may).
std::optional<bool> readsFrom(int64_t pid, const QByteArray& target);

// pid, its parent, and so on up to the process right below ancestor; nothing when ancestor is not among
// pid's ancestors (at most a few hundred levels are followed).
std::optional<std::vector<int64_t>> chainBelow(int64_t pid, int64_t ancestor);

} // namespace ProcessAncestry
