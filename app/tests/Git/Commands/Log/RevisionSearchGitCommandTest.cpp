#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Git/Commands/Log/RevisionSearchGitCommand.h"
#include "SearchFixture.h"

namespace {

namespace Search = RevisionSearchGitCommand;
using tarn::test::SearchFixture;
using Type = RevisionSearchType;
using Scope = RevisionSearchScope;

std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> fields;
    size_t start = 0;
    for (size_t found; (found = text.find(separator, start)) != std::string::npos; start = found + 1)
        fields.push_back(text.substr(start, found - start));
    fields.push_back(text.substr(start));
    return fields;
}

class RevisionSearchGitCommandTest : public SearchFixture {
protected:
    struct Found {
        std::vector<std::shared_ptr<const RevisionWithFiles>> results;
        GitResult<> outcome;
    };

    Found run(const RevisionSearchQuery& query, const Search::MatchCallback& also = {}) {
        Found found{{}, {}};
        found.outcome = Search::execute(
            *opened.module, {}, query,
            [&](const std::shared_ptr<const RevisionWithFiles>& result) {
                found.results.push_back(result);
                if (also)
                    also(result);
            },
            *opened.store, monitor);
        return found;
    }

    JobMonitor monitor;
};

struct GitEquivalent {
    RevisionSearchQuery query;
    // The same search written out for git, without the output format.
    std::vector<std::string> gitArguments;
};

TEST_F(RevisionSearchGitCommandTest, FindsWhatGitLogFindsWithTheSameArguments) {
    makeHistory();
    opened = open(repo);
    const std::vector<std::string> everywhere = {"HEAD", "--branches", "--remotes", "--tags", "--"};
    const auto with = [&](std::vector<std::string> args, bool allRefs, std::vector<std::string> after = {}) {
        args.insert(args.begin(), {"log", "--max-count=1000"});
        if (allRefs)
            args.insert(args.end(), everywhere.begin(), everywhere.end());
        else
            args.push_back("--");
        args.insert(args.end(), after.begin(), after.end());
        return args;
    };
    const GitEquivalent cases[] = {
        {{Type::message, Scope::repository, "FIX"}, with({"--grep=FIX", "--regexp-ignore-case"}, true)},
        {{Type::message, Scope::currentBranch, "fix"}, with({"--grep=fix", "--regexp-ignore-case"}, false)},
        {{Type::message, Scope::repository, "f.x"}, with({"--grep=f.x", "--regexp-ignore-case"}, true)},
        {{Type::author, Scope::repository, "forger"},
         with({"--author=forger", "--regexp-ignore-case"}, true)},
        {{Type::author, Scope::repository, "\xC2\xB1."},
         with({"--author=\xC2\xB1.", "--regexp-ignore-case"}, true)},
        {{Type::diffContent, Scope::repository, "needle"}, with({"-G", "needle"}, true)},
        {{Type::diffContent, Scope::repository, "[x]"}, with({"-G", "\\[x\\]"}, true)},
        {{Type::diffPath, Scope::repository, "SRC/*.txt"}, with({}, true, {":(icase)SRC/*.txt"})},
        {{Type::diffPath, Scope::currentBranch, "*.txt"}, with({}, false, {":(icase)*.txt"})},
    };
    for (const GitEquivalent& entry : cases) {
        SCOPED_TRACE(entry.query.searchString.toStdString());
        std::vector<std::string> args = entry.gitArguments;
        args.insert(args.begin() + 2, "--format=%H%x00%aN%x00%aE%x00%at%x00%s");
        std::vector<std::string> expected;
        for (const std::string& line : gitLines(args))
            expected.push_back(line);
        const Found found = run(entry.query);
        ASSERT_TRUE(found.outcome.has_value()) << found.outcome.error().description().toStdString();
        ASSERT_EQ(found.results.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i) {
            const std::vector<std::string> fields = split(expected[i], '\0');
            const Revision& revision = *found.results[i]->revision();
            EXPECT_EQ(revision.sha().hexString().toStdString(), fields[0]);
            EXPECT_EQ(revision.header().author->name().toStdString(), fields[1]);
            EXPECT_EQ(revision.header().author->email().toStdString(), fields[2]);
            EXPECT_EQ(revision.header().authorDate.toSecsSinceEpoch(), std::stoll(fields[3]));
            EXPECT_EQ(revision.header().message.toStdString(), fields[4]);
            EXPECT_EQ(revision.oidHandle(), opened.store->oidHandle(revision.sha()));
        }
        EXPECT_FALSE(expected.empty());
    }
}

TEST_F(RevisionSearchGitCommandTest, DiffSearchesListTheFilesGitNames) {
    makeHistory();
    opened = open(repo);
    const Found found = run({Type::diffContent, Scope::repository, "needle"});
    ASSERT_TRUE(found.outcome.has_value());
    ASSERT_EQ(found.results.size(), 3u);
    std::vector<std::string> paths;
    for (const auto& result : found.results) {
        ASSERT_EQ(result->changedFiles().size(), 1u);
        paths.push_back(result->changedFiles()[0]->path().toStdString());
    }
    // The subject with a carriage return and a tab adds no file of its own.
    std::sort(paths.begin(), paths.end());
    EXPECT_EQ(paths, (std::vector<std::string>{"docs/readme.md", "side.txt", "src/Main.TXT"}));
    EXPECT_EQ(found.results[0]->changedFiles()[0]->indexStatus(), ChangedFile::Status::added);
    EXPECT_TRUE(run({Type::message, Scope::repository, "fix"}).results[0]->changedFiles().empty());
}

