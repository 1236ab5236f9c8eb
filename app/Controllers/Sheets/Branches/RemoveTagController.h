#pragma once

// The delete-tags sheet: deletes one or several tags on every remote first (when its check box is on) and
// then locally; the pins and filter entries of the tags are dropped after a full success only. Main
// thread, except the job.

#include <memory>
#include <vector>

#include <QCheckBox>
#include <QLabel>
#include <QPointer>

#include "Controllers/SheetFramework/TarnSheetController.h"
#include "Controls/GitPointView.h"
#include "Controls/GitPointsView.h"
#include "Models/GitModule.h"
#include "Models/Reference.h"
#include "Models/Remote.h"
#include "Models/RepositoryReferences.h"

class TabContext;

class RemoveTagController : public TarnSheetController {
    Q_OBJECT
public:
    RemoveTagController(std::weak_ptr<TabContext> repositoryController,
                        std::shared_ptr<const GitModule> gitModule,
                        std::vector<std::shared_ptr<const Tag>> tags, std::vector<Remote> remotes,
                        std::shared_ptr<const RepositoryReferences> references);

    QPointer<QLabel> sheetHeader;
    QPointer<QLabel> sheetTitle;
    QPointer<QLabel> sheetDescription;
    QPointer<GitPointView> gitPointView;
    QPointer<GitPointsView> gitPointsView;
    QPointer<QCheckBox> deleteRemoteCheckbox;
    // The height of the tag area: 34 for one tag, 82 for several.
    int listHeight() const { return listHeight_; }

    QString jobName() const;
    void submit() override;

protected:
    QWidget* loadWindow() override;
    void windowDidLoad() override;

private:
    std::weak_ptr<TabContext> repositoryController_;
    std::shared_ptr<const GitModule> gitModule_;
    std::vector<std::shared_ptr<const Tag>> tags_;
    std::vector<Remote> remotes_;
    std::shared_ptr<const RepositoryReferences> references_;
    int listHeight_ = 34;
};
