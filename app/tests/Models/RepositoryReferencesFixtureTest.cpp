/*
 * Reads the references and HEAD of real repositories through the native library and compares them
 * with what git reports. LibraryRepository opens a repository, keeps a commit store for it and
 * turns the library's packed listing into a ReferenceStorage; RepositoryReferences is then built
 * from that storage, a filter and the pins. Commits travel as handles, which are turned back into
 * ids by the store that took part in the read. forEachRef supplies git's side of the comparison.
 */
#include <algorithm>
#include <map>
#include <sstream>

#include <QLocale>

#include "Extensions/Bt/CommitStore.h"
#include "Extensions/Bt/LibraryReads.h"
#include "Extensions/Bt/LibraryRepository.h"
#include "Extensions/Foundation/TextOrdering.h"
#include "Git/Commands/Repository/OpenRepositoryGitCommand.h"
#include "Git/GitConfigFile.h"
#include "GitFixture.h"
#include "Models/Head.h"
#include "Models/RepositoryReferences.h"
#include "bt.h"

namespace {

QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

// A repository opened through the library with a commit store of its own.
class LibraryRepository {
public:
    // module_ is declared before store_ and so is initialized first, which matters because the
    // store is made from the module.
    explicit LibraryRepository(const std::string& path)
        : module_(OpenRepositoryGitCommand::execute(qs(path)).value())
        , store_(std::make_shared<CommitStore>(*module_)) {}

    const CommitStore& store() const { return *store_; }
    Sha sha(OidHandle handle) const { return store_->sha(handle); }

    // The references as the refresh builds them: the library's lists and the configuration's upstreams.
    std::shared_ptr<const ReferenceStorage> readStorage(bool hideTags = false) const {
        // The record's buffers are given back by bt_references_free, so names, handles, symrefs
        // and fingerprint are all copied out before that call.
        BtReferences record{};
        EXPECT_EQ(bt_references_read(btRepoPath(*module_), hideTags ? 1 : 0, store_->handle(), &record),
                  BT_RESULT_SUCCESS);
        QStringList names;
        // The names lie end to end in one buffer, and name_ends holds the offset just past each.
        // For HEAD followed by refs/heads/main the ends are 4 and 19: the first name spans 0 to 4,
        // the second 4 to 19.
        for (uint64_t index = 0; index < record.name_ends_len; ++index) {
            const uint64_t start = index == 0 ? 0 : record.name_ends[index - 1];
            names << QString::fromUtf8(reinterpret_cast<const char*>(record.names) + start,
                                       static_cast<qsizetype>(record.name_ends[index] - start));
        }
        std::vector<OidHandle> handles(record.targets, record.targets + record.targets_len);
        QStringList symrefs, targets;
        const auto* text = reinterpret_cast<const char*>(record.symref_text);
        // The ends come in pairs, a symbolic name and then its target, in one running text. For
        // HEAD and refs/heads/main they are 4 and 19, and a following pair starts at 19. Testing
        // index + 1 keeps both ends of a pair in range and also holds for a length of 0, where
        // subtracting from the unsigned length would wrap.
        for (uint64_t index = 0; index + 1 < record.symref_ends_len; index += 2) {
            const uint64_t start = index == 0 ? 0 : record.symref_ends[index - 1];
            symrefs << QString::fromUtf8(text + start,
                                         static_cast<qsizetype>(record.symref_ends[index] - start));
            targets << QString::fromUtf8(
                text + record.symref_ends[index],
                static_cast<qsizetype>(record.symref_ends[index + 1] - record.symref_ends[index]));
        }
        const uint64_t fingerprint = record.fingerprint;
        bt_references_free(&record);
        // Upstreams come from the configuration file and not from the record, hence this second
        // read.
        const auto config = readGitConfig(module_->gitConfigUrl());
        EXPECT_TRUE(config.has_value());
        return std::make_shared<const ReferenceStorage>(names, std::move(handles), fingerprint,
                                                        std::vector<QDateTime>{}, symrefs, targets,
                                                        (*config)->readUpstreams());
    }

private:
    std::shared_ptr<const GitModule> module_;
    std::shared_ptr<CommitStore> store_;
};

// One reference as the two sides are compared: the hex id of the commit and the full name of the
// upstream, empty when there is none. The defaulted equality lets whole maps be compared at once.
struct Expected {
    std::string id;
    std::string upstream;
    bool operator==(const Expected&) const = default;
};

class RepositoryReferencesFixture : public tarn::test::GitFixture {
protected:
    void SetUp() override {
        GitFixture::SetUp();
        // The order of names checked below depends on the locale, so it is fixed for the test and
        // reset in TearDown.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    void TearDown() override {
        QLocale::setDefault(QLocale::system());
        GitFixture::TearDown();
    }

