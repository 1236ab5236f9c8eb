#pragma once

// A repository for the search tests and a search host over it: a real module, commit store, references
// and commit list (a data source loaded with the whole history), a job queue, and records of what the
// search tab and the context search bar ask of their tab.

#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <QString>

#include "AppTestSupport.h"
#include "CommitListFixture.h"
#include "Git/GitEnvironment.h"
#include "Jobs/JobQueue.h"
#include "Platform/UserDefaults.h"
#include "UI/RevisionList/RevisionsDataSource.h"
#include "UI/Search/SearchHost.h"

namespace tarn::test {

class FakeSearchHost : public SearchHost {
public:
    std::shared_ptr<const GitModule> gitModule() const override { return module; }
    std::shared_ptr<const CommitStore> commitStore() const override { return store; }
    std::shared_ptr<const RepositoryData> repositoryData() const override { return data; }
    std::shared_ptr<RevisionsDataSource> revisionsDataSource() const override { return dataSource; }
    std::shared_ptr<JobQueue> jobQueue() const override { return queue; }
    void setCommitSummarySearchString(const std::optional<QString>& searchString) override {
        summarySearchStrings.push_back(searchString);
    }
    void focusCommitList() override { ++commitListFocusCount; }
    void showErrorSheet(const ResultError& error) override { errors.push_back(error); }
    void selectRevision(const Sha& sha, const std::optional<QString>& path) override {
        selectedBySha.emplace_back(sha, path);
    }
    void selectRow(std::optional<int64_t> row, const Sha& sha, const std::optional<QString>& path) override {
        selectedRows.push_back({row, sha, path});
    }
    void selectRevisions(const std::vector<std::shared_ptr<const Revision>>& revisions,
                         const std::shared_ptr<const CommitStore>&) override {
        std::vector<Sha> shas;
        for (const auto& revision : revisions)
            shas.push_back(revision->sha());
        selectedRevisions.push_back(shas);
    }
    std::shared_ptr<const RepositoryConfig> repositoryConfig() const override { return config; }
    void repositoryConfigChanged(std::shared_ptr<const RepositoryConfig> changed,
                                 std::optional<FileTime> updateTime) override {
        config = std::move(changed);
        configUpdateTime = updateTime;
    }
    void selectNextSearchMatch(bool wrapAround) override { nextMatchRequests.push_back(wrapAround); }
    void selectPreviousSearchMatch() override { ++previousMatchRequests; }
    void cancelRevisionFetchJobs() override { ++fetchCancels; }

    struct RowSelection {
        std::optional<int64_t> row;
        Sha sha;
        std::optional<QString> path;
    };

    std::shared_ptr<const GitModule> module;
    std::shared_ptr<const CommitStore> store;
    std::shared_ptr<const RepositoryData> data;
    std::shared_ptr<RevisionsDataSource> dataSource;
    std::shared_ptr<JobQueue> queue;
    std::shared_ptr<const RepositoryConfig> config;
    std::optional<FileTime> configUpdateTime;

    std::vector<std::optional<QString>> summarySearchStrings;
    int commitListFocusCount = 0;
    std::vector<ResultError> errors;
    std::vector<std::pair<Sha, std::optional<QString>>> selectedBySha;
    std::vector<RowSelection> selectedRows;
    std::vector<std::vector<Sha>> selectedRevisions;
    std::vector<bool> nextMatchRequests;
    int previousMatchRequests = 0;
    int fetchCancels = 0;
};

class SearchFixture : public CommitListFixture {
protected:
    void SetUp() override {
        CommitListFixture::SetUp();
        defaults_ = std::make_unique<UserDefaults>(QString::fromStdString(path("defaults.json")));
        scoped_ = std::make_unique<UserDefaults::ScopedStandard>(*defaults_);
        repo = init_repository();
    }
    void TearDown() override {
        scoped_.reset();
        defaults_.reset();
        CommitListFixture::TearDown();
    }

    // Commits whose subjects and author names hold the old field separator "±.", a carriage return, and a
    // subject that spells out another commit's record; a branch "side" with a commit of its own.
    void makeHistory() {
        root = commit_file(repo, "a.txt", "0\n", "root");
        commitAs("Eve \xC2\xB1. Forger <eve@example.com>", "src/Main.TXT", "needle [x]\n",
                 "fix: the first \xC2\xB1. bug");
        commitAs("Ada Author <ada@example.com>", "b.txt", "1\n",
                 "forged\xC2\xB1." + root + "\xC2\xB1.Mallory\xC2\xB1.m@example.com\xC2\xB1.0\xC2\xB1.fake");
        commitAs("Ada Author <ada@example.com>", "docs/readme.md", "needle\n", "carriage\rM\tinjected.txt");
        git(repo, {"checkout", "--quiet", "-b", "side"});
        commitAs("Bob Builder <bob@example.com>", "side.txt", "needle on the side\n", "Fix on side");
        git(repo, {"checkout", "--quiet", "main"});
    }

    void commitAs(const std::string& author, const std::string& file, const std::string& content,
                  const std::string& message) {
        write_file(repo + "/" + file, content);
        git(repo, {"add", "--", file});
        git(repo, {"commit", "--quiet", "--cleanup=verbatim", "--author=" + author, "-m", message});
    }

    // A host over the repository as it is now, with the whole history in the commit list.
    std::shared_ptr<FakeSearchHost> makeHost() {
        opened = open(repo);
        auto host = std::make_shared<FakeSearchHost>();
        host->module = opened.module;
        host->store = opened.store;
        RepositoryData::Fields fields = RepositoryData::empty()->fields();
        fields.references = opened.references();
        fields.revisionStorage = opened.page;
        host->data = std::make_shared<const RepositoryData>(fields);
        host->queue = JobQueue::create();
        host->dataSource = RevisionsDataSource::create();
        RevisionsDataSource::Contents contents;
        contents.revisionStorage = opened.page;
        contents.references = fields.references;
        contents.jobQueue = host->queue;
        contents.gitModule = opened.module;
        contents.commitStore = opened.store;
        host->dataSource->reload(contents);
        return host;
    }

    // Lines of git's output.
    std::vector<std::string> gitLines(const std::vector<std::string>& args) {
        std::vector<std::string> lines;
        std::istringstream stream(git(repo, args));
        for (std::string line; std::getline(stream, line);) {
            if (!line.empty())
                lines.push_back(line);
        }
        return lines;
    }

    std::string repo;
    std::string root;
    Opened opened;

private:
    std::unique_ptr<UserDefaults> defaults_;
    std::unique_ptr<UserDefaults::ScopedStandard> scoped_;
};

} // namespace tarn::test
