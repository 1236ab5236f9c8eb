#pragma once

// The fetch sheet: fetches from one remote of the repository or from all of them. Submit schedules the
// fetch as a job of the tab and closes the sheet at once; the job shows its own failure and refreshes the
// references and the commit list. The all-remotes check box opens as the last Submit left it. Without
// remotes the pop-up holds only "Add Remote…" and Fetch stays disabled. Main thread only.

#include <memory>
#include <optional>
#include <vector>

#include <QCheckBox>
#include <QComboBox>
#include <QPointer>

#include "Controllers/SheetFramework/TarnSheetController.h"
#include "Models/Remote.h"

class TabContext;
class UserDefaults;

class FetchWindowController : public TarnSheetController {
    Q_OBJECT
public:
    FetchWindowController(std::weak_ptr<TabContext> repositoryController,
                          std::optional<Remote> remote = std::nullopt, UserDefaults* defaults = nullptr);

    QPointer<QComboBox> remotesPopUpButton;
    QPointer<QCheckBox> fetchAllRemotesCheckbox;
    std::vector<Remote> remotes;

    // Reads the remotes afresh and fills the pop-up.
    void loadRemotes();
    // The check box's action: the pop-up is disabled while all remotes are fetched.
    void refreshRemotesListState();
    void showAddRemoteSheet();

    bool isValid() override;
    void submit() override;

protected:
    QWidget* loadWindow() override;
    void windowDidLoad() override;

private:
    std::weak_ptr<TabContext> repositoryController_;
    const std::optional<Remote> remote_;
    UserDefaults& defaults_;
};
