/*
 * Looks up programs and installed desktop entries by name. A desktop id is searched in the XDG
 * application folders, a key is read from the file found, and for Exec the first word is resolved
 * to a program. Each step that finds nothing returns an empty optional, which the callers pass on.
 */
#include "Platform/DesktopApplications.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>

namespace {

QStringList applicationFolders() {
    QStringList folders;
    const QString home = qEnvironmentVariable("XDG_DATA_HOME");
    // The user's folder comes first, so an entry there hides a system entry with the same id.
    folders << (home.isEmpty() ? QDir::homePath() + QStringLiteral("/.local/share") : home);
    QString dirs = qEnvironmentVariable("XDG_DATA_DIRS");
    if (dirs.isEmpty())
        dirs = QStringLiteral("/usr/local/share:/usr/share");
    for (const QString& dir : dirs.split(QLatin1Char(':'), Qt::SkipEmptyParts))
        folders << dir;
    for (QString& folder : folders)
        folder += QStringLiteral("/applications");
    return folders;
}

// The value of key in the "[Desktop Entry]" group.
std::optional<QString> entryValue(const QString& desktopId, const QString& key) {
    const std::optional<QString> path = DesktopApplications::desktopEntryPath(desktopId);
    if (!path)
        return std::nullopt;
    QFile file(*path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    bool inEntry = false;
    for (const QByteArray& raw : file.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            // Other groups, such as those for desktop actions, can have an Exec of their own, so
            // each group header switches reading on or off.
            inEntry = line == QStringLiteral("[Desktop Entry]");
            continue;
        }
        if (!inEntry)
            continue;
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        // Splits at the first equals sign, so the value may contain more of them. The key has to
        // match whole: Name does not find Name[de].
        if (equals > 0 && line.left(equals).trimmed() == key)
            return line.mid(equals + 1).trimmed();
    }
    return std::nullopt;
}

// The first word of an Exec value, with the double quotes of the desktop entry format taken off.
QString program(const QString& exec) {
    if (exec.startsWith(QLatin1Char('"'))) {
        QString word;
        for (qsizetype index = 1; index < exec.size(); ++index) {
            const QChar character = exec[index];
            // The character after a backslash is taken as it is, so an escaped quote does not end
            // the word.
            if (character == QLatin1Char('\\') && index + 1 < exec.size()) {
                word += exec[++index];
                continue;
            }
            if (character == QLatin1Char('"'))
                break;
            word += character;
        }
        return word;
    }
    return exec.section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty);
}

} // namespace

namespace DesktopApplications {

std::optional<QString> findExecutable(const QString& name) {
    // Names with a slash are refused, which leaves only the search through PATH.
    if (name.isEmpty() || name.contains(QLatin1Char('/')))
        return std::nullopt;
    const QString found = QStandardPaths::findExecutable(name);
    if (found.isEmpty())
        return std::nullopt;
    return found;
}

std::optional<QString> desktopEntryPath(const QString& desktopId) {
    // Without a slash the id cannot lead out of the application folders.
    if (desktopId.isEmpty() || desktopId.contains(QLatin1Char('/')))
        return std::nullopt;
    for (const QString& folder : applicationFolders()) {
        const QString candidate = folder + QLatin1Char('/') + desktopId;
        if (QFileInfo(candidate).isFile())
            return candidate;
    }
    return std::nullopt;
}

std::optional<QString> desktopEntryExecutable(const QString& desktopId) {
    const std::optional<QString> exec = entryValue(desktopId, QStringLiteral("Exec"));
    if (!exec)
        return std::nullopt;
    const QString name = program(*exec);
    // An absolute path has to be an existing file. Anything else goes through findExecutable(),
    // which turns down an empty word or a relative path with a slash.
    if (name.startsWith(QLatin1Char('/')))
        return QFileInfo(name).isFile() ? std::optional<QString>(name) : std::nullopt;
    return findExecutable(name);
}

// Returns the value as written, which can be an icon theme name or a path; telling them apart is
// left to the caller.
std::optional<QString> desktopEntryIcon(const QString& desktopId) {
    return entryValue(desktopId, QStringLiteral("Icon"));
}

} // namespace DesktopApplications
