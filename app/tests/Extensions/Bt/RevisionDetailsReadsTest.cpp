#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Extensions/Bt/RevisionDetailsReads.h"
#include "RefreshTestSupport.h"
#include "RevisionDetailsFixture.h"

namespace {

using tarn::test::RevisionDetailsRepository;

class RevisionDetailsReadsTest : public RevisionDetailsRepository<tarn::test::GitFixture> {};

TEST_F(RevisionDetailsReadsTest, RecordsEqualWhatGitLogPrints) {
    const std::string repository = init_repository();
    makeRepository(repository);
    const auto opened = tarn::test::openRepository(repository);
    std::vector<OidHandle> handles;
    const std::vector<std::string> names = {"root", "second", "side", "merge"};
    for (const auto& name : names)
        handles.push_back(opened.store->oidHandle(Sha::parsing(std::string_view(ids[name]))));
    // A commit the repository lacks keeps its place as none.
    handles.push_back(
        opened.store->oidHandle(Sha::parsing(std::string_view("1234567890123456789012345678901234567890"))));
    const auto records = loadRevisionDetails(*opened.module, handles, *opened.store);
    ASSERT_TRUE(records.has_value()) << records.error().description().toStdString();
    ASSERT_EQ(records->size(), handles.size());
    EXPECT_EQ(records->back(), nullptr);
    for (size_t index = 0; index < names.size(); ++index) {
        const auto& record = (*records)[index];
        ASSERT_TRUE(record) << names[index];
        const std::string expected =
            git(repository, {"log", "-1", "--format=%P|%an|%ae|%at|%cn|%ce|%ct|%B", ids[names[index]]});
        QStringList parents;
        for (const Sha& parent : record->parents())
            parents.push_back(parent.hexString());
        const QString actual = parents.join(' ') + '|' + record->header().author->name() + '|' +
                               record->header().author->email() + '|' +
                               QString::number(record->header().authorDate.toSecsSinceEpoch()) + '|' +
                               record->committer().name() + '|' + record->committer().email() + '|' +
                               QString::number(record->committerDate().toSecsSinceEpoch()) + '|' +
                               record->header().message;
        // %B ends with the message's final line feed, which the record leaves out, and one of log's own.
        EXPECT_EQ(actual.toStdString(), tarn::test::trimmedLine(expected)) << names[index];
        EXPECT_EQ(record->sha().hexString().toStdString(), ids[names[index]]);
        EXPECT_EQ(record->oidHandle(), handles[index]);
    }
    EXPECT_TRUE((*records)[0]->parents().empty());
    EXPECT_EQ((*records)[3]->parents().size(), 2u);
    EXPECT_TRUE((*records)[1]->header().hasBody);
    EXPECT_FALSE((*records)[0]->header().hasBody);
    EXPECT_NE((*records)[1]->header().author->name(), (*records)[1]->committer().name());
}

// git shows no author for a commit whose object has no author line; its record has an empty one, and the
// rest as git shows it.
TEST_F(RevisionDetailsReadsTest, ACommitWithoutAnAuthorHasAnEmptyOne) {
    const std::string repository = init_repository();
    makeRepository(repository);
    const std::string id = commitWithoutAuthor(repository, ids["merge"], "no-author");
    const auto opened = tarn::test::openRepository(repository);
    const auto records = loadRevisionDetails(
        *opened.module, {opened.store->oidHandle(Sha::parsing(std::string_view(id)))}, *opened.store);
    ASSERT_TRUE(records.has_value()) << records.error().description().toStdString();
    ASSERT_EQ(records->size(), 1u);
    const auto& record = records->front();
    ASSERT_TRUE(record);
    const std::string expected = git(repository, {"log", "-1", "--format=%P|%an|%ae|%cn|%ce|%ct|%B", id});
    const QString actual = record->parents().front().hexString() + '|' + record->header().author->name() +
                           '|' + record->header().author->email() + '|' + record->committer().name() + '|' +
                           record->committer().email() + '|' +
                           QString::number(record->committerDate().toSecsSinceEpoch()) + '|' +
                           record->header().message;
    EXPECT_EQ(actual.toStdString(), tarn::test::trimmedLine(expected));
    EXPECT_EQ(tarn::test::trimmedLine(expected),
              ids["merge"] + "|||Committer|committer@example.com|1700000000|No author");
}

TEST(RevisionDetailsSignatureTest, LinesParseByTheirLastBrackets) {
    struct Case {
        const char* line;
        bool parses;
        const char* name;
        const char* email;
    };
    const Case cases[] = {
        {"Jane Doe <jane@example.com>", true, "Jane Doe", "jane@example.com"},
        {"Jane Doe    \t<jane@example.com>", true, "Jane Doe", "jane@example.com"},
        {"Jane < jane@example.com >", true, "Jane", " jane@example.com "},
        {"Jane <old@x> Doe <new@example.com>", true, "Jane <old@x> Doe", "new@example.com"},
        {"Jane Doe jane@example.com>", false, "", ""},
        {"Jane Doe <jane@example.com", false, "", ""},
        {"Jane > Doe <", false, "", ""},
    };
    for (const Case& entry : cases) {
        const auto identity = RevisionDetails::identityFromSignature(QString::fromUtf8(entry.line));
        ASSERT_EQ(identity.has_value(), entry.parses) << entry.line;
        if (identity) {
            EXPECT_EQ(identity->name(), QString::fromUtf8(entry.name)) << entry.line;
            EXPECT_EQ(identity->email(), QString::fromUtf8(entry.email)) << entry.line;
        }
    }
    EXPECT_TRUE(RevisionDetails::messageHasBody(u"Subject\n\nBody"));
    EXPECT_FALSE(RevisionDetails::messageHasBody(u"Subject\nBody\nMore"));
}

} // namespace
