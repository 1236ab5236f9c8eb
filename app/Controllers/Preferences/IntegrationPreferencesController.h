#pragma once

// The Integration pane: the terminal that "Open in Terminal" starts, the default applications of the
// "x-github-client" and "sourcetree" URL schemes (through the desktop's handlers of those schemes), the
// external diff and merge tools with their custom tools, the command `tarn` (a link to tarn_cli in a folder
// the user chooses), bug-tracker links and external avatars, and the texts of the AI requests. refresh()
// brings every control up to date; it runs when the pane is made and after each install or removal. The
// command's version and its install run in the background with a time limit.

#include <functional>
#include <optional>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include "Controllers/Preferences/IntegrationPreferencesModel.h"
#include "Controllers/Preferences/PreferencePane.h"

class SheetHost;

class IntegrationPreferencesController : public PreferencePane {
public:
    explicit IntegrationPreferencesController(UserDefaults& defaults, QWidget* parent = nullptr);

    QString preferencesIdentifier() const override { return QStringLiteral("integration"); }
    QString preferencesTitle() const override { return QStringLiteral("Integration"); }
    QIcon preferencesIcon() const override;

    // Where the pane's sheets show (the preferences window); without one no sheet opens.
    std::function<SheetHost*()> sheetHost;
    // The program the command links to; the application's tarn_cli unless a test names another.
    std::function<std::optional<QString>()> toolPath;
    // Whether a known tool or terminal is installed; tests replace them.
    std::function<bool(const MergeTool&)> isToolInstalled;
    std::function<bool(qint64)> isTerminalInstalled;

    void refresh();
    // The folder chosen for the command.
    QString cliFolder() const;
    // The folders offered for the command (the user's own and the system's unless a test names others).
    // Until the user picks one, the pane shows the first that holds the command.
    void setCliFolders(const QStringList& folders);
    void installTarnCli();
    void uninstallTarnCli();
    // Whether a version query or an install is still running.
    bool isBusy() const { return pendingWork_ > 0; }

    void buildTerminalMenu();
    void buildToolMenu(bool isMerge);
    void showEditCustomToolWindow(bool isMerge, bool newTool);
    void editAiRequest(IntegrationPreferencesModel::AiRequest request);

    QPointer<QComboBox> terminalClientPopUpButton;
    QPointer<QComboBox> defaultGitHubEditorPopUpButton;
    QPointer<QComboBox> defaultBitbucketEditorPopUpButton;
    QPointer<QComboBox> externalDiffToolPopUpButton;
    QPointer<QComboBox> externalMergeToolPopUpButton;
    QPointer<QPushButton> editCustomDiffToolButton;
    QPointer<QPushButton> editCustomMergeToolButton;
    QPointer<QComboBox> cliFolderPopUpButton;
    QPointer<QLabel> tarnCliInstalledLabel;
    QPointer<QLabel> tarnCliDescriptionLabel;
    QPointer<QPushButton> installTarnCliButton;
    QPointer<QPushButton> uninstallTarnCliButton;
    QPointer<QCheckBox> showBugtrackerHyperlinksCheckbox;
    QPointer<QCheckBox> useExternalAvatarServiceCheckbox;
    QPointer<QPushButton> editAiCodeReviewRequestButton;
    QPointer<QPushButton> editAiCommitMessageRequestButton;
    // Its tool tip says where the agents are looked for.
    QPointer<QLabel> aiAgentIntegrationLabel;

    qint64 selectedTerminalIndex() const;

private:
    void fillEditorMenu(const QString& scheme, QComboBox* popUp);
    void refreshCli();
    void updateAiRequestToolTips();

    int pendingWork_ = 0;
    // Whether the user has picked the command's folder; the latest version query (older ones are dropped).
    bool cliFolderChosen_ = false;
    int cliGeneration_ = 0;
};
