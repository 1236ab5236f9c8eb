#pragma once

// The custom commands pane: the list of commands and, beside it, the selected command's details, edited
// in place. In the preferences window it edits the global commands; in the repository settings sheet a
// repository's local and shared commands (setRepository). Every change goes to the pane's copy at once
// (CustomCommandsPreferences::Model); the copy is written only when the pane goes away. Actions open in
// the action editor as sheets of the host.

#include <functional>
#include <memory>
#include <optional>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTextEdit>

#include "Controllers/CustomCommands/CustomCommandsPreferencesModel.h"
#include "Controllers/Preferences/PreferencePane.h"
#include "Controllers/SheetFramework/TarnSheetController.h"
#include "Controls/DescriptionTextView.h"

class CustomCommandManager;
class SheetHost;

class CustomCommandsPreferencesController : public PreferencePane {
public:
    explicit CustomCommandsPreferencesController(UserDefaults& defaults, QWidget* parent = nullptr);
    ~CustomCommandsPreferencesController() override;

    QString preferencesIdentifier() const override { return QStringLiteral("customactions"); }
    QString preferencesTitle() const override { return QStringLiteral("Custom Commands"); }
    QIcon preferencesIcon() const override;
    void viewWillAppear() override;
    void viewWillDisappear() override;

    // Global mode (false) edits the global list; repository mode the commands handed by setRepository.
    void setLocalMode(bool localMode);
    bool localMode() const { return model_.localMode(); }
    void setRepository(std::shared_ptr<const GitModule> gitModule, CustomCommands repositoryCommands);

    // Where the editors show; without one they do not open. Inside a sheet (the repository settings) they
    // go on top of sheetBelow instead.
    std::function<SheetHost*()> sheetHost;
    QPointer<TarnSheetController> sheetBelow;
    // The global list and its file; the application's unless a test names others.
    CustomCommandManager* manager = nullptr;
    std::function<std::optional<QString>()> globalPath;
    // Asks before a command is removed; tests replace it.
    std::function<bool()> confirmRemove;

    const CustomCommandsPreferences::Model& model() const { return model_; }

    void addCustomCommand(CustomCommandsPreferences::Template kind);
    void removeSelectedItem();
    void selectRow(int row);
    // Puts the controls' state into the selected command.
    void applyDetails();
    // Opens the action editor for the command's action (row -1) or a dialog button's (0, 1).
    void editAction(int row);
    // Opens the controls editor for the dialog's controls.
    void editUIControls();

    QPointer<QListWidget> tableView;
    QPointer<QPushButton> addButton;
    QPointer<QPushButton> removeButton;
    QPointer<QStackedWidget> detailsStack;
    QPointer<QLabel> detailsFallbackLabel;
    QPointer<QWidget> detailsBox;
    QPointer<QWidget> locationContainer;
    QPointer<QRadioButton> localRadioButton;
    QPointer<QRadioButton> sharedRadioButton;
    QPointer<QLabel> locationLabel;
    QPointer<QComboBox> osPopUpButton;
    QPointer<QComboBox> targetPopUpButton;
    QPointer<QWidget> detailsReferenceContainer;
    QPointer<QCheckBox> localBranchReferenceTargetButton;
    QPointer<QCheckBox> remoteBranchReferenceTargetButton;
    QPointer<QCheckBox> tagReferenceTargetButton;
    QPointer<QLineEdit> detailsNameTextField;
    QPointer<QRadioButton> commandTypeActionRadioButton;
    QPointer<QRadioButton> commandTypeUIRadioButton;
    QPointer<QWidget> actionButtonContainer;
    QPointer<QPushButton> actionButton;
    QPointer<QWidget> uiContainer;
    QPointer<QLineEdit> uiTitleTextField;
    QPointer<QLineEdit> uiDescriptionTextField;
    QPointer<QPushButton> uiControlsButton;
    std::array<QPointer<QCheckBox>, 2> uiActionButtonCheckBoxes;
    std::array<QPointer<QLineEdit>, 2> uiActionButtonTitleTextFields;
    std::array<QPointer<QPushButton>, 2> uiActionButtons;
    QPointer<DescriptionTextView> descriptionTextView;

private:
    CustomCommandsPreferences::Details currentDetails() const;
    void showDetails(const CustomCommandsPreferences::Details& details);
    void showSelection();
    void reloadTable();
    void reloadRow(int row);
    void updateLocationControls(bool shared);
    void updateUIButtonControls();
    void setButtonAction(QPushButton* button, const std::optional<CustomCommandAction>& action);
    // Shows an editor over the host or on top of sheetBelow; false when there is neither.
    bool present(std::shared_ptr<TarnSheetController> sheet,
                 std::function<void(TarnSheetController&)> completion);

    CustomCommandsPreferences::Model model_{false};
    std::shared_ptr<const GitModule> gitModule_;
    std::optional<CustomCommands> repositoryCommands_;
    // The actions the three action buttons hold.
    std::optional<CustomCommandAction> action_;
    std::array<std::optional<CustomCommandAction>, 2> buttonActions_;
    std::vector<CustomCommandUI::Control> controls_;
    // Set while the controls are filled, so that filling them applies nothing.
    bool filling_ = false;
};
