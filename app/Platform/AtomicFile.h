#pragma once

// Whole-file replacement: readers see the old file or the new one, never a part of either. The one
// writer of the application; SafeFileWriter adds the walk that follows no link below a repository's
// folder and hands the folder it reached to writeFileAtomicallyIn.

#include <QByteArray>
#include <QString>

// Replaces the file at path with contents so that readers see either the old or the new file, never a
// part: a unique temporary file beside it (mode 0600, or the permissions of the regular file it replaces), named "." + the file's name + "." + the process
// id + a unique part + ".tmp", is written, flushed to disk and renamed onto it. Creates the missing
// folders. The temporary files of path that ended processes left behind (a save killed before its rename)
// are removed first. On failure the temporary file is removed, the old file is left as it was, and
// errorText (when given) says why.
bool writeFileAtomically(const QString& path, const QByteArray& contents, QString* errorText = nullptr);

// The same inside a folder already open as folderDescriptor (shownFolder names it in errorText): the
// temporary file is made there without following a link, gets mode (umask not applied), is flushed to
// disk and renamed onto fileName, which may be a symbolic link that is then replaced, never followed.
bool writeFileAtomicallyIn(int folderDescriptor, const QString& shownFolder, const QString& fileName,
                           const QByteArray& contents, unsigned mode, QString* errorText = nullptr);

// The name of a temporary file of the file called fileName, written by process pid; unique is six letters
// or digits (mkostemps fills "XXXXXX" in).
QString atomicTemporaryFileName(const QString& fileName, qint64 pid, const QString& unique);

// Removes the temporary files of path that writeFileAtomically named for processes that no longer run;
// those of running processes (this one too) and every other file are left alone.
void removeStaleTemporaryFiles(const QString& path);
