#pragma once

// The lock files in a repository's git directories, so that a git run that had to be ended by force can
// say which locks it left behind. Git creates "<file>.lock" beside every file it is about to replace
// ("index.lock", "HEAD.lock", "config.lock", "packed-refs.lock", a reference's "<name>.lock" under refs/)
// and removes it when it is done, or when SIGTERM or SIGINT stop it; after a SIGKILL it stays, and the
// next git that needs the file fails. These files are only ever looked at here: a lock that another git
// holds must never be removed by Tarn; only a lock that Tarn saw its own killed child leave behind may be
// offered for removal.

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <vector>

#include <QString>
#include <QStringList>

class GitLockFiles {
public:
    // The locks that exist now in the repository that holds folder (found by walking up to its ".git"):
    // in its git directory and, for a linked worktree, in the common one, each at the top and under
    // refs/. None outside a repository.
    static GitLockFiles present(const QString& folder);

    // The locks of this listing that before did not have: new paths, and paths whose file was replaced by
    // another one since. Sorted.
    QStringList createdSince(const GitLockFiles& before) const;

    QStringList paths() const;

    // Keeps in mind, for the rest of the application's run, that the locks of this listing named in
    // paths were left behind by a git child of Tarn's that was ended by a signal.
    void rememberLeftBehindByTarn(const QStringList& paths) const;
    // Whether the file at path is such a lock, the very file (not one made since in its place).
    static bool isLeftBehindByTarn(const QString& path);
    // Forgets the lock at path (it was removed).
    static void forgetLeftBehind(const QString& path);

private:
    struct Entry {
        QString path;
        dev_t device = 0;
        ino_t inode = 0;
        int64_t bornSeconds = 0;
        uint32_t bornNanoseconds = 0;
    };
    // The lock file at path as a listing shows it; none for anything but a regular file.
    static std::optional<Entry> entryAt(const QString& path);

    std::vector<Entry> entries_;
};

// The line for a job's output that names a lock left behind by a git that was ended by force.
QString leftBehindLockNotice(const QString& path);