    // Every reference git lists, with the commit it leads to (annotated tags peeled) and its upstream.
    std::map<std::string, Expected> forEachRef(const std::string& repository) {
        std::map<std::string, Expected> references;
        std::istringstream lines(
            git(repository,
                {"for-each-ref", "--format=%(refname)%09%(objectname)%09%(*objectname)%09%(upstream)"}));
        for (std::string line; std::getline(lines, line);) {
            std::vector<std::string> fields;
            std::istringstream parts(line);
            for (std::string field; std::getline(parts, field, '\t');)
                fields.push_back(field);
            // std::getline yields no field after a trailing tab. A plain branch without an
            // upstream gives its name, its id and an empty peeled id, which is three fields, so
            // the resize adds the fourth and fields[3] can be read.
            fields.resize(4);
            // The peeled id is filled in for annotated tags; other references leave it empty and
            // use their own object id.
            references[fields[0]] = Expected{fields[2].empty() ? fields[1] : fields[2], fields[3]};
        }
        return references;
    }
};

TEST_F(RepositoryReferencesFixture, ReferencesFromTheLibraryAgreeWithForEachRef) {
    const std::string repository = init_repository();
    const std::string first = commit_file(repository, "a.txt", "a\n", "first");
    const std::string second = commit_file(repository, "a.txt", "b\n", "second");
    // The names probe ordering and case: Main beside main, numbers of one and two digits, a slash
    // and, as UTF-8 bytes, an accented first letter.
    for (const char* branch : {"feature/x", "Main", "release-2", "release-10", "\xc3\xa9t\xc3\xa9"})
        git(repository, {"branch", branch, first});
    git(repository, {"tag", "v1", first});
    // An annotated tag is an object of its own, so its id differs from that of the commit and a
    // missing peel would show in the comparison.
    git(repository, {"tag", "-a", "v2", "-m", "second release"});
    git(repository, {"config", "remote.origin.url", path("elsewhere")});
    // This refspec maps refs/heads/main on the remote to the tracking reference
    // refs/remotes/origin/main. Without it git would report no upstream for main.
    git(repository, {"config", "remote.origin.fetch", "+refs/heads/*:refs/remotes/origin/*"});
    git(repository, {"config", "branch.main.remote", "origin"});
    git(repository, {"config", "branch.main.merge", "refs/heads/main"});
    // A remote of "." is this repository itself, so the upstream of feature/x is the local branch
    // refs/heads/main.
    git(repository, {"config", "branch.feature/x.remote", "."});
    git(repository, {"config", "branch.feature/x.merge", "refs/heads/main"});
    git(repository, {"update-ref", "refs/remotes/origin/main", first});
    git(repository, {"symbolic-ref", "refs/remotes/origin/HEAD", "refs/remotes/origin/main"});
    git(repository, {"update-ref", "refs/bisect/bad", second});
    // Packed and loose references together.
    git(repository, {"pack-refs", "--all"});
    // Made after packing, so topic stays loose while the branches made earlier are packed.
    git(repository, {"branch", "topic", second});

    LibraryRepository library(repository);
    const auto storage = library.readStorage();
    // Pins are given by full name and need not exist: refs/heads/gone names no reference here.
    const RepositoryReferences references(
        storage,
        std::make_shared<const ReferenceFilter>(*storage, QStringList{"HEAD"}, QStringList{"refs/tags/"},
                                                false, std::nullopt),
        QStringList{"refs/heads/topic", "refs/heads/gone"});

    std::map<std::string, Expected> expected = forEachRef(repository);
    // The remote's default-branch pointer is symbolic and no branch of its own.
    expected.erase("refs/remotes/origin/HEAD");
    std::map<std::string, Expected> built;
    for (const auto& item : references.items()) {
        // Upstreams are read from local branches; for other kinds the cast gives null and the
        // field stays empty, which matches git's empty column.
        const auto* branch = dynamic_cast<const LocalBranch*>(item.get());
        built[item->fullReference().toStdString()] = Expected{
            library.sha(item->oidHandle()).hexString().toStdString(),
            branch && branch->upstreamFullReference() ? branch->upstreamFullReference()->toStdString() : ""};
    }
    EXPECT_EQ(built, expected);

    // Sorted in the user's locale with numbers as numbers; each kind in its own list.
    for (size_t index = 1; index < references.items().size(); ++index)
        EXPECT_TRUE(Reference::compare(*references.items()[index - 1], *references.items()[index]) < 0)
            << index;
    QStringList local;
    for (const auto& branch : references.localBranches())
        local << branch->name();
    // English collation places the accented letter with e, ahead of f, and lowercase main before
    // Main; release-2 precedes release-10 by number.
    EXPECT_EQ(local, (QStringList{"\u00e9t\u00e9", "feature/x", "main", "Main", "release-2", "release-10",
                                  "topic"}));
    ASSERT_EQ(references.remoteBranches().size(), 1u);
    EXPECT_EQ(references.remoteBranches()[0]->remote(), "origin");
    EXPECT_EQ(references.tags().size(), 2u);

    // HEAD names refs/heads/main exactly, not refs/heads/Main.
    ASSERT_TRUE(references.activeBranch());
    EXPECT_EQ(references.activeBranch()->fullReference(), "refs/heads/main");
    EXPECT_EQ(library.sha(*references.headOidHandle()).hexString().toStdString(), second);
    EXPECT_EQ(references.headName(library.store()), "main");
    // Leads from the remote branch back to the local one that tracks it. The result is the active
    // branch object itself, not an equal copy.
    EXPECT_EQ(references.localBranch(*references.remoteBranches()[0]), references.activeBranch());
    EXPECT_EQ(references.symrefs(),
              (std::vector<RepositoryReferences::Symref>{
                  {"HEAD", "refs/heads/main"}, {"refs/remotes/origin/HEAD", "refs/remotes/origin/main"}}));

    // Filter and pins: "HEAD" is the branch and its upstream, the tags folder is hidden, a gone pin stays
    // listed only.
    EXPECT_EQ(references.filter()->stateOf("refs/heads/main"), ReferenceFilterState::filter);
    EXPECT_EQ(references.filter()->stateOf("refs/remotes/origin/main"), ReferenceFilterState::filter);
    EXPECT_EQ(references.filter()->stateOf("refs/heads/Main"), ReferenceFilterState::none);
    EXPECT_TRUE(references.filter()->isHidden("refs/tags/v2"));
    EXPECT_EQ(references.pinned(), QSet<QString>{"refs/heads/topic"});

    // The same listing gives the same fingerprint; hiding tags leaves them out.
    EXPECT_EQ(library.readStorage()->refsHash(), storage->refsHash());
    const auto withoutTags = library.readStorage(true);
    EXPECT_NE(withoutTags->refsHash(), storage->refsHash());
    EXPECT_TRUE(withoutTags->tags().isEmpty());
}

TEST_F(RepositoryReferencesFixture, HeadOfABranchAndADetachedHead) {
    const std::string repository = init_repository();
    const std::string id = commit_file(repository, "a.txt", "a\n", "first");
    const QString gitDir = qs(repository + "/.git");
    EXPECT_EQ(readHead(gitDir).value(), Head::reference("refs/heads/main"));

    git(repository, {"checkout", "--quiet", "--detach"});
    const auto detached = readHead(gitDir);
    ASSERT_TRUE(detached.has_value());
    // Without a branch the head carries the full hex id as its text, where the attached case above
    // carried a reference name.
    EXPECT_EQ(detached->kind(), Head::Kind::detachedHead);
    EXPECT_EQ(detached->text(), qs(id));

    LibraryRepository library(repository);
    const auto storage = library.readStorage();
    const RepositoryReferences references(storage, ReferenceFilter::empty(), {});
    EXPECT_EQ(references.activeBranch(), nullptr);
    // A detached HEAD still has a commit, though no branch is active.
    ASSERT_TRUE(references.headOidHandle());
    EXPECT_EQ(library.sha(*references.headOidHandle()).hexString(), qs(id));
    // A detached head is named by the first 7 characters of its id, which is looked up in the
    // store. The empty references have no head and so give no name.
    EXPECT_EQ(references.headName(library.store()), qs(id.substr(0, 7)));
    EXPECT_EQ(RepositoryReferences::empty()->headName(library.store()), std::nullopt);

    // A missing git directory is the library's failure.
    EXPECT_FALSE(readHead(qs(path("missing"))).has_value());
}

} // namespace
