#pragma once

#include <QByteArray>
#include <QString>

// Replaces the file at path with contents so that readers see either the old or the new file, never a
// part: a unique temporary file beside it (mode 0600) is written, flushed to disk and renamed onto it.
// Creates the missing folders. On failure the temporary file is removed, the old file is left as it was,
// and errorText (when given) says why.
bool writeFileAtomically(const QString& path, const QByteArray& contents, QString* errorText = nullptr);
