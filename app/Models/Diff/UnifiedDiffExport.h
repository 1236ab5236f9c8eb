#pragma once

// Writes one Diff back as git-style unified-diff text: as bytes for git's apply command (staging,
// unstaging and discarding hunks and lines), and as a string for copying as a patch. Writes exactly what the
// Diff holds; line counts come from its hunks. Callable from any thread.

#include <optional>

#include <QByteArray>
#include <QString>

#include "Models/Diff.h"

// The header (with the mode and index lines), every hunk and a trailer naming the application; none when
// the text cannot be written as UTF-8.
std::optional<QByteArray> unifiedDiffData(const Diff& diff);

// The header and every hunk, without a trailer; the mode and index lines only for a diff without an old
// mode.
QString unifiedDiffString(const Diff& diff);

// Appends the file header of diff to text; showFileIndex adds the new or deleted file, mode and index lines.
void extractHeader(QString& text, const Diff& diff, bool showFileIndex);
