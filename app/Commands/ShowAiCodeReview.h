#pragma once

// Opens AI code reviews of a repository tab: the window for a target and an installed agent, the
// commit list's "Code Review with …" items for a pair of commits, and the review of a branch from where it
// left the main branch's upstream. The request is the user's code-review template; the agent may act
// without asking only in a repository the user trusted. Main thread.

#include <memory>
#include <vector>

#include <QString>

#include "Controllers/Shared/MenuEntry.h"
#include "Models/AiCodeReviewTarget.h"
#include "Models/Reference.h"
#include "Platform/DesktopNotifications.h"
#include "Services/AiAgent.h"

class AiCodeReviewController;
class CommitStore;
class TabContext;

class ShowAiCodeReview {
public:
    static ShowAiCodeReview& shared();

    // A new review window among the tab's windows, shown; none when the tab is in no main window, or while
    // the user is first asked to trust the repository (the window opens once they do).
    AiCodeReviewController* execute(TabContext& controller, const AiCodeReviewTarget& target, AiAgent agent);

    // "Code Review with " + agent + "…" for each installed agent, enabled only for exactly two commits;
    // the older (the larger row) becomes the range's start. shas are the selected commits in row order.
    std::vector<MenuEntry> commitItems(const std::weak_ptr<TabContext>& tab,
                                       const std::vector<Sha>& shas) const;

    // Reviews reference from its merge base with mainUpstream (read in a job of the tab, never on the
    // main thread); a failure shows in the tab's error sheet.
    void reviewBranch(TabContext& controller, const std::shared_ptr<const Reference>& reference,
                      const std::shared_ptr<const Reference>& mainUpstream, AiAgent agent);

    // Where the reviews' notifications go (tests name a service of their own).
    QString notificationService = DesktopNotifications::defaultService();

private:
    ShowAiCodeReview() = default;
    template <typename Command> friend Command& sharedCommand();
};
