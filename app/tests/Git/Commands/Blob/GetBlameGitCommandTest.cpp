/*
 * Runs the blame command on small repositories and holds its chunks against what git prints for
 * the same file and revision. One helper spreads chunks into a map from line number to commit id
 * and the other builds the same map from git's output, so a single equality compares them. The
 * last test gives handwritten lines to the parser instead, to pin down layouts and errors. The
 * commit store is built from the opened module and handed to both execute and parse.
 */
#include <map>
#include <memory>
#include <sstream>

#include "Extensions/Bt/CommitStore.h"
#include "Git/Commands/Blob/GetBlameGitCommand.h"
#include "Git/Commands/Repository/OpenRepositoryGitCommand.h"
#include "GitFixture.h"

namespace {

QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

class GetBlameGitCommandTest : public tarn::test::GitFixture {
protected:
    // Line number -> commit id, from git's line-porcelain output.
    std::map<int64_t, QString> linePorcelain(const std::string& repository,
                                             const std::vector<std::string>& args) {
        std::vector<std::string> all{"blame", "--line-porcelain"};
        all.insert(all.end(), args.begin(), args.end());
        std::map<int64_t, QString> lines;
        std::istringstream output(git(repository, all));
        std::string line;
        while (std::getline(output, line)) {
            const QStringList fields = qs(line).split(' ');
            // A header holds the id, the line in that commit and the line in the final file, so
            // "<id> 4 5 1" is stored under 5. Content lines start with a tab and are skipped, as
            // their text could otherwise pass for a header.
            if (fields.size() >= 3 && fields[0].size() == 40 && !line.starts_with('\t'))
                lines[fields[2].toLongLong()] = fields[0];
        }
        return lines;
    }

