#pragma once

// Whether the files that git reads as soon as it starts in a repository are files at all. A folder can
// come with a FIFO (or a device) in place of ".git/HEAD", ".git/config" or a file that the configuration
// includes: git opens it for a blocking read and waits for a writer that never comes, and so would every
// git that Tarn starts there. Opening a repository checks these files first, without opening any of them
// for reading (a file is looked at with stat, a configuration file read through the library, which never
// blocks), and refuses the repository with an error that names the file; the trust guard checks those
// that the listing of the settings reads before it runs that listing (RepositoryConfigTrust.h). Any
// thread.

#include <optional>

#include <QString>

namespace RepositoryFilesCheck {

// The first of git's files of the repository with these git directories that exists but is neither a
// regular file nor the null device: "HEAD" and the reference file it names, "commondir", "config",
// "config.worktree" (of the common and the worktree's own git directory), "index", "packed-refs", and
// every file that a configuration file includes ("include.path", "includeIf.<condition>.path", whatever
// the condition, followed as deep as git follows them). None when all of them are files or missing.
std::optional<QString> firstIrregularFile(const QString& commonGitDir,
                                          const std::optional<QString>& worktreeGitDir);

// The first of those that git reads to find the repository and its settings, as every run does before
// anything else (also the listing of its settings): "HEAD", "commondir", and the configuration files with
// every file they include.
std::optional<QString> firstIrregularSettingsFile(const QString& commonGitDir,
                                                  const std::optional<QString>& worktreeGitDir);

// The error shown for a repository (its working tree) refused because of file.
QString irregularFileError(const QString& repository, const QString& file);

} // namespace RepositoryFilesCheck
