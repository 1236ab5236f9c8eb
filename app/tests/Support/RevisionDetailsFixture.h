#pragma once

// A repository for the commit details tests, made by git: a root commit, a commit whose author differs
// from its committer with a rename and a message body, a side branch merged with a merge commit, and a
// tag, a branch and a remote-tracking branch at the merge. The ids are kept by name.
// LoadedRevisionDetailsTest opens it and reads it, with a host of the commit details that reads the opened
// repository.

#include <map>
#include <string>

#include "Controllers/RevisionDetails/RevisionDetailsHost.h"
#include "GitFixture.h"
#include "LoadedRepositorySupport.h"

namespace tarn::test {

inline std::string trimmedLine(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    return text;
}

// Base is a GitFixture (or a test class made from one); makeRepository fills ids.
template <typename Base> class RevisionDetailsRepository : public Base {
protected:
    std::map<std::string, std::string> ids;

    void makeRepository(const std::string& repository) {
        ids["root"] = this->commit_file(repository, "a.txt", "one\ntwo\nthree\n", "Root commit");
        this->write_file(repository + "/b.txt", "bee\n");
        this->git(repository, {"mv", "a.txt", "renamed.txt"});
        this->git(repository, {"add", "-A"});
        this->git(repository, {"commit", "-q", "--author=Other Author <other@example.com>", "-m",
                               "Second commit\n\n  Indented body line\nSee #12 and https://example.com/x"});
        ids["second"] = trimmedLine(this->git(repository, {"rev-parse", "HEAD"}));
        this->git(repository, {"checkout", "-q", "-b", "side"});
        ids["side"] = this->commit_file(repository, "side.txt", "side\n", "Side work");
        this->git(repository, {"checkout", "-q", "main"});
        ids["main2"] = this->commit_file(repository, "b.txt", "bee\nmore\n", "Main work");
        this->git(repository, {"merge", "-q", "--no-ff", "-m", "Merge branch 'side'", "side"});
        ids["merge"] = trimmedLine(this->git(repository, {"rev-parse", "HEAD"}));
        this->git(repository, {"tag", "v1.0"});
        this->git(repository, {"branch", "release"});
        this->git(repository, {"update-ref", "refs/remotes/origin/main", ids["merge"]});
    }

    // A commit on parent whose object has no author line (git makes one only when told to take the
    // object as it stands), its committer "Committer <committer@example.com>"; branch points at it. Its id.
    std::string commitWithoutAuthor(const std::string& repository, const std::string& parent,
                                    const std::string& branch) {
        const std::string tree = trimmedLine(this->git(repository, {"rev-parse", parent + "^{tree}"}));
        this->write_file("no-author-commit",
                         "tree " + tree + "\nparent " + parent +
                             "\ncommitter Committer <committer@example.com> 1700000000 +0100\n\nNo author\n");
        const std::string id =
            trimmedLine(this->git(repository, {"hash-object", "-t", "commit", "-w", "--literally",
                                               this->path("no-author-commit")}));
        this->git(repository, {"update-ref", "refs/heads/" + branch, id});
        return id;
    }
};

class LoadedRevisionDetailsTest : public RevisionDetailsRepository<LoadedRepositoryTest> {
protected:
    void SetUp() override {
        RevisionDetailsRepository<LoadedRepositoryTest>::SetUp();
        repository_ = init_repository();
        makeRepository(repository_);
        addToRepository();
        open(repository_);
        host_.repositoryData = [this] { return controller_->repositoryData(); };
        host_.commitStore = [this] { return controller_->commitStore(); };
        host_.jobQueue = [this] { return controller_->jobQueue(); };
    }
    // What a test adds to the repository before it is opened.
    virtual void addToRepository() {}

    std::string repository_;
    RevisionDetailsHost host_;
};

} // namespace tarn::test
