#pragma once

// The user's repository list for the whole application: the folders a rescan searches (source folders),
// how deep it looks, the paths it skips, and every known repository with its alias and the time it was
// last opened. It lives in "repositories.toml" in the application's data folder, which the repository
// library reads and writes. Nothing here saves by itself: whoever changes the list calls save().
//
// A file that does not load whole is never saved over: it is moved aside to "repositories.toml.bad",
// and the entries that still load one by one are kept. When it can be neither read nor moved, the list
// is not saved at all for the rest of the run.
//
// When "repositories.toml" does not exist, the older "repositories.json" (with the user defaults
// "repositoryManagerScanDepth" and "defaultSourceFolder") is migrated once and the new file written at
// once; the old file stays where it is.
//
// The list has no lock: it is read and changed on the main thread only.

#include <cstdint>
#include <optional>
#include <vector>

#include <QString>
#include <QStringList>

#include "Extensions/Bt/ConfigFiles.h"
#include "Models/GitResult.h"

class RepositoryManager {
public:
    // A known repository: its working tree, alias and the time it was last opened.
    using Repository = KnownRepository;

    static constexpr uint8_t defaultScanDepth = 5;

    // The application's list, loaded on first use.
    static RepositoryManager& shared();

    // A list kept in the file at filePath, migrated from legacyFilePath when that file is missing; none
    // keeps it in memory only. Empty until load().
    explicit RepositoryManager(std::optional<QString> filePath,
                               std::optional<QString> legacyFilePath = std::nullopt);

    // Replaces the fields from the file; a missing file leaves them as they are. A file that does not
    // load is logged and moved aside; the fields then come from the entries that load on their own (each
    // one left out is named in loadProblems()), or stay as they are when none does.
    void load();
    // Writes the fields to the file; a failure is logged, and the list in memory stays as it is. Does
    // nothing (logged) while canSave() is false.
    void save() const;

    // False after a load that failed and could not move the file aside: saving would replace the list
    // that the file still holds.
    bool canSave() const { return canSave_; }
    // What the last load() could not take from the file, one sentence each for the user (a repository
    // entry it left out, the file it set aside); empty when the file loaded whole or was missing.
    const QStringList& loadProblems() const { return loadProblems_; }

    // For each path in order: a known one keeps its alias and, unless markOpened, its opened time; a new
    // one is appended with no alias, opened now when markOpened.
    void addRepositories(const QStringList& paths, bool markOpened);

    // Marks the first entry with path as opened now, appending one when there is none; returns it.
    Repository markOpened(const QString& path);
    // The alias of the first entry with path: none when alias is the folder's own name. No entry: nothing.
    void setAlias(const QString& path, const QString& alias);
    // Removes every repository inside the folders (relative to the source folders, such as "group/sub")
    // and adds each source folder's copy of a folder under which a repository lay to the ignored paths.
    void removeFolders(const QStringList& folders);
    // Removes every entry with path and ignores the path, so that a rescan does not add it back.
    void removeRepository(const QString& path);
    // The alias of the first entry with path, else its folder name; none when no entry has the path.
    std::optional<QString> displayName(const QString& path) const;
    // The entries with an opened time, latest first (equal times in list order), at most limit of them.
    std::vector<Repository> recentRepositories(int limit) const;

    // The last component of path, the name shown for a repository without an alias.
    static QString defaultName(const QString& path);
    // Each path with exactly one trailing "/" added where it has none.
    static QStringList normalizeSourceDirs(const QStringList& paths);
    // The folders between the first source folder (each ending with "/") that holds path and the
    // repository, such as "a/b"; none when it lies directly in that source folder or under none.
    static std::optional<QString> relativeFolder(const QString& path, const QStringList& sourceDirs);

    // The fields as "repositories.json" and the user defaults held them; notFound without that file.
    struct Legacy {
        QStringList sourceDirs;
        uint8_t scanDepth = defaultScanDepth;
        std::vector<Repository> repositories;
    };
    static GitResult<Legacy> loadLegacy(const QString& legacyFilePath);

    const std::optional<QString>& filePath() const { return filePath_; }

    QStringList sourceDirs;
    uint8_t scanDepth = defaultScanDepth;
    QStringList ignore;
    std::vector<Repository> repositories;

private:
    // Takes the fields of the file's lists.
    void take(RepositoryListFile list);
    // After a failed load of the file at filePath_: the fields from the entries that load on their own;
    // false (fields untouched) when none does.
    bool salvage();

    std::optional<QString> filePath_;
    std::optional<QString> legacyFilePath_;
    bool canSave_ = true;
    QStringList loadProblems_;
};
