#pragma once

// The sheets that push tags to one remote chosen in a pop-up: PushTagController for one tag (shown as a
// badge), PushMultipleTagsController for several (listed in a table, pushed in one git run). Submit
// schedules the push as a job of the tab and ends the sheet at once with success; the job shows a failure
// in the tab's error window (for one tag even a canceled push; for several only one that was not canceled)
// and refreshes references and revisions. The pop-up selects the opener's remote, else "origin", else the
// first; a refill keeps the title that was selected. Without remotes, Submit does nothing. Main thread only.

#include <memory>
#include <optional>
#include <vector>

#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QTableWidget>

#include "Controllers/SheetFramework/TarnSheetController.h"
#include "Controls/GitPointView.h"
#include "Models/GitModule.h"
#include "Models/Reference.h"
#include "Models/Remote.h"

class TabContext;

// What both tag sheets share: the remote pop-up and its filling.
class TagPushSheetController : public TarnSheetController {
    Q_OBJECT
public:
    QPointer<QComboBox> remotesPopUpButton;
    std::vector<Remote> remotes;

    // Reads the remotes afresh and fills the pop-up (isUpdate: a refill); a failure ends the sheet.
    void updateUI(bool isUpdate) override;

protected:
    TagPushSheetController(std::weak_ptr<TabContext> repositoryController,
                           std::shared_ptr<const GitModule> gitModule, std::optional<Remote> defaultRemote);
    // The remote chosen; none without remotes.
    const Remote* selectedRemote() const;

    std::weak_ptr<TabContext> repositoryController_;
    std::shared_ptr<const GitModule> gitModule_;
    std::optional<Remote> defaultRemote_;
};

class PushTagController : public TagPushSheetController {
    Q_OBJECT
public:
    PushTagController(std::weak_ptr<TabContext> repositoryController,
                      std::shared_ptr<const GitModule> gitModule, std::shared_ptr<const Tag> tag,
                      std::optional<Remote> defaultRemote);

    QPointer<GitPointView> tagPointView;
    const std::shared_ptr<const Tag>& tag() const { return tag_; }

    void updateUI(bool isUpdate) override;
    void submit() override;

protected:
    QWidget* loadWindow() override;
    void windowDidLoad() override;

private:
    std::shared_ptr<const Tag> tag_;
};

class PushMultipleTagsController : public TagPushSheetController {
    Q_OBJECT
public:
    PushMultipleTagsController(std::weak_ptr<TabContext> repositoryController,
                               std::shared_ptr<const GitModule> gitModule,
                               std::vector<std::shared_ptr<const Tag>> tags,
                               std::optional<Remote> defaultRemote);

    QPointer<QLabel> sheetDescription;
    QPointer<QTableWidget> tableView;
    const std::vector<std::shared_ptr<const Tag>>& tags() const { return tags_; }

    void submit() override;

protected:
    QWidget* loadWindow() override;
    void windowDidLoad() override;

private:
    std::vector<std::shared_ptr<const Tag>> tags_;
};
