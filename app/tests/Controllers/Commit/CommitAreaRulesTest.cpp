/*
 * Pins down the rules that turn a commit message and a snapshot of the commit area into what the
 * user sees and what a press does. Apart from the short editing and warning test, each test fills
 * a table of cases and runs it through one rule in a loop. Inputs start from ready(), a state that
 * can be committed as it stands, and a case changes just the fields that matter to it. The rules
 * are called with plain values, with no repository or widget set up, and the tests share no state,
 * so their order does not matter.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Controllers/Commit/CommitAreaRules.h"

namespace {

using namespace CommitAreaRules;
using Kind = RepositoryState::Kind;

TEST(CommitAreaRulesTest, MessagesSplitAndJoin) {
    struct Case {
        QString message;
        QString subject;
        QString description;
        QString joined;
    };
    // In the second row the first line is empty, so the subject is empty and the text after the
    // line feeds becomes the description. Carriage returns and outer line breaks are dropped,
    // while spaces at the ends of a line are kept.
    const std::vector<Case> cases = {
        {"Subject\n\nBody line", "Subject", "Body line", "Subject\n\nBody line"},
        {"\n\nRest\nof it", "", "Rest\nof it", "\n\nRest\nof it"},
        {"Only a subject\n\n", "Only a subject", "", "Only a subject"},
        {"\r\nLine\r\n", "", "Line", "\n\nLine"},
        {"  spaced  \n  body  ", "  spaced  ", "  body  ", "  spaced  \n\n  body  "},
        {"", "", "", ""},
    };
    for (const Case& c : cases) {
        const SplitMessage split = splitMessage(c.message);
        EXPECT_EQ(split.subject, c.subject) << c.message.toStdString();
        EXPECT_EQ(split.description, c.description) << c.message.toStdString();
        // Joining takes the split parts, not the raw message, so a round trip normalizes: one line
        // feed between subject and body becomes a blank line, and an empty description leaves no
        // trailing line feeds.
        EXPECT_EQ(joinMessage(split.subject, split.description), c.joined) << c.message.toStdString();
    }
}

// The fields not set here keep the defaults of Input. The tables rely on that: the merge row, for
// instance, expects a commit to be possible without setting allConflictsResolved, so that default
// has to be true.
Input ready(Kind state = Kind::ok) {
    Input input;
    input.hasStatus = true;
    input.state = state;
    input.subject = "Subject";
    input.stagedCount = 2;
    return input;
}

TEST(CommitAreaRulesTest, CommitButtonEnabledState) {
    struct Case {
        const char* name;
        Input input;
        bool canCommit;
    };
    std::vector<Case> cases;
    cases.push_back({"ready", ready(), true});
    Input noStatus = ready();
    noStatus.hasStatus = false;
    cases.push_back({"no status", noStatus, false});
    // A subject of spaces, tabs and line feeds counts as empty.
    Input blank = ready();
    blank.subject = " \n\t";
    cases.push_back({"blank subject", blank, false});
    // Copied from the blank case, so amend is the one difference: it does not lift the need for a
    // subject, though it does lift the need for staged files further down.
    Input blankAmend = blank;
    blankAmend.amend = true;
    cases.push_back({"blank subject with amend", blankAmend, false});
    Input nothingStaged = ready();
    nothingStaged.stagedCount = 0;
    cases.push_back({"nothing staged", nothingStaged, false});
    Input amendNothingStaged = nothingStaged;
    amendNothingStaged.amend = true;
    cases.push_back({"amend with nothing staged", amendNothingStaged, true});
    Input staging = ready();
    staging.stageJobRunning = true;
    cases.push_back({"stage job", staging, false});
    Input committing = ready();
    committing.committingInProgress = true;
    cases.push_back({"committing", committing, false});
    // A resolved merge needs neither a subject nor staged files, so both are taken away here. Open
    // conflicts are then enough to block it.
    Input merge = ready(Kind::mergeInProgress);
    merge.subject.clear();
    merge.stagedCount = 0;
    cases.push_back({"merge resolved, empty subject", merge, true});
    Input conflicted = merge;
    conflicted.allConflictsResolved = false;
    cases.push_back({"merge with conflicts", conflicted, false});
    // Two files are still staged in this input, which leaves the empty subject as the reason for
    // the refusal.
    Input cherryPick = ready(Kind::cherryPickInProgress);
    cherryPick.subject.clear();
    cases.push_back({"cherry-pick needs a subject", cherryPick, false});
    for (const Case& c : cases)
        EXPECT_EQ(canCommit(c.input), c.canCommit) << c.name;
}

TEST(CommitAreaRulesTest, ButtonTitles) {
    struct Case {
        const char* name;
        Input input;
        QString title;
    };
    std::vector<Case> cases;
    cases.push_back({"two files", ready(), "Commit 2 Files"});
    // The count picks the wording: 2 gives "Files", 1 gives "File", and 0 drops the number
    // altogether.
    Input one = ready();
    one.stagedCount = 1;
    cases.push_back({"one file", one, "Commit 1 File"});
    Input none = ready();
    none.stagedCount = 0;
    cases.push_back({"no file", none, "Commit"});
    Input alt = ready();
    alt.optionKeyPressed = true;
    cases.push_back({"alt held", alt, "Commit 2 Files and Push"});
    Input pushDefault = ready();
    pushDefault.pushAutomatically = true;
    cases.push_back({"push by default", pushDefault, "Commit 2 Files and Push"});
    // The held key and the push default act as an exclusive or: either one alone adds "and Push",
    // both together cancel out.
    Input altInverts = pushDefault;
    altInverts.optionKeyPressed = true;
    cases.push_back({"alt inverts the default", altInverts, "Commit 2 Files"});
    Input amend = alt;
    amend.amend = true;
    cases.push_back({"amend never pushes", amend, "Amend Last Commit"});
    cases.push_back({"rebase", ready(Kind::rebaseInProgress), "Continue Rebase"});
    // A rebase stop keeps the "Continue Rebase" title until amend is checked or there are changes
    // to commit, as the next two cases show.
    Input rebaseStop = ready(Kind::rebaseInProgress);
    rebaseStop.rebaseHasAmendCommit = true;
    cases.push_back({"rebase stop without changes", rebaseStop, "Continue Rebase"});
    Input rebaseStopAmend = rebaseStop;
    rebaseStopAmend.amend = true;
    cases.push_back({"rebase stop with amend", rebaseStopAmend, "Amend Last Commit"});
    Input rebaseStopChanges = rebaseStop;
    rebaseStopChanges.hasChangesToCommit = true;
    cases.push_back({"rebase stop with changes", rebaseStopChanges, "Commit 2 Files"});
    cases.push_back({"sequence", ready(Kind::sequencerInProgress), "Continue Cherry-Pick"});
    // The title turns on hasChangesToCommit, not on the staged count: the row above also has two
    // staged files and still reads "Continue Cherry-Pick".
    Input sequenceChanges = ready(Kind::sequencerInProgress);
    sequenceChanges.hasChangesToCommit = true;
    cases.push_back({"sequence with changes", sequenceChanges, "Commit 2 Files"});
    cases.push_back({"mailbox", ready(Kind::amInProgress), "Continue"});
    cases.push_back({"squash", ready(Kind::squashInProgress), "Squash Commits"});
    // Amend wins over the squash title.
    Input squashAmend = ready(Kind::squashInProgress);
    squashAmend.amend = true;
    cases.push_back({"squash with amend", squashAmend, "Amend Last Commit"});
    for (const Case& c : cases)
        EXPECT_EQ(commitButtonTitle(c.input), c.title) << c.name;
}

TEST(CommitAreaRulesTest, WhatAPressRuns) {
    struct Case {
        const char* name;
        Input input;
        Press press;
    };
    std::vector<Case> cases;
    cases.push_back({"ok", ready(), Press::commit});
    cases.push_back({"merge", ready(Kind::mergeInProgress), Press::commit});
    // The same input is titled "Commit 2 Files" in the table above, yet the press continues the
    // cherry-pick. Title and action are separate rules and must be changed with both tables in
    // view.
    Input sequence = ready(Kind::sequencerInProgress);
    sequence.hasChangesToCommit = true;
    cases.push_back({"sequence, even with changes", sequence, Press::continueCherryPick});
    cases.push_back({"mailbox", ready(Kind::amInProgress), Press::continueAm});
    cases.push_back({"rebase", ready(Kind::rebaseInProgress), Press::continueRebase});
    Input stop = ready(Kind::rebaseInProgress);
    stop.rebaseHasAmendCommit = true;
    cases.push_back({"rebase stop, nothing changed", stop, Press::continueRebase});
    // Amend at a rebase stop turns the press into a plain commit instead of continuing the rebase.
    Input stopAmend = stop;
    stopAmend.amend = true;
    cases.push_back({"rebase stop with amend", stopAmend, Press::commit});
    for (const Case& c : cases)
        EXPECT_EQ(press(c.input), c.press) << c.name;
}

TEST(CommitAreaRulesTest, EditingAndWarning) {
    EXPECT_TRUE(messageEditingEnabled(ready()));
    EXPECT_FALSE(messageEditingEnabled(ready(Kind::amInProgress)));
    EXPECT_FALSE(messageEditingEnabled(ready(Kind::rebaseInProgress)));
    // A rebase locks the message unless it has stopped at a commit that can be amended.
    Input stop = ready(Kind::rebaseInProgress);
    stop.rebaseHasAmendCommit = true;
    EXPECT_TRUE(messageEditingEnabled(stop));
    Input committing = ready();
    committing.committingInProgress = true;
    EXPECT_FALSE(messageEditingEnabled(committing));

    Input detached = ready();
    detached.detachedHeadWithCommit = true;
    EXPECT_TRUE(showsDetachedHeadWarning(detached));
    // The warning belongs to a commit that could be made: with the subject gone, it goes too.
    Input detachedDisabled = detached;
    detachedDisabled.subject.clear();
    EXPECT_FALSE(showsDetachedHeadWarning(detachedDisabled));
    Input detachedRebase = detached;
    detachedRebase.state = Kind::rebaseInProgress;
    EXPECT_FALSE(showsDetachedHeadWarning(detachedRebase));
    EXPECT_FALSE(showsDetachedHeadWarning(ready()));
}

TEST(CommitAreaRulesTest, RecentMessageTitles) {
    const QString fifty(50, QLatin1Char('a'));
    struct Case {
        QString message;
        QString title;
    };
    // The title is the first line, even when that line is empty, cut after 50 characters. Fifty
    // letters pass unchanged, 51 become the first 50 plus an ellipsis. In the last row the string
    // holds 51 code units but 50 visible characters, so it is not cut.
    const std::vector<Case> cases = {
        {"Subject\n\nBody", "Subject"},
        {fifty + "\nBody", fifty},
        {fifty + "b", fifty + QChar(0x2026)},
        {"\nSecond line", ""},
        {"Only line\r", "Only line"},
        // Characters as the user sees them: an accent on its letter counts once.
        {QString(49, QLatin1Char('a')) + "e\u0301" + "\n", QString(49, QLatin1Char('a')) + "e\u0301"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(recentMessageTitle(c.message), c.title) << c.message.toStdString();
}

} // namespace
