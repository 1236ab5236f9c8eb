#pragma once

// The sheet that asks before a rescan of every source folder of the repository list, offers to empty the
// list and its ignored paths first, runs the rescan off the main thread while it shows its progress (every
// control disabled, so it can be neither cancelled nor submitted again) and ends with success once the
// rescan's changes are in the list, posting "repositoryManagerDataUpdated". Main thread.

#include <functional>

#include <QCheckBox>
#include <QPointer>
#include <QStringList>

#include "Controllers/SheetFramework/TarnSheetController.h"

class RescanRepositoriesSheetController : public TarnSheetController {
public:
    // rescan runs off the main thread with the reset flag and queues its changes to the main thread
    // before it returns; sourceDirs are the folders named in the question.
    RescanRepositoriesSheetController(QStringList sourceDirs, std::function<void(bool reset)> rescan);

    // "Do you want to rescan repositories in '/a/', '/b/'?"
    static QString question(const QStringList& sourceDirs);
    // "Scanning repositories in '/a/', '/b/'…"
    static QString progressText(const QStringList& sourceDirs);

    QPointer<QCheckBox> resetDeletedCheckbox;
    bool importInProgress = false;

    void submit() override;

protected:
    QWidget* loadWindow() override;
    void windowDidLoad() override;

private:
    QStringList sourceDirs_;
    std::function<void(bool)> rescan_;
};
