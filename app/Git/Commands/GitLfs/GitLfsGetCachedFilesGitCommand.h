#pragma once

// An object of Git LFS read straight from the repository's local LFS store ("lfs/objects/ab/cd/<sha256>"
// below the common git directory), without running git: the views show an LFS image at once when its
// object was fetched before.

#include <QByteArray>
#include <QString>

#include "Models/GitResult.h"

namespace GitLfsGetCachedFilesGitCommand {

// The store's file of the object, or an empty string when sha256String is not 64 lower-case hexadecimal
// digits.
QString objectPath(const QString& commonGitDir, const QString& sha256String);

// The object's bytes. notFound when the id is no SHA-256 or the object is not in the store (nothing
// logged); exception with the read error, logged, when its file cannot be read; changesAreTooLarge with
// its size when it is larger than the views read for display.
GitResult<QByteArray> execute(const QString& commonGitDir, const QString& sha256String);

} // namespace GitLfsGetCachedFilesGitCommand
