#pragma once

// The settings that Tarn keeps for one repository and that all its worktrees share ("shared settings"):
// "config.toml" in the "tarn" folder of the common git directory, read and written by the library. An
// instance is a snapshot of the file and never changes; a change builds a new instance, which the caller
// saves. Older versions kept these settings in the JSON file "tarn-settings", which is read once to
// migrate and never changed.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <QString>
#include <QStringList>

#include "Models/GitModule.h"
#include "Models/GitResult.h"
#include "Models/RepositoryConfigFields.h"
#include "Models/RevisionSearchQuery.h"

class RepositoryConfig {
public:
    using Fields = RepositoryConfigFields;

    struct Loaded {
        std::shared_ptr<const RepositoryConfig> config;
        // False only when the file could neither be read nor be set aside: the defaults were returned and
        // nothing may overwrite the file. Callers save a changed copy only when this is true.
        bool canSave = false;
    };

    static constexpr int kMaxRecentRevisionSearchQueries = 10;

    explicit RepositoryConfig(Fields fields);

    // The shared instance with the defaults.
    static const std::shared_ptr<const RepositoryConfig>& defaultConfig();

    // The settings of the module's repository. A missing file is created from the legacy file (or the
    // defaults); a file the library cannot load is logged and, when it is readable and can be set aside
    // ("config.toml.bad", or ".bad.2" and on beside earlier copies), replaced; else defaults, canSave false.
    static Loaded loadFromDisk(const GitModule& gitModule);
    // Only reads: the file, else the legacy file, else the defaults; nothing is logged, moved or written.
    static std::shared_ptr<const RepositoryConfig> readFromDisk(const GitModule& gitModule);
    // The settings of "tarn-settings" in the common git directory; the defaults when it cannot be read,
    // is not JSON or is not an object, and the default of each key that is missing or of another type.
    static std::shared_ptr<const RepositoryConfig> loadLegacy(const GitModule& gitModule);

    // Writes this instance to the module's file, creating its folder. A failure is logged and returned;
    // the old file then stays as it was.
    GitResult<> save(const GitModule& gitModule) const;

    // Copies with one field replaced.
    std::shared_ptr<const RepositoryConfig> withSigningKey(std::optional<QString> signingKey) const;
    std::shared_ptr<const RepositoryConfig> withRecentRemote(std::optional<QString> recentRemote) const;
    std::shared_ptr<const RepositoryConfig> withPushLastCustomRefspec(std::optional<QString> refspec) const;
    std::shared_ptr<const RepositoryConfig> withLeanBranchingMainBranch(std::optional<QString> branch) const;
    std::shared_ptr<const RepositoryConfig> withRecentNewBranchPrefix(std::optional<QString> prefix) const;

    // The recent searches with query first, its earlier equal entries removed, cut to 10.
    std::vector<RevisionSearchQuery>
    recentRevisionSearchQueriesAdding(const RevisionSearchQuery& query) const;

    const Fields& fields() const { return fields_; }
    const QStringList& pinnedReferences() const { return fields_.pinnedReferences; }
    const std::optional<QString>& signingKey() const { return fields_.signingKey; }
    bool signOff() const { return fields_.signOff; }
    uint32_t tabWidth() const { return static_cast<uint32_t>(fields_.tabWidth); }
    bool showBugtrackerLinks() const { return fields_.showBugtrackerLinks; }
    bool trustSharedCommands() const { return fields_.trustSharedCommands; }
    const std::optional<QString>& recentRemote() const { return fields_.recentRemote; }
    const std::optional<QString>& pushLastCustomRefspec() const { return fields_.pushLastCustomRefspec; }
    const std::optional<QString>& leanBranchingMainBranch() const { return fields_.leanBranchingMainBranch; }
    bool leanBranchingNoFastForward() const { return fields_.leanBranchingNoFastForward; }
    const std::optional<QString>& recentNewBranchPrefix() const { return fields_.recentNewBranchPrefix; }
    bool gitignoreSuggestionDismissed() const { return fields_.gitignoreSuggestionDismissed; }
    const std::vector<RevisionSearchQuery>& recentRevisionSearchQueries() const {
        return fields_.recentRevisionSearchQueries;
    }

    friend bool operator==(const RepositoryConfig& left, const RepositoryConfig& right) {
        return left.fields_ == right.fields_;
    }

private:
    Fields fields_;
};
