/*
 * Answers questions about a process, such as its arguments, open descriptors, user ids and
 * parents, by reading Linux's /proc. Nothing is cached: each call reads the current state, so a
 * process may end between two calls or in the middle of one. An empty optional means that the
 * answer could not be obtained, which callers must keep apart from false or an empty list.
 */
#include "Platform/ProcessAncestry.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>

namespace {

// Bounds the walk in chainBelow(). Parents are read one at a time while processes come and go, so
// the links seen need not form a consistent tree that ends.
constexpr int kMaximumDepth = 512;

QString procPath(int64_t pid, const char* entry) {
    return QStringLiteral("/proc/%1/%2").arg(pid).arg(QLatin1String(entry));
}

std::optional<QByteArray> readProcFile(int64_t pid, const char* entry) {
    if (pid <= 0)
        return std::nullopt;
    QFile file(procPath(pid, entry));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

std::optional<QByteArray> linkTarget(const QString& path) {
    QByteArray buffer(4096, Qt::Uninitialized);
    const ssize_t length =
        ::readlink(QFile::encodeName(path).constData(), buffer.data(), static_cast<size_t>(buffer.size()));
    if (length < 0)
        return std::nullopt;
    // readlink writes no terminating zero; its return value is the only mark of where the target
    // ends.
    buffer.truncate(length);
    return buffer;
}

// The access mode (O_RDONLY, O_WRONLY, O_RDWR) of a descriptor, from its "flags:" line (octal).
std::optional<int> accessMode(int64_t pid, const QString& fd) {
    QFile file(QStringLiteral("/proc/%1/fdinfo/%2").arg(pid).arg(fd));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (!line.startsWith("flags:"))
            continue;
        bool ok = false;
        // Base 8 matters: "0100001" read as octal and masked with O_ACCMODE gives 1, which is
        // O_WRONLY.
        const int flags = line.mid(6).trimmed().toInt(&ok, 8);
        if (!ok)
            return std::nullopt;
        return flags & O_ACCMODE;
    }
    return std::nullopt;
}

} // namespace

namespace ProcessAncestry {

std::optional<QList<QByteArray>> commandLine(int64_t pid) {
    const std::optional<QByteArray> line = readProcFile(pid, "cmdline");
    if (!line)
        return std::nullopt;
    QList<QByteArray> arguments = line->split('\0');
    // Each argument ends with a zero byte, so "git\0push\0" splits into "git", "push" and an empty
    // piece. Only that one piece is dropped, which keeps an argument that is really empty.
    if (!arguments.isEmpty() && arguments.last().isEmpty())
        arguments.removeLast();
    return arguments;
}

std::optional<QByteArray> descriptorTarget(int64_t pid, int fd) {
    if (pid <= 0)
        return std::nullopt;
    return linkTarget(QStringLiteral("/proc/%1/fd/%2").arg(pid).arg(fd));
}

std::optional<bool> descriptorWritesOnly(int64_t pid, int fd) {
    if (pid <= 0)
        return std::nullopt;
    const std::optional<int> mode = accessMode(pid, QString::number(fd));
    if (!mode)
        return std::nullopt;
    // A descriptor open for both reading and writing gives false.
    return *mode == O_WRONLY;
}

std::optional<bool> readsFrom(int64_t pid, const QByteArray& target) {
    if (pid <= 0)
        return std::nullopt;
    const QString folder = QStringLiteral("/proc/%1/fd").arg(pid);
    DIR* descriptors = ::opendir(QFile::encodeName(folder).constData());
    if (!descriptors)
        return std::nullopt;
    bool reads = false;
    while (const dirent* entry = ::readdir(descriptors)) {
        const QString fd = QString::fromLatin1(entry->d_name);
        // Skips "." and "..". A descriptor closed since it was listed yields no target, which
        // compares unequal, so it is passed over too.
        if (fd.startsWith('.') || linkTarget(folder + '/' + fd) != target)
            continue;
        // Only O_RDONLY counts. Another descriptor may have the same target open in a different
        // mode, so a mismatch continues the search.
        if (accessMode(pid, fd) == O_RDONLY) {
            reads = true;
            break;
        }
    }
    ::closedir(descriptors);
    return reads;
}

std::optional<int64_t> parentProcessId(int64_t pid) {
    const std::optional<QByteArray> stat = readProcFile(pid, "stat");
    if (!stat)
        return std::nullopt;
    // "pid (command) state ppid ...": the command may hold spaces and parentheses, so the fields
    // start after the last ")".
    const qsizetype close = stat->lastIndexOf(')');
    if (close < 0)
        return std::nullopt;
    // For "42 (a) b) S 7 42" the rest is "S 7 42", so fields[1] is the parent, 7.
    const QList<QByteArray> fields = stat->mid(close + 1).simplified().split(' ');
    if (fields.size() < 2)
        return std::nullopt;
    bool ok = false;
    const qint64 parent = fields[1].toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return parent;
}

std::optional<UserIds> userIds(int64_t pid) {
    const std::optional<QByteArray> status = readProcFile(pid, "status");
    if (!status)
        return std::nullopt;
    for (const QByteArray& line : status->split('\n')) {
        if (!line.startsWith("Uid:"))
            continue;
        // The real id comes first and the effective one second: "Uid: 1000 0 0 0" gives real 1000
        // and effective 0.
        const QList<QByteArray> fields = line.mid(4).simplified().split(' ');
        if (fields.size() < 2)
            return std::nullopt;
        bool realOk = false;
        bool effectiveOk = false;
        const uint real = fields[0].toUInt(&realOk);
        const uint effective = fields[1].toUInt(&effectiveOk);
        if (!realOk || !effectiveOk)
            return std::nullopt;
        return UserIds{static_cast<uid_t>(real), static_cast<uid_t>(effective)};
    }
    return std::nullopt;
}

std::optional<QString> executablePath(int64_t pid) {
    if (pid <= 0)
        return std::nullopt;
    const QString target = QFileInfo(procPath(pid, "exe")).symLinkTarget();
    if (target.isEmpty())
        return std::nullopt;
    return target;
}

std::optional<QByteArray> environmentValue(int64_t pid, const QByteArray& name) {
    const std::optional<QByteArray> environment = readProcFile(pid, "environ");
    if (!environment)
        return std::nullopt;
    // The "=" keeps a search for PATH from matching PATHEXT. A variable set to nothing gives an
    // empty value, not an empty optional.
    const QByteArray prefix = name + '=';
    for (const QByteArray& entry : environment->split('\0')) {
        if (entry.startsWith(prefix))
            return entry.mid(prefix.size());
    }
    return std::nullopt;
}

// Lists pid first and then its parents, up to the direct child of ancestor, which is itself left
// out. If 50 has parent 40 and 40 has parent 30, chainBelow(50, 30) gives 50, 40.
std::optional<std::vector<int64_t>> chainBelow(int64_t pid, int64_t ancestor) {
    std::vector<int64_t> chain;
    int64_t current = pid;
    // Process 1 is not looked up, but it can still be the ancestor, because the parent is compared
    // before the walk moves on to it.
    for (int depth = 0; depth < kMaximumDepth && current > 1; ++depth) {
        const std::optional<int64_t> parent = parentProcessId(current);
        // One unreadable link discards the whole chain, so a caller never receives a partial one.
        if (!parent)
            return std::nullopt;
        chain.push_back(current);
        if (*parent == ancestor)
            return chain;
        current = *parent;
    }
    return std::nullopt;
}

} // namespace ProcessAncestry
