/*
 * Checks the shared regular expressions and byte formatters that read the output of git and its
 * LFS transfers, and the callback that passes LFS lines to a handler. Tables of handwritten lines
 * fix what matches and which text each group captures; a real clone and real checkouts then show
 * that git's own wording agrees. The remaining tests cover object identity and lifetime: one
 * instance per accessor even when threads ask at once, and a callback that does not keep its
 * handler alive.
 */
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include "Git/OutputPatterns.h"
#include "GitFixture.h"

namespace {

// One row of the table: groups[0] holds the text of capture 1, up to groups[5] for capture 6. A
// matching row needs all six entries, since the loop indexes them unchecked; a row that must not
// match leaves them empty.
struct LfsLine {
    const char* line;
    bool matches;
    std::vector<const char*> groups;
};

TEST(OutputPatternsTest, LfsProgressLines) {
    // The length is pinned, so an edit that makes the pattern longer or shorter fails here even if
    // the rows below still pass.
    EXPECT_EQ(lfsProgressRegex().pattern().size(), 50);
    const std::vector<LfsLine> cases{
        {"download 1/3 1024/2048 assets/logo.png",
         true,
         {"download", "1", "3", "1024", "2048", "assets/logo.png"}},
        {"checkout 3/3 77/77 big.bin", true, {"checkout", "3", "3", "77", "77", "big.bin"}},
        // The path keeps its spaces and further number pairs; groups 2 to 5 come from the first pairs.
        {"upload 2/5 10/20 media/clip 3/4 5/6.mov",
         true,
         {"upload", "2", "5", "10", "20", "media/clip 3/4 5/6.mov"}},
        // A leading text of two words is one group 1.
        {"git lfs 1/1 5/9 a.bin", true, {"git lfs", "1", "1", "5", "9", "a.bin"}},
        // Two spaces before the first pair: the first stays at the end of group 1.
        {"download  1/1 5/9 a.bin", true, {"download ", "1", "1", "5", "9", "a.bin"}},
        {"download 1/3 assets/logo.png", false, {}},
        {"download 1/3 10x4/20 a.bin", false, {}},
        {"download 1/3 1024/2048", false, {}},
        {" 1/3 1024/2048 a.bin", false, {}},
        {"Downloading LFS objects: 100% (3/3), 12 KB | 0 B/s", false, {}},
    };
    for (const LfsLine& testCase : cases) {
        SCOPED_TRACE(testCase.line);
        const QRegularExpressionMatch match = lfsProgressRegex().match(QString::fromUtf8(testCase.line));
        // A fatal check inside the loop: the first row that fails ends the test, and later rows
        // are not tried.
        ASSERT_EQ(match.hasMatch(), testCase.matches);
        if (!testCase.matches)
            continue;
        ASSERT_EQ(match.lastCapturedIndex(), 6);
        for (int group = 1; group <= 6; ++group)
            EXPECT_EQ(match.captured(group), QString::fromUtf8(testCase.groups[group - 1]))
                << "group " << group;
    }
}

TEST(OutputPatternsTest, NewBranchLines) {
    EXPECT_EQ(switchedToNewBranchRegex().pattern().size(), 32);
    struct Case {
        const char* output;
        // Null when the output must not match, otherwise the expected text of group 1.
        const char* name;
    };
    const std::vector<Case> cases{
        {"Switched to a new branch 'feature/login'\n", "feature/login"},
        {"branch 'fix' set up to track 'origin/fix'.\nSwitched to a new branch 'fix'\n", "fix"},
        // All the text between the first and the last quote of the line; the next line is never part of it.
        {"Switched to a new branch 'a' and 'b'\nSwitched to a new branch 'c'\n", "a' and 'b"},
        {"Switched to branch 'main'\n", nullptr},
        {"switched to a new branch 'x'\n", nullptr},
        {"Switched to a new branch ''\n", nullptr},
        {"Already on 'main'\n", nullptr},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.output);
        // Only the first match is read. With "branch 'fix' set up to track 'origin/fix'." ahead of
        // it, the match has to come from the second line and still give "fix".
        const QRegularExpressionMatch match =
            switchedToNewBranchRegex().match(QString::fromUtf8(testCase.output));
        ASSERT_EQ(match.hasMatch(), testCase.name != nullptr);
        if (testCase.name) {
            EXPECT_EQ(match.captured(1), QString::fromUtf8(testCase.name));
        }
    }
}

class OutputPatternsGitTest : public tarn::test::GitFixture {};

