#pragma once

// What every tab of the commit details pane does: it has a view, and it shows the details a load handed
// it (a tab ignores what it has no use for). Only the active tab is handed details. Main thread.

#include <memory>
#include <optional>

#include <QString>
#include <QWidget>

#include "Models/FullRevisionDetails.h"
#include "Models/GitModule.h"
#include "Models/RevisionDiffTarget.h"

class QWidget;

// The places the pane serves: a tab of the main window, a window of its own (also the pop-up), the AI
// review window, the interactive rebase window.
enum class RevisionDetailsControllerMode : uint8_t {
    mainWindow,
    detachedWindow,
    aiReview,
    interactiveRebase
};

class RevisionDetailsTabItemController {
public:
    virtual ~RevisionDetailsTabItemController() = default;

    virtual QWidget* view() = 0;
    virtual void show(std::shared_ptr<const GitModule> gitModule,
                      std::shared_ptr<const FullRevisionDetails> fullRevisionDetails,
                      std::shared_ptr<const RevisionDiffTarget> target,
                      std::optional<QString> fileToSelect) = 0;
};
