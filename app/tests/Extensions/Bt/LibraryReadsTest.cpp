/*
 * Reads blobs, sizes, ahead and behind counts and commit headers through the library and compares
 * them with what git prints for the same repository. The fixture prepares two diverged branches, a
 * module opened through the library and one store that translates handles for every test. Failures
 * come back as error results whose kind matters to callers, so missing objects, objects of the
 * wrong type, unopened modules and damaged commits each have their own checks.
 */
#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

#include <QRegularExpression>

#include "Extensions/Bt/CommitStore.h"
#include "Extensions/Bt/LibraryReads.h"
#include "Git/Commands/Repository/OpenRepositoryGitCommand.h"
#include "GitFixture.h"

namespace {

QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

class LibraryReadsTest : public tarn::test::GitFixture {
protected:
    // Builds a fork: "base" is followed by "main one" on main and by "side one" and "side two" on
    // side. main~1 and side~2 are thus the same commit. It ends on main, so commits that a test
    // adds extend main.
    void SetUp() override {
        GitFixture::SetUp();
        repository_ = init_repository();
        commit_file(repository_, "a.txt", "a\n", "base");
        git(repository_, {"switch", "--quiet", "-c", "side"});
        commit_file(repository_, "side.txt", "s1\n", "side one");
        commit_file(repository_, "side.txt", "s2\n", "side two");
        git(repository_, {"switch", "--quiet", "main"});
        commit_file(repository_, "a.txt", "a2\n", "main one");
        auto opened = OpenRepositoryGitCommand::execute(qs(repository_));
        ASSERT_TRUE(opened.has_value());
        module_ = *opened;
        store_ = std::make_shared<CommitStore>(*module_);
    }

    // Works for any expression git resolves, including "main:a.txt", which gives the id of a blob.
    // It is unwrapped without a check, so the expression must exist.
    Sha revParse(const std::string& revision) {
        return Sha::fromHexString(qs(git(repository_, {"rev-parse", revision})).trimmed()).value();
    }

