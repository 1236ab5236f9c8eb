#pragma once

// Sets or removes the upstream of a local branch, from the commit list's context menu. Runs git on the
// calling (main) thread, shows its own error on the tab and refreshes the repository afterwards.

#include <memory>

#include "Models/GitModule.h"
#include "Models/Reference.h"
#include "Models/ResultError.h"

class UpdateTrackingReference {
public:
    // What the command needs of the tab's repository controller.
    class Controller {
    public:
        virtual ~Controller() = default;
        // None while no repository is open.
        virtual std::shared_ptr<const GitModule> gitModule() const = 0;
        // Shows the error sheet on the tab's window, when the tab is in one.
        virtual void showErrorSheet(const ResultError& error) = 0;
        // Schedules a refresh of every part of the repository.
        virtual void refreshAll() = 0;
    };

    static UpdateTrackingReference& shared();

    // With an upstream "branch --set-upstream-to", without one "branch --unset-upstream". Failures go to
    // the error sheet only; the repository is refreshed after either outcome.
    void execute(Controller& controller, const LocalBranch& branch, const Reference* upstream);
};
