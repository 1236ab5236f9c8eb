#pragma once

// Where a commit message can come from besides typing: the recent-messages menu under its button (the
// branch's recent messages, the repository's prepare-commit-msg hook and one item per AI agent found on
// PATH), each read or run in a job of the tab; what it produces goes to the view's editors. Owned by the
// local changes view's controller; reaches the tab and the view through hooks. Main thread.

#include <functional>
#include <memory>
#include <vector>

#include <QMenu>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QToolButton>

#include "Controllers/Commit/CommitControllerHost.h"
#include "Services/AiAgent.h"

class Job;
class SheetHost;

class CommitMessageSources {
public:
    struct Hooks {
        // The tab; null once it is gone.
        std::function<CommitControllerHost*()> host;
        // The tab's window sheets, where an untrusted repository is asked about.
        std::function<SheetHost*()> sheetHost;
        // The amend switch is on: an agent describes the staged changes together with the last commit.
        std::function<bool()> amending;
        std::function<bool()> hasStagedFiles;
        // The description editor's wrap column; none before the view is made.
        std::function<std::optional<int>()> wrapColumn;
        // Whether the menu opens when its messages arrive.
        std::function<bool()> popsUpMenu;
        // A message from the menu, the hook or an agent, for the editors.
        std::function<void(const QString& message)> produced;
        std::function<void(const ResultError&)> showError;
    };

    explicit CommitMessageSources(Hooks hooks);

    // The menu and the button it opens under, once the view has them.
    void setMenu(QToolButton* button, QMenu* menu);
    // Reads the recent messages and looks for the AI agents in a job, then opens the menu under its button.
    void showRecentMessagesMenu();
    // Fills the menu: one "Generate commit message with …" item per agent (on only while the staged list
    // has files), the hook item with a separator when there is a hook, the header with a separator, then
    // one item per message.
    void fillRecentMessagesMenu(QMenu& menu, const QStringList& messages, bool hasPrepareCommitMsgHook,
                                const std::vector<AiAgent>& agents);
    // Runs the repository's prepare-commit-msg hook in a job; its output becomes the message.
    void runPrepareCommitMsgHook();
    // Asks agent for a message for the staged changes (with amend, for them together with the last
    // commit) in a job; its answer becomes the message, a failure is shown and leaves the editors alone.
    // The editors stay usable meanwhile. A second request cancels the first, so that the answer shown
    // is the one last asked for.
    void generateCommitMessage(AiAgent agent, bool amend);
    // The generation job while it runs.
    const std::shared_ptr<Job>& generateJob() const { return generateJob_; }

private:
    CommitControllerHost* lockHost() const { return hooks_.host(); }

    Hooks hooks_;
    std::shared_ptr<int> lifetime_ = std::make_shared<int>(0);
    QPointer<QToolButton> button_;
    QPointer<QMenu> menu_;
    std::shared_ptr<Job> generateJob_;
};
