#pragma once

// The commit-details pane below a repository tab's commit list: it shows what the list selected. For now a
// placeholder that names the shown commits; the pane's tabs, file lists and diffs come later. Starts
// collapsed when the user default "revisionDetailsPaneCollapsed" says so.

#include <memory>
#include <optional>

#include <QLabel>
#include <QPointer>
#include <QString>
#include <QWidget>

#include "Models/GitModule.h"
#include "Models/RevisionDiffTarget.h"

class RepositoryController;
class UserDefaults;

class RevisionDetailsController {
public:
    // mode 0 is the pane inside the tab; parentSplitView is the split view it lives in.
    RevisionDetailsController(std::weak_ptr<RepositoryController> repositoryController, int mode,
                              QWidget* parentSplitView, UserDefaults* defaults = nullptr);
    ~RevisionDetailsController();
    RevisionDetailsController(const RevisionDetailsController&) = delete;
    RevisionDetailsController& operator=(const RevisionDetailsController&) = delete;

    QWidget* view();

    // Shows target of the repository gitModule; fileToSelect is the file to select in its changes.
    void show(std::shared_ptr<const GitModule> gitModule, std::shared_ptr<const RevisionDiffTarget> target,
              std::optional<QString> fileToSelect);

    const std::shared_ptr<const GitModule>& gitModule() const { return gitModule_; }
    const std::shared_ptr<const RevisionDiffTarget>& target() const { return target_; }
    const std::optional<QString>& fileToSelect() const { return fileToSelect_; }
    bool isContentCollapsed() const { return isContentCollapsed_; }
    void setContentCollapsed(bool collapsed) { isContentCollapsed_ = collapsed; }
    // How many targets were shown, repeated ones included.
    int showCount() const { return showCount_; }
    // The file list of the active tab, for the key-view loop; none while the pane shows none.
    QWidget* activeFileListOutlineView() const { return nullptr; }

    std::weak_ptr<RepositoryController> repositoryController;
    const int mode;

private:
    QPointer<QWidget> parentSplitView_;
    QPointer<QLabel> view_;
    std::shared_ptr<const GitModule> gitModule_;
    std::shared_ptr<const RevisionDiffTarget> target_;
    std::optional<QString> fileToSelect_;
    bool isContentCollapsed_ = false;
    int showCount_ = 0;
};
