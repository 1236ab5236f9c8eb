#pragma once

// The panel shown in place of a diff for a conflicted file: a card for the local and for the remote side
// (the side's point and its kind of change), each mirrored by a small checkbox, and the main button whose
// title and action follow the choice (MergeConflictChoice): take one version (or delete the file when
// that side deleted it), open the built-in merger sheet, or, beside it, the external merge tool. Taking a
// version runs in a job of the tab; the host is told to refresh afterwards, and an error goes to the
// tab's error sheet with the choice kept. Main thread only.

#include <functional>
#include <memory>
#include <optional>

#include <QCheckBox>
#include <QPointer>
#include <QPushButton>
#include <QWidget>

#include "Controllers/Merge/MergeConflictChoice.h"
#include "Models/ChangedFile.h"
#include "Models/GitModule.h"
#include "Models/RepositoryState.h"

class SheetHost;
class ResultError;

class MergeConflictViewController : public QWidget {
public:
    MergeConflictViewController(SheetHost& host, QWidget* parent = nullptr);

    // Set by the host: asked after every resolution attempt that changed the repository.
    std::function<void()> refreshRepository;

    void showConflict(std::shared_ptr<const GitModule> gitModule, const ChangedFile& changedFile,
                      std::optional<RepositoryState> repositoryState);

    QPushButton* localVersionCheckBox() const { return localVersionCheckBox_; }
    QPushButton* remoteVersionCheckBox() const { return remoteVersionCheckBox_; }
    QCheckBox* localCheckBox() const { return localCheckBox_; }
    QCheckBox* remoteCheckBox() const { return remoteCheckBox_; }
    QPushButton* resolveButton() const { return resolveButton_; }
    QPushButton* externalToolButton() const { return externalToolButton_; }
    bool isResolving() const { return resolving_; }

    void updateResolveButton();
    void resolve();

private:
    MergeConflictChoice choice() const;
    void finishResolving(const std::optional<ResultError>& error);

    SheetHost& host_;
    std::shared_ptr<const GitModule> gitModule_;
    std::optional<ChangedFile> changedFile_;
    std::optional<RepositoryState> repositoryState_;
    QPointer<QPushButton> localVersionCheckBox_;
    QPointer<QPushButton> remoteVersionCheckBox_;
    QPointer<QCheckBox> localCheckBox_;
    QPointer<QCheckBox> remoteCheckBox_;
    QPointer<QPushButton> resolveButton_;
    QPointer<QPushButton> externalToolButton_;
    bool resolving_ = false;
};
