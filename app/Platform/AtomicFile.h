#pragma once

// Whole-file replacement: readers see the old file or the new one, never a part of either. The one
// writer of the application; SafeFileWriter adds the walk that follows no link below a repository's
// folder and hands the folder it reached to writeFileAtomicallyIn.

#include <optional>

#include <QByteArray>
#include <QString>

// What a file is to those who read it, which decides who may read a new one and what a link at its path
// means. A replaced regular file keeps its permissions either way.
enum class AtomicFileKind {
    // The application's own record (settings, accounts, the session, a temporary message): a new one is
    // readable by its owner only (0600), a link at the path is replaced by the file, and missing folders
    // are made.
    privateFile,
    // A file the user saves by choice or keeps for other programs (a saved version, an exported patch, a
    // commit template): a new one gets the mode any program's new file gets, 0666
    // less the umask, a link at the path is followed, so that the file it names is the one replaced, and
    // a missing folder fails the write, as the user chose where it goes.
    userDocument,
    // A file inside a repository, in its working tree or its git directory (a .gitignore, a resolved
    // conflict, the issue-tracker rules, a rebase's instructions): a new one gets 0666 less the umask, as
    // git gives the files it makes there, and a link at the path is replaced, never followed, since a link
    // inside a repository someone else made must not make the application write outside it. A missing
    // folder fails the write.
    repositoryFile,
};

// Replaces the file at path with contents so that readers see either the old or the new file, never a
// part: a unique temporary file beside it (with the mode kind gives a new file, or the permissions of the
// regular file it replaces), named "." + the file's name + "." + the process id + a unique part + ".tmp",
// is written, flushed to disk and renamed onto it. The temporary files of path that ended processes left
// behind (a save killed before its rename) are removed first. On failure the temporary file is removed,
// the old file is left as it was, and errorText (when given) says why.
bool writeFileAtomically(const QString& path, const QByteArray& contents, QString* errorText = nullptr,
                         AtomicFileKind kind = AtomicFileKind::privateFile);

// The same inside a folder already open as folderDescriptor (shownFolder names it in errorText): the
// temporary file is made there without following a link, gets the mode kind gives a new file or the
// permissions of the regular file it replaces, is flushed to disk and renamed onto fileName, which may be
// a symbolic link that is then replaced, never followed.
bool writeFileAtomicallyIn(int folderDescriptor, const QString& shownFolder, const QString& fileName,
                           const QByteArray& contents, AtomicFileKind kind, QString* errorText = nullptr);

// The name of a temporary file of the file called fileName, written by process pid; unique is six letters
// or digits (mkostemps fills "XXXXXX" in).
QString atomicTemporaryFileName(const QString& fileName, qint64 pid, const QString& unique);

// Removes the temporary files of path that writeFileAtomically named for processes that no longer run;
// those of running processes (this one too) and every other file are left alone.
void removeStaleTemporaryFiles(const QString& path);

// Moves a damaged file out of the way, so that the next save does not destroy what it held: to its own
// path with suffix appended, or, when a file set aside earlier has that name, suffix + ".2", ".3" and so
// on, so that no earlier copy is lost. A link is moved itself, not the file it names. Answers where the
// file now lies; otherwise logs "failed to move '<file URL>' aside:", a line feed and the error, and the
// file stays where it was.
std::optional<QString> moveFileAside(const QString& path, const QString& suffix = QStringLiteral(".bad"));