    std::string repository_;
    std::shared_ptr<const GitModule> module_;
    std::shared_ptr<CommitStore> store_;
};

TEST_F(LibraryReadsTest, BlobsAgreeWithGit) {
    // The last entry reads the earlier content of a file that was changed later, "s1\n" instead of
    // "s2\n".
    for (const char* revision : {"main:a.txt", "side:side.txt", "side~1:side.txt"}) {
        SCOPED_TRACE(revision);
        const Sha blob = revParse(revision);
        const auto content = readBlob(*module_, blob);
        ASSERT_TRUE(content.has_value()) << content.error().description().toStdString();
        const std::string expected = git(repository_, {"cat-file", "blob", revision});
        EXPECT_EQ(content->toStdString(), expected);
        // The size comes in two layers: the result may be an error, and the value inside it may be
        // absent.
        const auto size = readBlobSize(*module_, blob);
        ASSERT_TRUE(size.has_value());
        EXPECT_EQ(*size, static_cast<int64_t>(expected.size()));
    }
    // An empty blob.
    commit_file(repository_, "empty.txt", "", "empty");
    const auto empty = readBlob(*module_, revParse("main:empty.txt"));
    ASSERT_TRUE(empty.has_value());
    EXPECT_TRUE(empty->isEmpty());
    const auto emptySize = readBlobSize(*module_, revParse("main:empty.txt"));
    ASSERT_TRUE(emptySize.has_value());
    // An empty blob has the size 0, which must stay distinct from the absent size given for the
    // zero id.
    EXPECT_EQ(*emptySize, std::optional<int64_t>(0));
}

TEST_F(LibraryReadsTest, BlobFailures) {
    // A well-formed id of 40 digits that names no object, so the failure comes from the lookup and
    // not from parsing.
    const Sha missing = Sha::fromHexString(qs(std::string(39, '1') + "2")).value();
    const auto notThere = readBlob(*module_, missing);
    ASSERT_FALSE(notThere.has_value());
    EXPECT_TRUE(notThere.error().is(ResultError::Kind::notFound));
    const auto noSize = readBlobSize(*module_, missing);
    ASSERT_FALSE(noSize.has_value());
    EXPECT_TRUE(noSize.error().is(ResultError::Kind::notFound));

    // This object exists but has the wrong type. That is a library error naming the id, not
    // notFound, so a caller can tell the two apart.
    const auto commit = readBlob(*module_, revParse("main"));
    ASSERT_FALSE(commit.has_value());
    EXPECT_TRUE(commit.error().is(ResultError::Kind::btError));
    EXPECT_TRUE(commit.error().message().contains(revParse("main").hexString() + " is not a blob"));
}

TEST_F(LibraryReadsTest, TheZeroIdAndEqualHandlesAreAnsweredWithoutTheLibrary) {
    // This module has no library record, so any library call would fail.
    const GitModule unopened(qs(repository_), qs(repository_ + "/.git"));
    const auto content = readBlob(unopened, Sha{});
    ASSERT_TRUE(content.has_value());
    EXPECT_TRUE(content->isEmpty());
    const auto size = readBlobSize(unopened, Sha{});
    ASSERT_TRUE(size.has_value());
    EXPECT_EQ(*size, std::nullopt);
    const OidHandle handle = store_->oidHandle(revParse("main"));
    // Equal handles give 0 and 0 straight away, without walking any history.
    EXPECT_EQ(getBehindAhead(unopened, handle, handle, *store_), (std::pair<int64_t, int64_t>(0, 0)));

    // The control for the checks above: a real blob id does need the library, and the module
    // without a record then fails with a bug error.
    const auto failed = readBlob(unopened, revParse("main:a.txt"));
    ASSERT_FALSE(failed.has_value());
    EXPECT_TRUE(failed.error().is(ResultError::Kind::bug));
}

TEST_F(LibraryReadsTest, BehindAheadAgreesWithGit) {
    // By the fixture's history, main against side gives 1 and 2, and the reverse gives 2 and 1.
    // From the fork point, main~1 against side gives 0 and 2, and side against side~2 gives 2 and
    // 0, so each side is zero once.
    const struct {
        const char* left;
        const char* right;
    } cases[] = {{"main", "side"}, {"side", "main"}, {"main~1", "side"}, {"side", "side~2"}};
    for (const auto& entry : cases) {
        SCOPED_TRACE(std::string(entry.left) + "..." + entry.right);
        const auto counts = getBehindAhead(*module_, store_->oidHandle(revParse(entry.left)),
                                           store_->oidHandle(revParse(entry.right)), *store_);
        ASSERT_TRUE(counts.has_value()) << counts.error().description().toStdString();
        // With three dots git counts the commits reachable from only one of the two; --left-right
        // prints the left count first, which fixes the order of the pair.
        const QStringList expected = qs(git(repository_, {"rev-list", "--left-right", "--count",
                                                          std::string(entry.left) + "..." + entry.right}))
                                         .split(QRegularExpression("\\s+"), Qt::SkipEmptyParts);
        ASSERT_EQ(expected.size(), 2);
        EXPECT_EQ(counts->first, expected[0].toLongLong());
        EXPECT_EQ(counts->second, expected[1].toLongLong());
    }
}

TEST_F(LibraryReadsTest, HeadersAgreeWithGitUnderTheMailmap) {
    write_file("repo/b.txt", "b\n");
    git(repository_, {"add", "b.txt"});
    git(repository_,
        {"commit", "--quiet", "--author=Old Name <old@example.com>", "-m", "with a body\n\nthe body"});
    commit_file(repository_, "c.txt", "c\n", "after");
    // Written after the commits and left uncommitted: the commit object still says "Old Name", and
    // the new name can only come from applying this file while reading.
    write_file("repo/.mailmap", "New Name <new@example.com> <old@example.com>\n");

    const QStringList ids = qs(git(repository_, {"rev-list", "--all"})).split('\n', Qt::SkipEmptyParts);
    std::vector<OidHandle> handles;
    for (const QString& id : ids)
        handles.push_back(store_->oidHandle(Sha::fromHexString(id).value()));
    const auto headers = getRevisionHeaders(*module_, handles, *store_);
    ASSERT_TRUE(headers.has_value()) << headers.error().description().toStdString();
    // Headers come back in the order of the handles, one for each, and the loop relies on that to
    // pair them by index.
    ASSERT_EQ(headers->size(), handles.size());

    std::shared_ptr<const UserIdentity> ada;
    for (size_t index = 0; index < handles.size(); ++index) {
        SCOPED_TRACE(ids[index].toStdString());
        // %aN and %aE apply the mailmap, as the library is expected to. The fields are separated
        // by NUL, which cannot occur in a name or subject, so the split gives exactly five parts.
        const QStringList expected =
            qs(git(repository_,
                   {"log", "-1", "--format=%aN%x00%aE%x00%at%x00%s%x00%b", ids[index].toStdString()}))
                .split(QChar(0));
        ASSERT_EQ(expected.size(), 5);
        const RevisionHeader& header = (*headers)[index];
        ASSERT_TRUE(header.author);
        EXPECT_EQ(header.author->name(), expected[0]);
        EXPECT_EQ(header.author->email(), expected[1]);
        EXPECT_EQ(header.authorDate.toSecsSinceEpoch(), expected[2].toLongLong());
        EXPECT_EQ(header.message, expected[3]);
        // git ends its output with a line break even without a body, so the last field is trimmed
        // before it is tested.
        EXPECT_EQ(header.hasBody, !expected[4].trimmed().isEmpty());
        // One object per person.
        if (header.author->name() == "Ada Author") {
            if (ada) {
                // Compares the shared pointers, not the names: commits by one author must refer to
                // the same identity object.
                EXPECT_EQ(header.author, ada);
            }
            ada = header.author;
        }
    }
    // Guards against an empty proof: had no commit carried this author, the comparison in the loop
    // would never have run.
    EXPECT_TRUE(ada);
    EXPECT_TRUE(std::any_of(headers->begin(), headers->end(), [](const RevisionHeader& header) {
        return header.author->name() == "New Name";
    }));

    // An empty request is a success with an empty list, not an error.
    const auto none = getRevisionHeaders(*module_, {}, *store_);
    ASSERT_TRUE(none.has_value());
    EXPECT_TRUE(none->empty());
}

// A commit whose object is damaged is marked with its error; the rest of the page reads.
TEST_F(LibraryReadsTest, AnUnreadableCommitSaysWhyAndTheOthersRead) {
    const std::string broken = commit_file(repository_, "d.txt", "d\n", "to be damaged");
    commit_file(repository_, "e.txt", "e\n", "newest");
    // A loose object lies in a folder named after the first two digits of its id, in a file named
    // after the rest: 61c7... becomes objects/61/c7....
    const std::string object = repository_ + "/.git/objects/" + broken.substr(0, 2) + "/" + broken.substr(2);
    // git stores objects read-only, so write permission has to be added before the file can be
    // overwritten.
    std::filesystem::permissions(object, std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add);
    // write_file takes a path relative to the fixture's root; the extra 1 also removes the slash
    // after it.
    write_file(object.substr(root().size() + 1), "not an object");
    const std::vector<OidHandle> handles = {
        store_->oidHandle(revParse("HEAD")),
        store_->oidHandle(Sha::fromHexString(QString::fromStdString(broken)).value())};
    const auto headers = getRevisionHeaders(*module_, handles, *store_);
    // One damaged commit does not fail the whole call; its error is placed in that commit's own
    // header.
    ASSERT_TRUE(headers.has_value()) << headers.error().description().toStdString();
    ASSERT_EQ(headers->size(), 2u);
    EXPECT_EQ((*headers)[0].message, "newest");
    EXPECT_TRUE((*headers)[1].message.startsWith("This commit cannot be read: "))
        << (*headers)[1].message.toStdString();
    EXPECT_TRUE((*headers)[1].message.contains(QString::fromStdString(broken)));
    // The author object exists even here, with an empty name, so code that shows the header can
    // dereference it.
    EXPECT_EQ((*headers)[1].author->name(), "");
    // Its date is unknown, not the start of 1970.
    EXPECT_TRUE((*headers)[0].authorDate.isValid());
    EXPECT_FALSE((*headers)[1].authorDate.isValid());
}

} // namespace
