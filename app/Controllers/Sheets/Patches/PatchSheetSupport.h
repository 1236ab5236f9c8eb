#pragma once

// The headless part of the save-as-patch and apply-patch sheets: the file name proposed for a patch, the
// label and list height of the commits it holds and whether a patch text carries commit headers. Their git
// runs are PatchOperations. No widget is touched here.

#include <optional>

#include <QByteArray>
#include <QString>

#include "Models/Revision.h"

namespace PatchSheetSupport {

// "<folder>-<dst short id>-<subject>.patch" for one commit or a stash, "<folder>-<dst>-<src>.patch" for a
// range.
QString suggestedFileName(const QString& repositoryPath, const Revision& dst, const std::optional<Sha>& src);
// "Revision:" for one commit, else "Revisions:"; 21 points per commit, at most 115.
QString revisionsLabel(size_t count);
int listHeight(size_t count);

// Whether the text begins with "From " (the mailbox form of git's patch formatter).
bool containsCommitHeader(const QByteArray& text);
// The same for a file; false (logged) when it cannot be read.
bool fileContainsCommitHeader(const QString& path);

} // namespace PatchSheetSupport
