#pragma once

// A repository made by git, opened through the library, with what the commit list is built from: the
// references as the refresh reads them (with the worktree's filter lists), the first page of the history
// as the refresh loads it, and the stashes.

#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <QString>
#include <QStringList>

#include "Extensions/Bt/CommitStore.h"
#include "Git/Commands/Repository/GetReferencesGitCommand.h"
#include "Git/Commands/Repository/OpenRepositoryGitCommand.h"
#include "Git/Commands/RepositoryStatus/CommitPage.h"
#include "Git/Commands/Stashes/GetStashesGitCommand.h"
#include "Git/GitConfig.h"
#include "GitFixture.h"
#include "Jobs/JobMonitor.h"
#include "Models/RepositoryReferences.h"
#include "Models/RepositoryStashes.h"
#include "Models/RevisionStorage.h"

namespace tarn::test {

class CommitListFixture : public GitFixture {
protected:
    struct Opened {
        std::shared_ptr<const GitModule> module;
        std::shared_ptr<CommitStore> store;
        std::shared_ptr<const ReferenceStorage> storage;
        std::shared_ptr<const RevisionStorage> page;
        std::shared_ptr<const RepositoryStashes> stashes;

        std::shared_ptr<const RepositoryReferences>
        references(QStringList filter = {}, QStringList hidden = {}, bool hideTags = false) const {
            auto referenceFilter =
                std::make_shared<const ReferenceFilter>(*storage, filter, hidden, hideTags, std::nullopt);
            return std::make_shared<const RepositoryReferences>(storage, referenceFilter, QStringList{});
        }
        std::string sha(OidHandle handle) const { return store->sha(handle).hexString().toStdString(); }
    };

    // Opens the repository and loads every commit of its history into one page.
    Opened open(const std::string& repository) {
        Opened opened;
        opened.module = OpenRepositoryGitCommand::execute(QString::fromStdString(repository)).value();
        opened.store = std::make_shared<CommitStore>(*opened.module);
        const auto config = GitConfig::open(opened.module->gitConfigUrl()).value();
        opened.storage =
            GetReferencesGitCommand::execute(*opened.module, *config, false, *opened.store).value();
        const auto references = opened.references();
        JobMonitor monitor;
        opened.page = CommitPageLoading::load(*opened.module, *references, false, false, {}, *opened.store,
                                              monitor, CommitPageLoading::defaultMaxCommitCount)
                          .value()
                          .revisionStorage;
        opened.stashes = std::make_shared<const RepositoryStashes>(
            GetStashesGitCommand::execute(*opened.module, *opened.store).value());
        return opened;
    }

    // The ids git lists, one per line.
    std::vector<std::string> revList(const std::string& repository, std::vector<std::string> args) {
        args.insert(args.begin(), "rev-list");
        std::vector<std::string> ids;
        std::istringstream lines(git(repository, args));
        for (std::string line; std::getline(lines, line);) {
            if (!line.empty())
                ids.push_back(line);
        }
        return ids;
    }
};

} // namespace tarn::test
