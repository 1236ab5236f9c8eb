#pragma once

// The rules of the local changes view's commit area, without widgets: how the two editors' texts make one
// message and a message fills them, when the editors and the commit button are usable, what the button
// is titled, whether the detached-HEAD warning shows, what a press of the button runs in each repository
// state, and how a recent message is titled in its menu. Plain values in, plain values out.

#include <cstdint>

#include <QString>

#include "Models/RepositoryState.h"

class RepositoryStatus;

namespace CommitAreaRules {

struct SplitMessage {
    QString subject;
    QString description;
    friend bool operator==(const SplitMessage&, const SplitMessage&) = default;
};

// The subject, and when the description is not empty a blank line and the description, both unchanged.
QString joinMessage(const QString& subject, const QString& description);
// Split at the first line feed; each part loses its leading and trailing line breaks (other white space
// stays). Without a line feed the whole text, so trimmed, is the subject.
SplitMessage splitMessage(const QString& message);

// What the commit area sees of the tab and of itself.
struct Input {
    // Without a status nothing is usable.
    bool hasStatus = false;
    RepositoryState::Kind state = RepositoryState::Kind::ok;
    // The interactive rebase stopped at a commit to amend it.
    bool rebaseHasAmendCommit = false;
    bool stageJobRunning = false;
    bool committingInProgress = false;
    bool amend = false;
    QString subject;
    int64_t stagedCount = 0;
    // No file of the unstaged list is unmerged.
    bool allConflictsResolved = true;
    bool hasChangesToCommit = false;
    bool optionKeyPressed = false;
    // "pushAutomacicallyOnCommit".
    bool pushAutomatically = false;
    // HEAD names a commit but no branch.
    bool detachedHeadWithCommit = false;
};

enum class Press : uint8_t { commit, continueRebase, continueAm, continueCherryPick };

bool messageEditingEnabled(const Input& input);
bool canCommit(const Input& input);
// Holding Alt inverts the default; never while amending.
bool commitAndPush(const Input& input);
QString commitButtonTitle(const Input& input);
bool showsDetachedHeadWarning(const Input& input);
Press press(const Input& input);

// A staged file that is not a submodule, or an unstaged file other than an untracked or ignored one that
// is not a submodule or is a submodule with unstaged changes. False without a status.
bool hasChangesToCommit(const RepositoryStatus* status);
// No unstaged file of the status is unmerged.
bool allConflictsResolved(const RepositoryStatus* status);

// The title of a recent message in its menu: its first line without line breaks at either end, cut to
// 50 characters and an ellipsis when longer.
QString recentMessageTitle(const QString& message);

inline constexpr int kRecentTitleLength = 50;
inline const char* const kDetachedHeadWarning = "Repository is in detached HEAD state";

} // namespace CommitAreaRules