// Git's own lines, from real runs: a clone's progress is never taken for an LFS transfer line (the
// handler sends such lines to the job's output), and the checkout of a new branch gives its name.
TEST_F(OutputPatternsGitTest, RealGitOutput) {
    const std::string origin = init_repository("origin");
    for (int index = 0; index < 3; ++index)
        commit_file(origin, "file" + std::to_string(index) + ".txt", std::string(200, 'a' + index % 26),
                    "commit " + std::to_string(index));
    // Made before the clone, so that the clone has origin/release/1.0 to track further down.
    git(origin, {"branch", "release/1.0"});

    const tarn::test::ProcessOutput clone =
        git_result(root(), {"clone", "--progress", "file://" + origin, "clone"});
    ASSERT_EQ(clone.exit_code, 0) << clone.err;
    // Progress lines are rewritten in place with carriage returns.
    const QStringList lines = QString::fromStdString(clone.err).split(
        QRegularExpression(QStringLiteral("[\r\n]")), Qt::SkipEmptyParts);
    // This check and the next keep the loop from passing on nothing: the clone must really have
    // printed progress, including counts such as "(3/3)" that come closest to an LFS line.
    ASSERT_TRUE(lines.filter(QStringLiteral("Receiving objects:")).size() > 0) << clone.err;
    ASSERT_TRUE(lines.filter(QRegularExpression(QStringLiteral("\\(\\d+/\\d+\\)"))).size() > 0) << clone.err;
    for (const QString& line : lines)
        EXPECT_FALSE(lfsProgressRegex().match(line).hasMatch()) << line.toStdString();

    const std::string cloned = path("clone");
    // Git reports a branch switch on stderr. The exit code is checked with EXPECT because ASSERT
    // cannot be used in a lambda that returns a value.
    const auto stderrOf = [&](const std::vector<std::string>& args) {
        const tarn::test::ProcessOutput output = git_result(cloned, args);
        EXPECT_EQ(output.exit_code, 0) << output.err;
        return QString::fromStdString(output.err);
    };
    const QString created = stderrOf({"checkout", "-b", "topic/one"});
    EXPECT_EQ(switchedToNewBranchRegex().match(created).captured(1), QStringLiteral("topic/one"));

    // Tracking a remote branch, as the tracking-branch job does.
    const QString tracking = stderrOf({"checkout", "--track", "origin/release/1.0"});
    // With --track and no -b, git names the local branch by dropping the remote's name:
    // origin/release/1.0 becomes release/1.0, its own slash kept.
    EXPECT_EQ(switchedToNewBranchRegex().match(tracking).captured(1), QStringLiteral("release/1.0"))
        << tracking.toStdString();

    // HEAD is on release/1.0 by now; if it were still on main, git would say "Already on 'main'"
    // instead.
    const QString existing = stderrOf({"checkout", "main"});
    EXPECT_TRUE(existing.contains(QStringLiteral("Switched to branch 'main'"))) << existing.toStdString();
    EXPECT_FALSE(switchedToNewBranchRegex().match(existing).hasMatch());
}

TEST(OutputPatternsTest, SharedInstancesAreMadeOnce) {
    // Sized before the threads start: each thread writes only its own slot, so no lock is needed
    // and the vector never reallocates under them.
    std::vector<const void*> seen(16, nullptr);
    std::vector<std::thread> threads;
    for (size_t index = 0; index < seen.size(); ++index) {
        // The index is copied, as the loop changes it while threads run. Sixteen indexes modulo 4
        // give each accessor four threads that may race to its first use.
        threads.emplace_back([&seen, index] {
            switch (index % 4) {
            case 0:
                seen[index] = &lfsProgressRegex();
                break;
            case 1:
                seen[index] = &switchedToNewBranchRegex();
                break;
            case 2:
                seen[index] = &lfsProgressByteCountFormatter();
                break;
            default:
                seen[index] = &onionSkinLfsSizeFormatter();
                break;
            }
        });
    }
    // All threads must have ended before the slots are read.
    for (std::thread& thread : threads)
        thread.join();
    // Sixteen addresses collapse to four, one for each accessor.
    EXPECT_EQ(std::set<const void*>(seen.begin(), seen.end()).size(), 4u);
    EXPECT_EQ(seen[0], &lfsProgressRegex());
    EXPECT_EQ(seen[2], &lfsProgressByteCountFormatter());
    // Two separate formatters of the image views, with the default settings.
    EXPECT_NE(&onionSkinLfsSizeFormatter(), &swipeLfsSizeFormatter());
    EXPECT_EQ(onionSkinLfsSizeFormatter().allowedUnits(), ByteCountFormatter::useDefault);
    EXPECT_EQ(swipeLfsSizeFormatter().allowedUnits(), ByteCountFormatter::useDefault);
    EXPECT_EQ(lfsProgressByteCountFormatter().allowedUnits(), ByteCountFormatter::useAll);
}

TEST(OutputPatternsTest, TheLineHandlerHoldsItsHandlerWeakly) {
    // A local type with nothing but processLine is enough for the callback.
    struct Handler {
        QStringList lines;
        void processLine(const QString& line) { lines.append(line); }
    };
    auto handler = std::make_shared<Handler>();
    const std::function<void(const QString&)> lineHandler =
        lfsProgressLineHandler(std::weak_ptr<Handler>(handler));
    lineHandler(QStringLiteral("download 1/1 1/2 a"));
    EXPECT_EQ(handler->lines, QStringList{QStringLiteral("download 1/1 1/2 a")});
    // The call may hold the handler only while it runs; afterwards the test is the sole owner
    // again.
    EXPECT_EQ(handler.use_count(), 1);
    std::weak_ptr<Handler> watcher = handler;
    handler.reset();
    // The callback still exists here, so an owning pointer inside it would have kept the handler
    // alive.
    EXPECT_TRUE(watcher.expired());
    // With the handler gone the line is dropped; the test passes if this call simply returns.
    lineHandler(QStringLiteral("download 1/1 2/2 a"));
}

TEST(OutputPatternsTest, TheProgressFileLogMessage) {
    EXPECT_EQ(lfsProgressFileLogMessage(QUrl::fromLocalFile(QStringLiteral("/tmp/tarn-1000/ABC"))),
              QStringLiteral("Temp LFS progress file: file:///tmp/tarn-1000/ABC"));
}

} // namespace
