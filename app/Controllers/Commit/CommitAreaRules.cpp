/*
 * Decides what the commit area allows, shows and runs, working from an Input snapshot or a
 * RepositoryStatus and keeping no state between calls. hasChangesToCommit and allConflictsResolved
 * reduce a status to flags that the caller stores in an Input; canCommit, commitButtonTitle and
 * press then read them, so the snapshot has to be filled first. Texts are split at the first line
 * feed, and menu titles are cut at grapheme boundaries.
 */
#include "Controllers/Commit/CommitAreaRules.h"

#include <QTextBoundaryFinder>

#include "Models/RepositoryStatus.h"
#include "Utils/LineBreaks.h"

namespace CommitAreaRules {

namespace {

// In these states canCommit asks for resolved conflicts alone: an empty subject or zero staged
// files does not block it.
bool isContinuationState(RepositoryState::Kind state) {
    using Kind = RepositoryState::Kind;
    return state == Kind::sequencerInProgress || state == Kind::mergeInProgress ||
           state == Kind::rebaseInProgress || state == Kind::squashInProgress || state == Kind::amInProgress;
}

// Counts user-perceived characters.
qsizetype graphemeCount(const QString& text) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    // toNextBoundary returns -1 past the end, so "ab" counts 2 and an empty text 0.
    while (finder.toNextBoundary() != -1)
        ++count;
    return count;
}

// Cutting at a boundary keeps a surrogate pair, or a letter and its combining accents, in one
// piece. A text with fewer graphemes than count comes back whole.
QString graphemePrefix(const QString& text, qsizetype count) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype position = 0;
    for (qsizetype i = 0; i < count; ++i) {
        const qsizetype next = finder.toNextBoundary();
        if (next == -1)
            break;
        position = next;
    }
    return text.left(position);
}

} // namespace

QString joinMessage(const QString& subject, const QString& description) {
    return description.isEmpty() ? subject : subject + QStringLiteral("\n\n") + description;
}

SplitMessage splitMessage(const QString& message) {
    const qsizetype lineFeed = message.indexOf(QLatin1Char('\n'));
    if (lineFeed < 0)
        return {Strings::trimmingLineBreaks(message), QString()};
    // The blank line of joinMessage disappears again: "A\n\nB" is cut at index 1 into "A" and
    // "\nB", and trimming leaves "B".
    return {Strings::trimmingLineBreaks(message.left(lineFeed)),
            Strings::trimmingLineBreaks(message.mid(lineFeed + 1))};
}

bool messageEditingEnabled(const Input& input) {
    if (!input.hasStatus || input.stageJobRunning || input.committingInProgress)
        return false;
    if (input.state == RepositoryState::Kind::amInProgress)
        return false;
    return input.state != RepositoryState::Kind::rebaseInProgress || input.rebaseHasAmendCommit;
}

bool canCommit(const Input& input) {
    if (!input.hasStatus || input.stageJobRunning || input.committingInProgress)
        return false;
    if (isContinuationState(input.state))
        return input.allConflictsResolved;
    if (input.subject.trimmed().isEmpty())
        return false;
    // With amend set no staged file is needed, so a commit can be reworded alone.
    return input.stagedCount > 0 || input.amend;
}

bool commitAndPush(const Input& input) {
    // The inequality is an exclusive or: with automatic pushing on, holding Alt gives a plain
    // commit.
    return !input.amend && (input.optionKeyPressed != input.pushAutomatically);
}

QString commitButtonTitle(const Input& input) {
    using Kind = RepositoryState::Kind;
    // The exact opposite of the rebase test in press, so the title offers to continue just when
    // the press does. The first match wins, so a rebase stopped with amend on goes on to the amend
    // title.
    if (input.state == Kind::rebaseInProgress &&
        (!input.rebaseHasAmendCommit || !(input.amend || input.hasChangesToCommit)))
        return QStringLiteral("Continue Rebase");
    if (input.state == Kind::sequencerInProgress && !input.amend && !input.hasChangesToCommit)
        return QStringLiteral("Continue Cherry-Pick");
    if (input.state == Kind::amInProgress)
        return QStringLiteral("Continue");
    if (input.state == Kind::squashInProgress && !input.amend)
        return QStringLiteral("Squash Commits");
    if (input.amend)
        return QStringLiteral("Amend Last Commit");
    QString title = input.stagedCount == 1   ? QStringLiteral("Commit 1 File")
                    : input.stagedCount == 0 ? QStringLiteral("Commit")
                                             : QStringLiteral("Commit %1 Files").arg(input.stagedCount);
    // Three staged files with automatic pushing on and Alt up give "Commit 3 Files and Push".
    if (commitAndPush(input))
        title += QStringLiteral(" and Push");
    return title;
}

bool showsDetachedHeadWarning(const Input& input) {
    // Hidden while the button is unusable. A rebase is left out because it detaches HEAD itself.
    return canCommit(input) && input.state != RepositoryState::Kind::rebaseInProgress &&
           input.detachedHeadWithCommit;
}

Press press(const Input& input) {
    using Kind = RepositoryState::Kind;
    switch (input.state) {
    case Kind::sequencerInProgress:
        return Press::continueCherryPick;
    case Kind::amInProgress:
        return Press::continueAm;
    case Kind::rebaseInProgress:
        return input.rebaseHasAmendCommit && (input.amend || input.hasChangesToCommit)
                   ? Press::commit
                   : Press::continueRebase;
    default:
        return Press::commit;
    }
}

bool hasChangesToCommit(const RepositoryStatus* status) {
    if (!status)
        return false;
    for (const auto& file : status->staged())
        if (!file->isSubmodule())
            return true;
    for (const auto& file : status->unstaged()) {
        if (file->worktreeStatus() == ChangedFile::Status::untracked ||
            file->changeType() == ChangedFile::ChangeType::ignored)
            continue;
        if (!file->isSubmodule() || !file->staged())
            return true;
    }
    return false;
}

bool allConflictsResolved(const RepositoryStatus* status) {
    if (!status)
        return true;
    for (const auto& file : status->unstaged())
        if (file->changeType() == ChangedFile::ChangeType::unmerged)
            return false;
    return true;
}

QString recentMessageTitle(const QString& message) {
    const qsizetype lineFeed = message.indexOf(QLatin1Char('\n'));
    const QString title = Strings::trimmingLineBreaks(lineFeed < 0 ? message : message.left(lineFeed));
    // 50 graphemes stay as they are; 51 become the first 50 and the ellipsis.
    if (graphemeCount(title) <= kRecentTitleLength)
        return title;
    return graphemePrefix(title, kRecentTitleLength) + QChar(0x2026);
}

} // namespace CommitAreaRules