    static std::map<int64_t, QString> expand(const std::vector<BlameChunk>& chunks) {
        std::map<int64_t, QString> lines;
        for (const BlameChunk& chunk : chunks) {
            for (int64_t k = 0; k < chunk.lineCount(); ++k)
                lines[chunk.lineNumber() + k] = chunk.revision()->sha().hexString();
        }
        return lines;
    }
};

TEST_F(GetBlameGitCommandTest, LinesMapToTheCommitsGitNames) {
    const std::string repository = init_repository();
    commit_file(repository, "f.txt", "one\ntwo\nthree\nfour\n", "first");
    write_file("repo/f.txt", "one\n2\nthree\n4\nfive\n");
    git(repository, {"commit", "--quiet", "-a", "-m", "second\n\nbody",
                     "--author=Second Author Jr <second@example.com>"});
    write_file("repo/f.txt", "one\n2\nthree\n4\nfive\nsix\n");

    const auto module = OpenRepositoryGitCommand::execute(qs(repository)).value();
    CommitStore store(*module);
    const GetBlameGitCommand blame(QStringLiteral("<>"));

    const auto committed = blame.execute(*module, "f.txt", QStringLiteral("HEAD"), store).value();
    EXPECT_EQ(expand(committed), linePorcelain(repository, {"HEAD", "--", "f.txt"}));
    // The second commit owns two groups, described once and shared.
    std::map<QString, std::shared_ptr<const Revision>> byId;
    for (const BlameChunk& chunk : committed) {
        // The first sight of an id inserts a null pointer, so the comparison starts with the
        // commit's second chunk. It compares addresses, not contents.
        auto& known = byId[chunk.revision()->sha().hexString()];
        if (known) {
            EXPECT_EQ(known.get(), chunk.revision().get());
        }
        known = chunk.revision();
    }
    ASSERT_EQ(byId.size(), 2u);
    const QString head = qs(git(repository, {"rev-parse", "HEAD"})).trimmed();
    const auto& second = byId[head];
    EXPECT_EQ(second->header().author->name(), "Second Author Jr");
    EXPECT_EQ(second->header().author->email(), "second@example.com");
    EXPECT_EQ(second->header().message, "second");
    // The commit was made with a body, but blame prints only the summary line, so the header can't
    // report one.
    EXPECT_FALSE(second->header().hasBody);
    EXPECT_EQ(second->header().authorDate.toSecsSinceEpoch(),
              qs(git(repository, {"log", "-1", "--format=%at"})).trimmed().toLongLong());
    EXPECT_EQ(store.sha(second->oidHandle()), second->sha());

    // The working tree: the uncommitted line is a chunk like any other.
    const auto working = blame.execute(*module, "f.txt", std::nullopt, store).value();
    EXPECT_EQ(expand(working), linePorcelain(repository, {"--", "f.txt"}));
    EXPECT_EQ(expand(working).at(6), QString(40, '0'));

    // A path or revision that git can't find gives a successful result without chunks, not an
    // error. HEAD~5 reaches past the two commits made here.
    EXPECT_TRUE(blame.execute(*module, "missing.txt", QStringLiteral("HEAD"), store).value().empty());
    EXPECT_TRUE(blame.execute(*module, "f.txt", QStringLiteral("HEAD~5"), store).value().empty());
}

TEST_F(GetBlameGitCommandTest, NamesThatLookLikeOptionsReachGitAsPaths) {
    const std::string repository = init_repository();
    // Without a "--" before them, git would take the first two names for options.
    const std::vector<std::string> names{"-n.txt", "--reverse", "with space.txt"};
    for (const std::string& name : names)
        commit_file(repository, name, "one\ntwo\n", "add");
    const auto module = OpenRepositoryGitCommand::execute(qs(repository)).value();
    CommitStore store(*module);
    const GetBlameGitCommand blame(QStringLiteral("<>"));
    for (const std::string& name : names) {
        const auto chunks = blame.execute(*module, qs(name), QStringLiteral("HEAD"), store);
        ASSERT_TRUE(chunks) << name;
        EXPECT_EQ(expand(*chunks).size(), 2u) << name;
        EXPECT_EQ(expand(*chunks), linePorcelain(repository, {"HEAD", "--", name})) << name;
    }
}

TEST_F(GetBlameGitCommandTest, PorcelainLayout) {
    const std::string repository = init_repository();
    const auto module = OpenRepositoryGitCommand::execute(qs(repository)).value();
    CommitStore store(*module);
    const GetBlameGitCommand blame(QStringLiteral("<>"));
    const QString a(40, 'a');
    const QString b(40, 'b');
    const QStringList description{
        "author A",        "author-mail <a@x>",    "author-time 100",  "author-tz +0000",
        "committer C",     "committer-mail <c@x>", "committer-time 5", "committer-tz +0100",
        "summary Subject", "previous " + b + " f", "filename f"};
    QStringList lines{a + " 1 1 2"};
    lines << description << "\tline 1" << a + " 2 2"
          << "\tline 2" << a + " 4 5 1"
          << "filename f"
          << "\tline 5" << a + " 5 6 x"
          << "\tline 6";
    const auto chunks = blame.parse(lines, store).value();
    ASSERT_EQ(chunks.size(), 2u);
    EXPECT_EQ(chunks[0].lineNumber(), 1);
    EXPECT_EQ(chunks[0].lineCount(), 2);
    EXPECT_EQ(chunks[1].lineNumber(), 5);
    EXPECT_EQ(chunks[1].lineCount(), 1);
    EXPECT_EQ(chunks[0].revision().get(), chunks[1].revision().get());
    EXPECT_EQ(chunks[0].revision()->header().author->email(), "a@x");
    EXPECT_EQ(chunks[0].revision()->header().authorDate.toSecsSinceEpoch(), 100);

    // A header with too few fields or a line number that isn't numeric is quoted in the message.
    // The rest get the general text: one has "writer" where "author" belongs, one ends before its
    // content line and one starts with no valid id.
    const struct {
        QStringList lines;
        QString message;
    } failures[] = {
        {{a + " 1"}, "Can't parse blame header line: '" + a + " 1'."},
        {{a + " 1 x 1"}, "Can't parse blame header line: '" + a + " 1 x 1'."},
        {QStringList{a + " 1 1 1", "writer A"} + description.mid(1) + QStringList{"\tx"},
         "Cannot parse blame."},
        {QStringList{a + " 1 1 1"} + description, "Cannot parse blame."},
        {{"zz 1 1 1", "\tx"}, "Cannot parse blame."},
    };
    for (const auto& entry : failures) {
        const auto failed = blame.parse(entry.lines, store);
        ASSERT_FALSE(failed.has_value()) << entry.message.toStdString();
        EXPECT_TRUE(failed.error().is(ResultError::Kind::parseError));
        EXPECT_EQ(failed.error().message(), entry.message);
    }
}

} // namespace
