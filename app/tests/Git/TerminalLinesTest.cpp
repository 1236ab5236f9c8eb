/*
 * Feeds TerminalLines git output one line at a time, with the line breaks still on, and checks
 * which lines reach the handler at once and which come only from finish(). A line ended by a
 * carriage return may yet be overwritten, so unless it is a progress report with a percentage it
 * waits for what follows.
 */
#include <gtest/gtest.h>

#include <QStringList>

#include "Git/TerminalLines.h"

namespace {

TEST(TerminalLinesTest, HandsOnWhatATerminalKeepsOnScreen) {
    struct Case {
        const char* name;
        QStringList lines;
        // Handed on while the lines come, then what finish() adds.
        QStringList delivered;
        // A line still waiting when the stream ends is handed on with a line feed in place of its
        // carriage return.
        QStringList atTheEnd;
    };
    for (const Case& test : {
             Case{"progress reports pass at once",
                  {"Receiving objects:  10% (1/10)\r", "Receiving objects:  20% (2/10)\r",
                   "Receiving objects: 100% (10/10), done.\n"},
                  {"Receiving objects:  10% (1/10)\r", "Receiving objects:  20% (2/10)\r",
                   "Receiving objects: 100% (10/10), done.\n"},
                  {}},
             Case{"a rewritten counter keeps its last state",
                  {"remote: Enumerating objects: 100\r", "remote: Enumerating objects: 200\r",
                   "remote: Enumerating objects: 250, done.\n"},
                  {"remote: Enumerating objects: 250, done.\n"},
                  {}},
             Case{"a line ended by a carriage return and a line feed stays as git wrote it",
                  {"hook says hi\r", "\n", "next\n"},
                  {"hook says hi\r", "\n", "next\n"},
                  {}},
             Case{"a line feed alone is a line of its own", {"\n", "a\n"}, {"\n", "a\n"}, {}},
             Case{"the stream ends on a rewritten line",
                  {"remote: Counting objects: 7\r"},
                  {},
                  {"remote: Counting objects: 7\n"}},
             Case{"an overwritten counter is dropped for a progress report",
                  {"Counting objects: 7\r", "Compressing objects:  50% (1/2)\r"},
                  {"Compressing objects:  50% (1/2)\r"},
                  {}},
             Case{"a last line without a line break passes", {"no end"}, {"no end"}, {}},
         }) {
        SCOPED_TRACE(test.name);
        TerminalLines terminal;
        QStringList delivered;
        const TerminalLines::Deliver deliver = [&](const QString& line) { delivered.append(line); };
        // The counter at 100 gives way to 200 and that to "250, done.", so one line of three
        // arrives. A bare line feed overwrites nothing: it releases "hook says hi" with its
        // carriage return and then follows as a line of its own.
        for (const QString& line : test.lines)
            terminal.take(line, deliver);
        EXPECT_EQ(delivered, test.delivered);
        delivered.clear();
        terminal.finish(deliver);
        EXPECT_EQ(delivered, test.atTheEnd);
        delivered.clear();
        // The first finish() must also forget the line it handed on.
        terminal.finish(deliver);
        EXPECT_TRUE(delivered.isEmpty()) << "the end hands a line on once";
    }
}

} // namespace
