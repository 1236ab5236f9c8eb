#pragma once

// A window of its own for one commit or a range of two: the full commit details (summary, changes, file
// tree) in their detached form, independent of the commit list's selection. The repository's tab holds
// the window in its list of sub-windows until it closes (its owner's onClose drops it there). The
// window's frame is kept in the user defaults under "RevisionDetailsWindow". The window owns its
// controller: closing the window deletes both. Main thread.

#include <functional>
#include <memory>
#include <optional>

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include "Controllers/RevisionDetails/RevisionDetailsController.h"
#include "Controls/OwnedWindowController.h"

class UserDefaults;

class RevisionDetailsWindowController : public OwnedWindowController {
public:
    static QString frameAutosaveName() { return QStringLiteral("RevisionDetailsWindow"); }

    // Makes the window (not shown) and, with a module, shows target in it.
    static RevisionDetailsWindowController*
    create(RevisionDetailsHost host, std::shared_ptr<const GitModule> gitModule,
           std::shared_ptr<const RevisionDiffTarget> target, std::optional<QString> fileToSelect,
           UserDefaults* defaults = nullptr, NotificationCenter* center = nullptr);
    ~RevisionDetailsWindowController() override;

    RevisionDetailsController& revisionDetailsController() const { return *revisionDetailsController_; }
    const std::shared_ptr<const RevisionDiffTarget>& target() const { return target_; }
    const std::optional<QString>& fileToSelect() const { return fileToSelect_; }

private:
    RevisionDetailsWindowController(std::shared_ptr<const RevisionDiffTarget> target,
                                    std::optional<QString> fileToSelect);

    std::shared_ptr<const RevisionDiffTarget> target_;
    std::optional<QString> fileToSelect_;
    std::unique_ptr<RevisionDetailsController> revisionDetailsController_;
};
