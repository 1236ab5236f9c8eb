#pragma once

// Two searches of a working tree for the commands that open a repository in another application: the
// project files lying directly in one folder, and the folders that directly hold a subfolder of a given
// name, down to a depth. Each visits one folder level at a time, never enters a bundle-like folder's
// insides beyond what it lists; a folder that cannot be listed gives nothing. Synchronous, any thread.

#include <QString>
#include <QStringList>

namespace FileHelper {

// The entries of folder that are Xcode project or workspace folders ("xcodeproj", "xcworkspace", exact
// case) or are named "Package.swift", in listing order.
QStringList getXCodeProjects(const QString& folder);

// Appends to result each folder, at most level folders deep (folder itself being the first), that
// directly holds a subfolder called name; a folder found is not searched below. A symbolic link to a
// folder is searched through its resolved path.
void findSubdirectories(const QString& name, const QString& folder, QStringList& result, int level);

} // namespace FileHelper
