// The AI agents against stand-in agents: small scripts on a PATH of the test's own that record how they
// were started and print Markdown, run as real child processes in a repository made by git.

#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "Git/Commands/Repository/OpenRepositoryGitCommand.h"
#include "GitRunSupport.h"
#include "Services/AiAgent.h"
#include "ToolEnvironment.h"

namespace {

// Gives each test a repository with two commits and its own set of programs to find on PATH. A
// test writes a script with standIn, runs an agent through AiAgents, then reads with recorded what
// the script was given.
class AiAgentTest : public tarn::test::GitRunTest {
protected:
    void SetUp() override {
        GitRunTest::SetUp();
        repo_ = init_repository("repo");
        // Both commits change the same file, so the range from first_ to second_ holds a real
        // difference.
        first_ = *Sha::fromHexString(QString::fromStdString(commit_file(repo_, "a.txt", "1\n", "one")));
        second_ = *Sha::fromHexString(QString::fromStdString(commit_file(repo_, "a.txt", "2\n", "two")));
        tools_ = std::make_unique<tarn::test::ToolEnvironment>(root());
    }
    void TearDown() override {
        // The tools were built on the root folder of the base fixture, so they go before the base
        // tears down.
        tools_.reset();
        GitRunTest::TearDown();
    }

    // A stand-in agent that records its folder and arguments, prints answer and ends with status.
    void standIn(const std::string& name, const std::string& answer, int status = 0) {
        // The record lies beside the repository, not in it, so it does not appear as a change in
        // the working tree. Its name holds the program name, which keeps two agents apart.
        const std::filesystem::path record = path("record-" + name);
        // The record is the working folder, then one line per argument, and each run overwrites
        // it. The answer sits between single quotes in the script and so must not contain one
        // itself; printing it through %s leaves backslashes and percent signs alone.
        tools_->onPath(name, "{ pwd; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } > '" +
                                 record.string() + "'\nprintf '%s' '" + answer +
                                 "'\necho 'to stderr' >&2\nexit " + std::to_string(status) + "\n");
    }
    // Element 0 is the folder and the arguments follow. An argument with a line break would take
    // several elements, and a program that never ran gives an empty list.
    std::vector<std::string> recorded(const std::string& name) const {
        std::ifstream file(path("record-" + name));
        std::vector<std::string> lines;
        for (std::string line; std::getline(file, line);)
            lines.push_back(line);
        return lines;
    }
    AiAgents::RunContext context(bool trusted = false) const {
        return {*OpenRepositoryGitCommand::execute(QString::fromStdString(repo_)), trusted,
                EnvPathMode::parent};
    }

    std::string repo_;
    Sha first_;
    Sha second_;
    std::unique_ptr<tarn::test::ToolEnvironment> tools_;
};

TEST_F(AiAgentTest, OnlyTheAgentsWhoseProgramIsOnPathAreInstalled) {
    EXPECT_TRUE(AiAgents::installedAgents().empty());
    standIn("cursor-agent", "");
    ASSERT_EQ(AiAgents::installedAgents(), std::vector<AiAgent>{AiAgent::cursor});
    EXPECT_EQ(*AiAgents::executablePath(AiAgent::cursor),
              QString::fromStdString((tools_->bin() / "cursor-agent").string()));
    standIn("claude", "");
    // The result does not follow the order in which the programs appeared: claude was added last
    // and comes first.
    EXPECT_EQ(AiAgents::installedAgents(), (std::vector<AiAgent>{AiAgent::claude, AiAgent::cursor}));
    // A display name is available without the program; no codex script exists here.
    EXPECT_EQ(AiAgents::displayName(AiAgent::codex), QString("Codex"));
}

TEST_F(AiAgentTest, AReviewRunsTheAgentInTheWorkingTreeWithTheFilledRequestAsOneArgument) {
    standIn("claude", "# Review\n\nLooks *fine*.\n");
    // A name that a shell would run something from: it must reach the agent as plain text.
    const QString name = QStringLiteral("x`touch pwned`$(touch pwned2);'\"");
    const auto target = AiCodeReviewTarget::branch(first_, second_, name, QStringLiteral("refs/heads/x"));
    auto monitor = JobMonitor::create();
    // The placeholder stands twice in the request, so replacing just the first one would fail the
    // comparison below.
    const GitResult<QString> answer = AiAgents::reviewCode(
        AiAgent::claude, target, QStringLiteral("Review changes in ${target}. Do not fetch. ${target}"),
        context(), *monitor);
    ASSERT_TRUE(answer) << answer.error().description().toStdString();
    EXPECT_EQ(*answer, QString("# Review\n\nLooks *fine*.\n"));
    const std::string expectedTarget = "`" + name.toStdString() + "` (" + first_.hexString().toStdString() +
                                       ".." + second_.hexString().toStdString() + ")";
    // The path is made canonical because the temporary folder may be reached through a symbolic
    // link. With the folder and -p before it, the whole request has to arrive as a single third
    // entry, spaces, quotes and all.
    EXPECT_EQ(recorded("claude"), (std::vector<std::string>{std::filesystem::canonical(repo_).string(), "-p",
                                                            "Review changes in " + expectedTarget +
                                                                ". Do not fetch. " + expectedTarget}));
    // Had a shell expanded the name, touch would have created these files in the agent's working
    // folder, which is the repository.
    EXPECT_FALSE(std::filesystem::exists(path("repo/pwned")));
    EXPECT_FALSE(std::filesystem::exists(path("repo/pwned2")));
    // The monitor gets both the progress text and the agent's raw output, apart from the returned
    // answer.
    EXPECT_EQ(monitor->progressMessage().value_or(QString()), QString("Reviewing with Claude\u2026"));
    EXPECT_TRUE(monitor->output().contains(QStringLiteral("Looks *fine*.")));
}

TEST_F(AiAgentTest, OnlyATrustedRepositoryGivesAnAgentTheOptionToActWithoutAsking) {
    struct Case {
        AiAgent agent;
        const char* program;
        bool trusted;
        std::vector<std::string> arguments;
    };
    // The request is a bare R without placeholders, so the expected arguments stay short. Trust
    // adds an option for cursor, placed before the request, while codex gets the same arguments
    // even when trusted.
    const Case cases[] = {
        {AiAgent::cursor, "cursor-agent", false, {"-p", "R"}},
        {AiAgent::cursor, "cursor-agent", true, {"-p", "--trust", "R"}},
        {AiAgent::claude, "claude", false, {"-p", "R"}},
        {AiAgent::codex, "codex", true, {"exec", "R"}},
    };
    for (const Case& c : cases) {
        // Both cursor cases share one record file; running the script again replaces it, so each
        // case sees its own arguments.
        standIn(c.program, "ok");
        auto monitor = JobMonitor::create();
        ASSERT_TRUE(AiAgents::reviewCode(c.agent, AiCodeReviewTarget::shaRange(first_, second_),
                                         QStringLiteral("R"), context(c.trusted), *monitor));
        std::vector<std::string> lines = recorded(c.program);
        ASSERT_FALSE(lines.empty());
        // Drops the working folder, leaving just the arguments to compare.
        lines.erase(lines.begin());
        EXPECT_EQ(lines, c.arguments) << c.program << " trusted " << c.trusted;
    }
}

TEST_F(AiAgentTest, FailuresNameTheMissingAgentOrCarryAllOutput) {
    auto monitor = JobMonitor::create();
    const auto target = AiCodeReviewTarget::shaRange(first_, second_);
    // No codex script has been written yet, so the program cannot be found. This failure has
    // another kind than an agent that ran and ended badly.
    const GitResult<QString> missing =
        AiAgents::reviewCode(AiAgent::codex, target, QStringLiteral("R"), context(), *monitor);
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().kind(), ResultError::Kind::bug);
    EXPECT_TRUE(missing.error().description().contains(QStringLiteral("Cannot find Codex")));