TEST_F(RevisionSearchGitCommandTest, ArgumentsEscapeBracketsAndAddNoRevisionsForTheCurrentBranch) {
    const QStringList head = {"-c",
                              "core.quotepath=true",
                              "log",
                              "--no-show-signature",
                              "--max-count=1000",
                              "--pretty=format:%H%x00%aN%x00%aE%x00%at%x00%s"};
    const struct {
        RevisionSearchQuery query;
        QStringList tail;
    } cases[] = {
        {{Type::diffContent, Scope::currentBranch, "a[b]"}, {"--raw", "--shortstat", "-G", "a\\[b\\]", "--"}},
        {{Type::diffPath, Scope::currentBranch, "-x"}, {"--raw", "--shortstat", "--", ":(icase)-x"}},
        {{Type::author, Scope::repository, "--all"},
         {"--author=--all", "--regexp-ignore-case", "HEAD", "--branches", "--remotes", "--tags", "--"}},
    };
    for (const auto& entry : cases)
        EXPECT_EQ(Search::arguments(entry.query), head + entry.tail);
}

// git writes the empty line between two commits only with the second, which a long search may find many
// seconds later: each commit of a diff search is reported on the last line git writes for it, fed here
// from git's own output for the search's arguments, line by line, without what follows.
TEST_F(RevisionSearchGitCommandTest, ADiffSearchReportsEachCommitOnItsOwnLastLine) {
    makeHistory();
    opened = open(repo);
    const std::vector<Submodule> noSubmodules;
    for (const RevisionSearchQuery& query :
         {RevisionSearchQuery{Type::diffContent, Scope::repository, "needle"},
          RevisionSearchQuery{Type::diffPath, Scope::repository, "*.txt"}}) {
        SCOPED_TRACE(query.searchString.toStdString());
        std::vector<std::string> args;
        for (const QString& argument : Search::arguments(query))
            args.push_back(argument.toStdString());
        const std::vector<std::string> lines = split(git(repo, args), '\n');
        std::vector<std::shared_ptr<const RevisionWithFiles>> results;
        Search::OutputReader reader(true, noSubmodules, *opened.store,
                                    [&](const auto& result) { results.push_back(result); });
        size_t headers = 0;
        size_t filesSinceHeader = 0;
        for (const std::string& line : lines) {
            const bool header = line.find('\0') != std::string::npos;
            const size_t before = results.size();
            reader.readLine(QString::fromStdString(line));
            if (header) {
                // The commit before was reported before this line came.
                EXPECT_EQ(before, headers);
                ++headers;
                filesSinceHeader = 0;
            } else if (results.size() == before && !line.empty()) {
                ++filesSinceHeader;
            }
            if (results.size() > before) {
                EXPECT_FALSE(line.empty())
                    << "reported only on the separator that comes with the next commit";
                ASSERT_EQ(results.size(), headers);
                EXPECT_EQ(results.back()->changedFiles().size(), filesSinceHeader);
                EXPECT_FALSE(results.back()->changedFiles().empty());
            }
        }
        EXPECT_GE(headers, 3u);
        EXPECT_EQ(results.size(), headers);
    }
}

TEST_F(RevisionSearchGitCommandTest, NothingIsReportedAfterACancel) {
    makeHistory();
    opened = open(repo);
    for (const Type type : {Type::message, Type::diffPath}) {
        monitor.setState(JobMonitorState::inProgress);
        const QString text = type == Type::message ? "o" : "*";
        const Found found = run({type, Scope::repository, text}, [&](const auto&) { monitor.cancel(); });
        EXPECT_EQ(found.results.size(), 1u);
        ASSERT_FALSE(found.outcome.has_value());
        EXPECT_TRUE(found.outcome.error().is(ResultError::Kind::canceled));
    }
}

TEST_F(RevisionSearchGitCommandTest, AFailedSearchReturnsGitsMessage) {
    makeHistory();
    opened = open(repo);
    const Found found = run({Type::diffContent, Scope::repository, "("});
    ASSERT_FALSE(found.outcome.has_value());
    EXPECT_TRUE(found.results.empty());
    EXPECT_FALSE(found.outcome.error().description().isEmpty());
    EXPECT_TRUE(found.outcome.error().description().contains("regex", Qt::CaseInsensitive))
        << found.outcome.error().description().toStdString();
}

TEST_F(RevisionSearchGitCommandTest, TheLastCommitOfADiffSearchIsReportedOnlyWhenGitSucceeds) {
    makeHistory();
    opened = open(repo);
    const std::string nul(1, '\0');
    const std::string header = root + nul + "Ada" + nul + "ada@example.com" + nul + "1" + nul + "root";
    // The reader keeps a reference to the submodule list.
    const std::vector<Submodule> noSubmodules;
    for (const bool succeeded : {true, false}) {
        std::vector<std::shared_ptr<const RevisionWithFiles>> results;
        Search::OutputReader reader(true, noSubmodules, *opened.store,
                                    [&](const auto& result) { results.push_back(result); });
        reader.readLine(QString::fromStdString(header));
        reader.readLine("A\ta.txt");
        if (succeeded)
            reader.finish();
        ASSERT_EQ(results.size(), succeeded ? 1u : 0u);
        if (succeeded) {
            EXPECT_EQ(results[0]->revision()->sha().hexString().toStdString(), root);
            EXPECT_EQ(results[0]->revision()->header().message, QString("root"));
            ASSERT_EQ(results[0]->changedFiles().size(), 1u);
        }
    }
}

} // namespace
