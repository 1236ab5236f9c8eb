#pragma once

// The configuration files that the library reads and writes: git's configuration files, and Tarn's own
// settings of a repository ("config.toml"), of a worktree ("worktree-config.toml") and of the user's
// repository list ("repositories.toml"). Every function takes and gives the application's values;
// synchronous, on any thread.

#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <vector>

#include <QString>
#include <QStringList>

#include "Extensions/Bt/LibraryFailure.h"
#include "Models/GitConfig.h"
#include "Models/GitResult.h"
#include "Models/RepositoryConfigFields.h"
#include "Models/WorktreeConfigFields.h"

struct BtRepositoryConfig;

// ---- git's configuration files

// The sections and variables of the git configuration file at path, in file order.
std::expected<std::shared_ptr<const GitConfig>, LibraryFailure> openGitConfigFile(const QString& path);

// Makes the library read path as git's system configuration file (none: git's default file). The
// library's refusal is the failure.
GitResult<> setLibrarySystemConfigFile(const std::optional<QString>& path);
// Back to git's default file; a refusal is no error here.
void resetLibrarySystemConfigFile();

// ---- a repository's settings

// The file's fields; notFound for a missing file, the library's failure (logged) for one it cannot load.
GitResult<RepositoryConfigFields> loadRepositoryConfigFile(const QString& path);
// The same for a caller to whom a failure is no error: nothing then, and nothing logged.
std::optional<RepositoryConfigFields> tryLoadRepositoryConfigFile(const QString& path);
// Writes fields to path (its folder must exist).
LibraryWrite saveRepositoryConfigFile(const QString& path, const RepositoryConfigFields& fields);
// The fields of a record that the library filled: empty texts become absent, searches that name an
// unknown type or scope are dropped.
RepositoryConfigFields repositoryConfigFields(const BtRepositoryConfig& record);

// ---- a worktree's settings

// The file keeps the expanded sidebar items as one path of titles joined with "/" per leaf; the caller
// builds the items from them and gives them back the same way.
struct StoredWorktreeConfig {
    // Every field but expandedSidebarItems, which stays absent.
    WorktreeConfigFields fields;
    // Absent when the file recorded none.
    std::optional<QStringList> expandedSidebarPaths;
};

// As loadRepositoryConfigFile.
GitResult<StoredWorktreeConfig> loadWorktreeConfigFile(const QString& path);
// Writes fields to path with the expanded items as expandedSidebarPaths (absent: none recorded);
// fields.expandedSidebarItems is not read.
LibraryWrite saveWorktreeConfigFile(const QString& path, const WorktreeConfigFields& fields,
                                    const std::optional<QStringList>& expandedSidebarPaths);

// ---- the user's repository list

struct KnownRepository {
    // The working tree, without a trailing "/".
    QString path;
    std::optional<QString> alias;
    // Seconds since 1970 (UTC); none when never opened.
    std::optional<int64_t> opened;

    friend bool operator==(const KnownRepository&, const KnownRepository&) = default;
};

struct RepositoryListFile {
    QStringList sourceDirs;
    uint8_t scanDepth = 0;
    QStringList ignore;
    std::vector<KnownRepository> repositories;
};

// The file's lists, source folders as the file holds them; notFound for a missing file, the library's
// failure (logged) for one it cannot load.
GitResult<RepositoryListFile> loadRepositoryListFile(const QString& path);
// The same with the library's own text on failure, nothing logged.
std::expected<RepositoryListFile, LibraryFailure> loadRepositoryListFileOrText(const QString& path);
// Writes the list to path; an opened time the file cannot hold (32 bits, 0 for never) is written as
// never. The library's result code, 0 on success; nothing is logged.
LibraryWrite saveRepositoryListFile(const QString& path, const RepositoryListFile& list);
