/*
 * Checks how lines of git output become progress on a JobMonitor and collected text in a
 * ProcessOutputHandler. Progress lines on stderr move the monitor and stay out of the text, while
 * other lines are kept and mirrored to the monitor's output. A handler that was given staged paths
 * also counts "add" lines on stdout as progress.
 */
#include <optional>

#include <gtest/gtest.h>

#include "Git/ProcessOutputHandler.h"

namespace {

TEST(ProcessOutputHandlerTest, ParsesGitProgressLines) {
    struct Case {
        QString line;
        bool progress;
        double percent;
        QString message;
    };
    // 2013 characters with a well-formed report at the end: a line this long must be turned down
    // even though its last part would match.
    const QString longLine = QString(1990, 'x') + QStringLiteral(" Receiving objects: 45%");
    // When two reports share a line, the last one wins. The message is rebuilt with single blanks,
    // without a "remote: " prefix or the counts in brackets.
    for (const Case& test : {
             Case{"Receiving objects:  45% (450/1000)\r", true, 45, "Receiving objects: 45%"},
             Case{"Counting objects: 10%Compressing objects: 90%", true, 90, "Compressing objects: 90%"},
             Case{"remote: Compressing objects: 100% (5/5)", true, 100, "Compressing objects: 100%"},
             Case{"Resolving deltas:\t7%", true, 7, "Resolving deltas: 7%"},
             Case{"fatal: unable to access the repository", false, 0, ""},
             Case{longLine, false, 0, ""},
         }) {
        JobMonitor monitor;
        EXPECT_EQ(updateProgress(test.line, monitor), test.progress) << test.line.toStdString();
        if (!test.progress) {
            EXPECT_FALSE(monitor.progress());
            continue;
        }
        EXPECT_EQ(monitor.progress(), test.percent);
        EXPECT_EQ(monitor.progressMessage(), test.message);
        EXPECT_EQ(monitor.state(), JobMonitorState::inProgress);
    }
}

TEST(ProcessOutputHandlerTest, CollectsOutputAndKeepsProgressOutOfIt) {
    JobMonitor monitor;
    ProcessOutputHandler handler(monitor);
    handler.stdoutLine("abc123 refs/heads/main\n");
    handler.stderrLine("Receiving objects:  50% (1/2)\r");
    handler.stderrLine("warning: redirecting to https://example.org/r.git/\n");
    // The text keeps the order in which lines arrived across both streams; stderrText holds the
    // stderr part alone.
    EXPECT_EQ(handler.fullOutput(),
              "abc123 refs/heads/main\nwarning: redirecting to https://example.org/r.git/\n");
    EXPECT_EQ(handler.stderrText(), "warning: redirecting to https://example.org/r.git/\n");
    EXPECT_EQ(monitor.output(), handler.fullOutput());
    EXPECT_EQ(monitor.progress(), 50);
    handler.clear();
    EXPECT_TRUE(handler.fullOutput().isEmpty());
    EXPECT_TRUE(handler.stderrText().isEmpty());
}

TEST(ProcessOutputHandlerTest, OnlyAStagingHandlerCountsAddLines) {
    struct Case {
        QStringList stagedPaths;
        int totalFiles;
        std::optional<double> progress;
        std::optional<QString> message;
    };
    // One "add" line arrives in each case, so two paths give 1/2 and 50 percent. An empty list
    // gives no percentage at all, and the line is collected either way.
    for (const Case& test : {
             Case{{}, 0, std::nullopt, std::nullopt},
             Case{{"a.txt", "b.txt"}, 2, 50, "Staging 1/2\u2026"},
             Case{{"a.txt"}, 1, 100, "Staging 1/1\u2026"},
         }) {
        JobMonitor monitor;
        ProcessOutputHandler handler(monitor, test.stagedPaths);
        EXPECT_EQ(handler.totalFiles(), test.totalFiles);
        handler.stdoutLine("add 'a.txt'\n");
        EXPECT_EQ(handler.fullOutput(), "add 'a.txt'\n");
        EXPECT_EQ(monitor.output(), "add 'a.txt'\n");
        EXPECT_EQ(monitor.progress(), test.progress);
        EXPECT_EQ(monitor.progressMessage(), test.message);
    }
    JobMonitor monitor;
    // Leaving the list out acts like passing an empty one.
    ProcessOutputHandler plain(monitor);
    plain.stdoutLine("add 'a.txt'\n");
    EXPECT_EQ(plain.totalFiles(), 0);
    EXPECT_FALSE(monitor.progress());
}

} // namespace
