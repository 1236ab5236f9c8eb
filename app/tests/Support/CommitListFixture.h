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
#include "Git/GitConfigFile.h"
#include "GitFixture.h"
#include "Jobs/JobMonitor.h"
#include "Models/RepositoryReferences.h"
#include "Models/RepositoryStashes.h"
#include "Models/RevisionStorage.h"

namespace tarn::test {

class CommitListFixture : public GitFixture {
protected:
    // The small histories the commit list is tested and looked at with, each in a repository named after
    // it, on main:
    // - "linear": four commits; the second tagged v1.0 (annotated), the third also on topic and on an
    //   untracked origin/main; subjects with a bracketed tag and a "feat:" prefix;
    // - "merge": a base tagged v1, two commits on feature and one on main, merged with --no-ff;
    // - "octopus": one commit on each of one, two and three, merged at once;
    // - "criss-cross": main and side each merge the other's first commit, then both go on.
    inline static const std::vector<std::string> histories = {"linear", "merge", "octopus", "criss-cross"};

    std::string makeHistory(const std::string& kind) {
        const std::string repo = init_repository(kind);
        commit_file(repo, "a.txt", "0", "Initial commit");
        if (kind == "linear") {
            commit_file(repo, "a.txt", "1", "[ABC-12] Fix crash on start");
            git(repo, {"tag", "-a", "-m", "release", "v1.0"});
            commit_file(repo, "a.txt", "2", "feat: add the settings page");
            git(repo, {"branch", "topic"});
            git(repo, {"update-ref", "refs/remotes/origin/main", "HEAD"});
            commit_file(repo, "a.txt", "3", "Tidy up the readme");
        } else if (kind == "merge") {
            git(repo, {"tag", "v1"});
            git(repo, {"checkout", "--quiet", "-b", "feature"});
            commit_file(repo, "f.txt", "1", "feature: first step");
            commit_file(repo, "f.txt", "2", "feature: second step");
            git(repo, {"checkout", "--quiet", "main"});
            commit_file(repo, "a.txt", "1", "main moves on");
            git(repo, {"merge", "--quiet", "--no-ff", "-m", "Merge branch 'feature'", "feature"});
        } else if (kind == "octopus") {
            for (const std::string branch : {"one", "two", "three"}) {
                git(repo, {"checkout", "--quiet", "-b", branch, "main"});
                commit_file(repo, branch + ".txt", "1", "work on " + branch);
            }
            git(repo, {"checkout", "--quiet", "main"});
            git(repo, {"merge", "--quiet", "-m", "Merge branches one, two and three", "one", "two", "three"});
        } else if (kind == "criss-cross") {
            git(repo, {"checkout", "--quiet", "-b", "side"});
            commit_file(repo, "s.txt", "1", "side 1");
            git(repo, {"checkout", "--quiet", "main"});
            commit_file(repo, "a.txt", "1", "main 1");
            git(repo, {"checkout", "--quiet", "side"});
            git(repo, {"merge", "--quiet", "--no-ff", "-m", "merge main into side", "main"});
            git(repo, {"checkout", "--quiet", "main"});
            git(repo, {"merge", "--quiet", "--no-ff", "-m", "merge side into main", "side~1"});
            commit_file(repo, "a.txt", "2", "main 2");
            git(repo, {"checkout", "--quiet", "side"});
            commit_file(repo, "s.txt", "2", "side 2");
            git(repo, {"checkout", "--quiet", "main"});
        }
        return repo;
    }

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
        const auto config = readGitConfig(opened.module->gitConfigUrl()).value();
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

    // The first count rows of a page, as a fetch that stopped after them delivers them: more to come.
    static std::shared_ptr<const RevisionStorage> firstRows(const RevisionStorage& page, size_t count) {
        const auto rows = static_cast<ptrdiff_t>(count);
        const size_t parentsEnd =
            count < page.rowCount() ? page.parentsIndexes()[count] : page.parentHandles().size();
        return std::make_shared<const RevisionStorage>(
            std::vector<OidHandle>(page.handles().begin(), page.handles().begin() + rows),
            std::vector<OidHandle>(page.parentHandles().begin(),
                                   page.parentHandles().begin() + static_cast<ptrdiff_t>(parentsEnd)),
            std::vector<uint32_t>(page.parentsIndexes().begin(), page.parentsIndexes().begin() + rows), true,
            page.timestamp(), page.gen());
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
