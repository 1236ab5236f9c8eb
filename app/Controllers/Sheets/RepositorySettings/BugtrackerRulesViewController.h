#pragma once

// The issue-link rules editor of the repository settings: the per-repository switch, the list of the
// repository's rules (the shared ".issuetracker" of the working tree and this clone's own "issuetracker"),
// the fields of the selected rule with its pattern's validity, and a preview of a sample message with the
// rule's links. Edits stay in memory; the settings sheet writes them with saveRulesIfNeeded() when it is
// submitted. The switch is saved at once. The rules are read from both files whatever the switch, so that
// a save never replaces rules the editor did not show. Main thread.

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QString>
#include <QTableWidget>
#include <QTextBrowser>
#include <QWidget>

#include "Git/RepositoryConfig.h"
#include "Models/BugtrackerCollection.h"
#include "Models/GitModule.h"
#include "Models/GitResult.h"

class FallbackView;
class TabContext;

class BugtrackerRulesViewController {
public:
    // The editable form of a rule: its pattern is not compiled, so that a pattern that does not compile
    // can be edited.
    struct RuleItem {
        QString name;
        QString regexString;
        QString urlString;
        BugtrackerLinkDefinition::Level level = BugtrackerLinkDefinition::Level::local;
        QString sampleMessage;
    };

    static const QString defaultSampleMessage;

    BugtrackerRulesViewController(std::shared_ptr<const GitModule> gitModule,
                                  std::shared_ptr<const RepositoryConfig> repositoryConfig,
                                  std::weak_ptr<TabContext> repositoryController);
    BugtrackerRulesViewController(const BugtrackerRulesViewController&) = delete;
    BugtrackerRulesViewController& operator=(const BugtrackerRulesViewController&) = delete;

    // The editor's view, built on first use; its parent (the settings sheet's tab) owns it.
    QWidget* view();

    QPointer<QCheckBox> isEnabledCheckbox;
    QPointer<QTableWidget> tableView;
    QPointer<QLineEdit> bugtrackerNameTextField;
    QPointer<QRadioButton> sharedLevelRadioButton;
    QPointer<QRadioButton> localLevelRadioButton;
    QPointer<QLabel> bugtrackerLevelTextField;
    QPointer<QLineEdit> bugtrackerRegexTextField;
    QPointer<QLabel> bugtrackerRegexStatusLabel;
    QPointer<QLineEdit> bugtrackerUrlTextField;
    QPointer<QLineEdit> bugtrackerSampleTextField;
    QPointer<QTextBrowser> bugtrackerSampleTextView;
    // Covers the whole editor while issue links are off in the preferences.
    QPointer<FallbackView> disabledFallbackView;
    // Covers the list and the fields while the repository's switch is off.
    QPointer<FallbackView> repositoryDisabledFallbackView;
    // Shown in place of the fields while no rule is selected.
    QPointer<FallbackView> itemFallbackView;

    const std::vector<RuleItem>& bugtrackers() const { return bugtrackers_; }
    std::optional<int> selectedRow() const;
    bool saveRequired() const { return saveRequired_; }

    void selectRow(int row);
    void isEnabledChanged();
    void bugtrackerLevelChanged();
    void addBugtrackerRule();
    void addGitHubBugtrackerSample();
    void addJiraBugtrackerSample();
    void addJiraMultiprojectBugtrackerSample();
    // Asks first; confirmed, removes the selected rule.
    void removeSelectedBugtrackerItem();
    // Removes the rule at row without asking.
    void removeRule(int row);

    // Why the rules cannot be saved as they are (a rule without a name, or whose pattern does not
    // compile, which saving would drop); none when they can.
    std::optional<QString> problem() const;
    // Writes both rule files when a rule was edited; nothing otherwise. The error when a file could not
    // be written or the rules cannot be saved as they are.
    GitResult<> saveRulesIfNeeded();

    // Asks whether the selected rule is to be removed; the default asks in a message box over the view.
    std::function<bool()> confirmRemoval;

private:
    void load();
    void reloadTable();
    void selectionDidChange();
    void fillFields(const RuleItem& item);
    void storeFieldsInSelectedRule();
    void updateDisabledNotice();
    void updateRegexStatus();
    void updateSamplePreview();
    void updateLevelLabel();
    void append(RuleItem item);

    std::shared_ptr<const GitModule> gitModule_;
    std::shared_ptr<const RepositoryConfig> repositoryConfig_;
    std::weak_ptr<TabContext> repositoryController_;
    QPointer<QWidget> view_;
    QPointer<QWidget> contentView_;
    QPointer<QWidget> fieldsView_;
    std::vector<RuleItem> bugtrackers_;
    bool saveRequired_ = false;
    // Set while the fields are filled from a rule, when their change signals are no edits.
    bool filling_ = false;
};