    // The script prints part of an answer and then exits with 3. That text must not be returned as
    // a result, but it has to appear in the error together with what went to stderr.
    standIn("codex", "half an answer", 3);
    const GitResult<QString> failed =
        AiAgents::reviewCode(AiAgent::codex, target, QStringLiteral("R"), context(), *monitor);
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().kind(), ResultError::Kind::gitCallbackUnknownError);
    EXPECT_TRUE(failed.error().description().contains(QStringLiteral("half an answer")));
    EXPECT_TRUE(failed.error().description().contains(QStringLiteral("to stderr")));
}

TEST_F(AiAgentTest, ACommitMessageIsCleanedAndItsFirstLineBecomesTheMessage) {
    struct Case {
        const char* answer;
        const char* message;
    };
    // The fences and the outer blank space go, while the blank line between subject and body
    // stays. Only the backquotes of an opening fence are removed, so a word after them remains as
    // the first line: "```text" leaves "text".
    const Case cases[] = {
        {"```\nFix the parser\n```\n", "Fix the parser"},
        {"```text\nFix it\n```", "text\nFix it"},
        {"  Subject\n\nBody\n", "Subject\n\nBody"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AiAgents::cleanCommitMessage(QString::fromUtf8(c.answer)), QString::fromUtf8(c.message))
            << c.answer;

    standIn("claude", "```\nAdd a test\n\nMore\n```");
    auto monitor = JobMonitor::create();
    // The three numbers fill the limits by position: 50 for lowLimit, 72 for highLimit and 80 for
    // guideLine.
    const GitResult<QString> message = AiAgents::generateCommitMessage(
        AiAgent::claude, true, QStringLiteral("For ${target}: ${lowLimit}/${highLimit}/${guideLine}"),
        {50, 72, 80}, context(), *monitor);
    ASSERT_TRUE(message);
    EXPECT_EQ(*message, QString("Add a test\n\nMore"));
    // The progress text ends as the first line of the cleaned message in quotes, not as the
    // opening fence the agent printed.
    EXPECT_EQ(monitor->progressMessage().value_or(QString()), QString("\"Add a test\""));
    std::vector<std::string> lines = recorded("claude");
    // Folder, -p and request make three entries, which holds only while the filled request is a
    // single line.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[2], "For " + AiAgents::commitMessageTarget(true).toStdString() + ": 50/72/80");
    EXPECT_EQ(monitor->state(), JobMonitorState::succeeded);
}

TEST_F(AiAgentTest, AnAnswerWithNothingInItIsNoCommitMessage) {
    // These answers have nothing left once fences and blank space are removed.
    for (const char* answer : {"", "  \n", "```\n```"}) {
        standIn("codex", answer);
        auto monitor = JobMonitor::create();
        const GitResult<QString> message = AiAgents::generateCommitMessage(
            AiAgent::codex, false, QStringLiteral("R"), {}, context(), *monitor);
        ASSERT_FALSE(message) << answer;
        EXPECT_EQ(message.error().kind(), ResultError::Kind::generic);
        EXPECT_EQ(message.error().message(), QString("Codex gave no commit message.")) << answer;
        // The agent itself ended with status 0, so success has to depend on the cleaned message
        // and not on the exit status alone.
        EXPECT_NE(monitor->state(), JobMonitorState::succeeded);
    }
}

} // namespace
