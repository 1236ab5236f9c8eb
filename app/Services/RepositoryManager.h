#pragma once

// The user's repository list for the whole application: the folders a rescan searches (source folders),
// how deep it looks, the paths it skips, and every known repository with its alias and the time it was
// last opened. It lives in "repositories.toml" in the application's data folder, which the repository
// library reads and writes. Nothing here saves by itself: whoever changes the list calls save().
//
// The list has no lock: it is read and changed on the main thread only.

#include <cstdint>
#include <optional>
#include <vector>

#include <QString>
#include <QStringList>

class RepositoryManager {
public:
    struct Repository {
        // The working tree, without a trailing "/".
        QString path;
        std::optional<QString> alias;
        // Seconds since 1970 (UTC); none when never opened.
        std::optional<int64_t> opened;

        friend bool operator==(const Repository&, const Repository&) = default;
    };

    static constexpr uint8_t defaultScanDepth = 5;

    // The application's list, loaded on first use.
    static RepositoryManager& shared();

    // A list kept in the file at filePath; none keeps it in memory only. Empty until load().
    explicit RepositoryManager(std::optional<QString> filePath);

    // Replaces the fields from the file; a missing file leaves them as they are, an unreadable one too
    // (logged).
    void load();
    // Writes the fields to the file; a failure is logged, and the list in memory stays as it is.
    void save() const;

    // For each path in order: a known one keeps its alias and, unless markOpened, its opened time; a new
    // one is appended with no alias, opened now when markOpened.
    void addRepositories(const QStringList& paths, bool markOpened);

    // Each path with exactly one trailing "/" added where it has none.
    static QStringList normalizeSourceDirs(const QStringList& paths);

    const std::optional<QString>& filePath() const { return filePath_; }

    QStringList sourceDirs;
    uint8_t scanDepth = defaultScanDepth;
    QStringList ignore;
    std::vector<Repository> repositories;

private:
    std::optional<QString> filePath_;
};
