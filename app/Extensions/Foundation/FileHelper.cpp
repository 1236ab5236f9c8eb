#include "Extensions/Foundation/FileHelper.h"

#include <QDir>
#include <QFileInfo>

namespace {

// The direct entries of folder, hidden ones included; none when it cannot be listed.
QFileInfoList entries(const QString& folder) {
    const QDir dir(folder);
    if (!dir.exists())
        return {};
    return dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                             QDir::NoSort);
}

} // namespace

namespace FileHelper {

QStringList getXCodeProjects(const QString& folder) {
    QStringList projects;
    for (const QFileInfo& entry : entries(folder)) {
        const QString name = entry.fileName();
        const bool bundle =
            entry.isDir() && !entry.isSymLink() &&
            (name.endsWith(QLatin1String(".xcodeproj")) || name.endsWith(QLatin1String(".xcworkspace")));
        if (bundle || name == QLatin1String("Package.swift"))
            projects.push_back(entry.filePath());
    }
    return projects;
}

void findSubdirectories(const QString& name, const QString& folder, QStringList& result, int level) {
    if (level <= 0)
        return;
    QStringList candidates;
    for (const QFileInfo& entry : entries(folder)) {
        if (entry.isSymLink()) {
            const QFileInfo target(entry.symLinkTarget());
            if (target.exists() && target.isDir())
                candidates.push_back(target.absoluteFilePath());
            continue;
        }
        if (!entry.isDir())
            continue;
        if (entry.fileName() == name) {
            result.push_back(folder);
            return;
        }
        candidates.push_back(entry.filePath());
    }
    for (const QString& candidate : candidates)
        findSubdirectories(name, candidate, result, level - 1);
}

} // namespace FileHelper
