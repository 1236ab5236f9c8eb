#pragma once

// Repositories made by git in a test folder, opened as a tab opens them: through the library, with a
// commit store of their own and default settings.

#include <memory>
#include <string>

#include <QString>

#include <gtest/gtest.h>

#include "Extensions/Bt/CommitStore.h"
#include "Git/Commands/Repository/OpenRepositoryGitCommand.h"
#include "Git/Commands/RepositoryStatus/ReferenceLoading.h"
#include "Git/GitConfigFile.h"
#include "Git/RepositoryConfig.h"
#include "Git/WorktreeConfig.h"

namespace tarn::test {

struct OpenedRepository {
    std::shared_ptr<const GitModule> module;
    std::shared_ptr<CommitStore> store;

    std::shared_ptr<const GitConfig> config() const {
        auto config = readGitConfig(module->gitConfigUrl());
        EXPECT_TRUE(config.has_value());
        return config ? *config : nullptr;
    }

    // The references as the first refresh reads them, with default settings.
    std::shared_ptr<const RepositoryReferences>
    references(const std::shared_ptr<const RepositoryReferences>& previous = nullptr) const {
        auto references = ReferenceLoading::loadRepositoryReferences(
            *module, *config(), *WorktreeConfig::defaultConfig(), *RepositoryConfig::defaultConfig(),
            std::nullopt, previous, *store);
        EXPECT_TRUE(references.has_value())
            << (references ? "" : references.error().description().toStdString());
        return references ? *references : nullptr;
    }
};

inline OpenedRepository openRepository(const std::string& path) {
    auto module = OpenRepositoryGitCommand::execute(QString::fromStdString(path));
    EXPECT_TRUE(module.has_value());
    OpenedRepository opened{*module, nullptr};
    opened.store = std::make_shared<CommitStore>(*opened.module);
    return opened;
}

} // namespace tarn::test
