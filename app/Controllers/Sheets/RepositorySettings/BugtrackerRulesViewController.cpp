/*
 * Edits issue-link rules in an in-memory list, bugtrackers_, shown as a table beside the fields of
 * the selected row. view() builds the widgets once, connects their signals and calls load(), which
 * reads both rule files. Selecting a row copies its rule into the fields; typing copies the fields
 * back, marks the list for saving and refreshes what depends on the changed field. filling_ keeps
 * these two directions apart. saveRulesIfNeeded() finally checks the list and writes it, while the
 * repository's switch goes to the config through the tab.
 */
#include "Controllers/Sheets/RepositorySettings/BugtrackerRulesViewController.h"

#include <QButtonGroup>
#include <QEvent>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QToolButton>
#include <QVBoxLayout>

#include "Controllers/Shared/TabContext.h"
#include "Controls/DestructiveQuestion.h"
#include "Extensions/Cocoa/AccessibleNames.h"
#include "Git/IssueTrackerFiles.h"
#include "Git/RepositorySettings.h"
#include "Models/BugtrackerLinks.h"
#include "Models/HostingServiceConsts.h"
#include "Platform/Settings.h"
#include "Platform/UserDefaults.h"
#include "Services/Theme.h"
#include "UI/FileContent/FallbackView.h"
#include "UI/RevisionsHeader/LinkedText.h"

using Level = BugtrackerLinkDefinition::Level;

// The sample GitHub pattern "#(\d+)" captures 12337 from this text, so the preview has something
// to link.
const QString BugtrackerRulesViewController::defaultSampleMessage =
    QStringLiteral("Fix documentation of the release process (#12337)");

namespace {

// The preference is read afresh on each call: view() uses it once to decide whether to cover the
// editor, and updateSamplePreview() uses it at each refresh.
bool linksShown() {
    return UserDefaults::standard().value(Settings::showBugtrackerHyperlinks);
}

// A notice laid over its parent, following its size.
FallbackView* coveringNotice(QWidget& parent) {
    auto* notice = new FallbackView(&parent);
    // A child widget does not paint a background by default, so the controls beneath would show
    // through the notice.
    notice->setAutoFillBackground(true);
    notice->hide();
    return notice;
}

// The notices belong to no layout, so this filter gives them the covered widget's rectangle
// whenever that widget is resized. The covered widget is the filter's QObject parent and deletes
// it, which is why callers create one with new and keep no pointer.
class CoveringLayoutFilter : public QObject {
public:
    CoveringLayoutFilter(QWidget* covered, std::vector<QPointer<QWidget>> notices)
        : QObject(covered)
        , notices_(std::move(notices)) {
        covered->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Resize) {
            auto* covered = static_cast<QWidget*>(watched);
            for (const auto& notice : notices_) {
                if (notice)
                    notice->setGeometry(covered->rect());
            }
        }
        // Returning false passes the event on, so the covered widget still handles its own resize
        // and lays out its children.
        return false;
    }

private:
    // A QPointer turns null when its notice is destroyed, and eventFilter() skips such entries.
    std::vector<QPointer<QWidget>> notices_;
};

} // namespace

// A null config is replaced by the default one, so view() can read the switch without a check. A
// null gitModule is allowed and gives an empty rule list.
BugtrackerRulesViewController::BugtrackerRulesViewController(
    std::shared_ptr<const GitModule> gitModule, std::shared_ptr<const RepositoryConfig> repositoryConfig,
    std::weak_ptr<TabContext> repositoryController)
    : gitModule_(std::move(gitModule))
    , repositoryConfig_(repositoryConfig ? std::move(repositoryConfig) : RepositoryConfig::defaultConfig())
    , repositoryController_(std::move(repositoryController)) {}

// Later calls return the same widget. view_ is a QPointer, so once the owner has deleted the
// widget, the next call builds a new one and reads the rule files again.
QWidget* BugtrackerRulesViewController::view() {
    if (view_)
        return view_;
    view_ = new QWidget;
    auto* layout = new QVBoxLayout(view_);
    isEnabledCheckbox = new QCheckBox(QStringLiteral("Link issue numbers in commit messages"), view_);
    layout->addWidget(isEnabledCheckbox);

    contentView_ = new QWidget(view_);
    auto* contentLayout = new QHBoxLayout(contentView_);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    auto* listColumn = new QVBoxLayout;
    tableView = new QTableWidget(0, 2, contentView_);
    tableView->setHorizontalHeaderLabels({QStringLiteral("Rule"), QStringLiteral("Level")});
    tableView->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    tableView->verticalHeader()->hide();
    tableView->setSelectionBehavior(QAbstractItemView::SelectRows);
    tableView->setSelectionMode(QAbstractItemView::SingleSelection);
    tableView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    listColumn->addWidget(tableView, 1);
    auto* buttons = new QHBoxLayout;
    auto* addButton = new QToolButton(contentView_);
    addButton->setText(QStringLiteral("+"));
    addButton->setToolTip(QStringLiteral("Add Rule"));
    // This mode splits the button: the main part adds a blank rule through clicked, and the arrow
    // opens the menu with the samples.
    addButton->setPopupMode(QToolButton::MenuButtonPopup);
    auto* addMenu = new QMenu(addButton);
    addMenu->addAction(QStringLiteral("Issue Tracker Rule"), [this] { addBugtrackerRule(); });
    addMenu->addAction(QStringLiteral("Sample GitHub Rule"), [this] { addGitHubBugtrackerSample(); });
    addMenu->addAction(QStringLiteral("Sample Jira Rule"), [this] { addJiraBugtrackerSample(); });
    addMenu->addAction(QStringLiteral("Sample Jira Multiproject Rule"),
                       [this] { addJiraMultiprojectBugtrackerSample(); });
    addButton->setMenu(addMenu);
    QObject::connect(addButton, &QToolButton::clicked, addButton, [this] { addBugtrackerRule(); });
    auto* removeButton = new QToolButton(contentView_);
    removeButton->setText(QStringLiteral("−"));
    removeButton->setToolTip(QStringLiteral("Remove Rule"));
    QObject::connect(removeButton, &QToolButton::clicked, removeButton,
                     [this] { removeSelectedBugtrackerItem(); });
    buttons->addWidget(addButton);
    buttons->addWidget(removeButton);
    buttons->addStretch(1);
    listColumn->addLayout(buttons);
    contentLayout->addLayout(listColumn, 2);

    auto* fieldsHolder = new QWidget(contentView_);
    auto* holderLayout = new QVBoxLayout(fieldsHolder);
    holderLayout->setContentsMargins(0, 0, 0, 0);
    fieldsView_ = new QWidget(fieldsHolder);
    auto* form = new QFormLayout(fieldsView_);
    bugtrackerNameTextField = new QLineEdit(fieldsView_);
    form->addRow(QStringLiteral("Name:"), bugtrackerNameTextField);
    auto* levels = new QHBoxLayout;
    sharedLevelRadioButton = new QRadioButton(QStringLiteral("Shared"), fieldsView_);
    localLevelRadioButton = new QRadioButton(QStringLiteral("Local"), fieldsView_);
    auto* levelGroup = new QButtonGroup(fieldsView_);
    levelGroup->addButton(sharedLevelRadioButton);
    levelGroup->addButton(localLevelRadioButton);
    bugtrackerLevelTextField = new QLabel(fieldsView_);
    levels->addWidget(sharedLevelRadioButton);
    levels->addWidget(localLevelRadioButton);
    levels->addWidget(bugtrackerLevelTextField, 1);
    form->addRow(QStringLiteral("Level:"), levels);
    auto* regexRow = new QHBoxLayout;
    bugtrackerRegexTextField = new QLineEdit(fieldsView_);
    bugtrackerRegexStatusLabel = new QLabel(fieldsView_);
    regexRow->addWidget(bugtrackerRegexTextField, 1);
    regexRow->addWidget(bugtrackerRegexStatusLabel);
    form->addRow(AccessibleNames::labelFor(*bugtrackerRegexTextField, QStringLiteral("Regex:")), regexRow);
    bugtrackerUrlTextField = new QLineEdit(fieldsView_);
    form->addRow(QStringLiteral("URL:"), bugtrackerUrlTextField);
    bugtrackerSampleTextField = new QLineEdit(fieldsView_);
    form->addRow(QStringLiteral("Sample:"), bugtrackerSampleTextField);
    bugtrackerSampleTextView = new QTextBrowser(fieldsView_);
    // By default QTextBrowser would follow a clicked link and replace the preview with the target.
    bugtrackerSampleTextView->setOpenLinks(false);
    bugtrackerSampleTextView->setMaximumHeight(48);
    form->addRow(QStringLiteral("Preview:"), bugtrackerSampleTextView);
    holderLayout->addWidget(fieldsView_);
    holderLayout->addStretch(1);
    // The notice is a child of the holder and not of fieldsView_, so it stays enabled when
    // selectionDidChange() disables the fields.
    itemFallbackView = coveringNotice(*fieldsHolder);
    itemFallbackView->setSubtitle(QStringLiteral("Select a rule, or add one with +"));
    new CoveringLayoutFilter(fieldsHolder, {itemFallbackView.data()});
    contentLayout->addWidget(fieldsHolder, 3);
    layout->addWidget(contentView_, 1);

    repositoryDisabledFallbackView = coveringNotice(*contentView_);
    new CoveringLayoutFilter(contentView_, {repositoryDisabledFallbackView.data()});
    disabledFallbackView = coveringNotice(*view_);
    disabledFallbackView->setTitle(QStringLiteral("Issue Tracker Integration is disabled"));
    disabledFallbackView->setSubtitle(QStringLiteral("Enable Issue Tracker Integration in Tarn preferences"));
    new CoveringLayoutFilter(view_, {disabledFallbackView.data()});

    QObject::connect(isEnabledCheckbox, &QCheckBox::toggled, view_, [this] { isEnabledChanged(); });
    QObject::connect(tableView, &QTableWidget::itemSelectionChanged, view_, [this] { selectionDidChange(); });
    // The two buttons exclude each other, so a switch in either direction toggles the shared one.
    // Listening to it alone handles each change of level once.
    QObject::connect(sharedLevelRadioButton, &QRadioButton::toggled, view_, [this](bool) {
        if (!filling_)
            bugtrackerLevelChanged();
    });
    // The rule is stored before the preview is refreshed, because updateSamplePreview() takes the
    // pattern and the URL from the rule and not from the fields. The two flags limit the work: a
    // new name affects neither the pattern's status nor the links.
    const auto edited = [this](bool pattern, bool preview) {
        if (filling_)
            return;
        saveRequired_ = true;
        storeFieldsInSelectedRule();
        if (pattern)
            updateRegexStatus();
        if (preview)
            updateSamplePreview();
    };
    // textEdited is emitted for the user's typing but not for setText(), so filling the fields
    // from a rule does not mark them as edited.
    QObject::connect(bugtrackerNameTextField, &QLineEdit::textEdited, view_,
                     [edited] { edited(false, false); });
    QObject::connect(bugtrackerRegexTextField, &QLineEdit::textEdited, view_,
                     [edited] { edited(true, true); });
    QObject::connect(bugtrackerUrlTextField, &QLineEdit::textEdited, view_,
                     [edited] { edited(false, true); });
    QObject::connect(bugtrackerSampleTextField, &QLineEdit::textEdited, view_,
                     [edited] { edited(false, true); });

    if (!linksShown()) {
        disabledFallbackView->show();
        disabledFallbackView->raise();
    }
    // Showing the stored state must not write it back: isEnabledChanged() returns at once while
    // filling_ is set.
    filling_ = true;
    isEnabledCheckbox->setChecked(repositoryConfig_->showBugtrackerLinks());
    filling_ = false;
    // The handler was held back above, and toggled is not emitted when the box keeps its state, so
    // the notice has to be set here.
    updateDisabledNotice();
    load();
    return view_;
}

// Shared rules come first and local ones after them. The files supply name, pattern and URL; the
// sample message starts as the default for each rule loaded.
void BugtrackerRulesViewController::load() {
    bugtrackers_.clear();
    if (gitModule_) {
        const auto add = [this](const QString& path, Level level) {
            for (IssueTrackerFiles::RuleText& rule : IssueTrackerFiles::loadRuleTexts(path))
                bugtrackers_.push_back({std::move(rule.name), std::move(rule.regexString),
                                        std::move(rule.urlString), level, defaultSampleMessage});
        };
        add(IssueTrackerFiles::sharedFilePath(*gitModule_), Level::shared);
        add(IssueTrackerFiles::localFilePath(*gitModule_), Level::local);
    }
    reloadTable();
    // reloadTable() blocks the table's signals, so an empty list has to ask for the "no rule"
    // state directly.
    if (bugtrackers_.empty())
        selectionDidChange();
    else
        selectRow(0);
}

// Row i shows bugtrackers_[i], and the other methods use the row as an index into the list.
// Signals are blocked so that no selection change is handled while the table is only partly
// rebuilt. setItem() deletes the item it replaces.
void BugtrackerRulesViewController::reloadTable() {
    const QSignalBlocker blocker(tableView);
    tableView->setRowCount(int(bugtrackers_.size()));
    for (int row = 0; row < int(bugtrackers_.size()); ++row) {
        tableView->setItem(row, 0, new QTableWidgetItem(bugtrackers_[size_t(row)].name));
        tableView->setItem(
            row, 1,
            new QTableWidgetItem(BugtrackerLinkDefinition::levelName(bugtrackers_[size_t(row)].level)));
    }
}

// A selected row yields an item for each of its cells, all with the same row number, so the first
// is enough. The range check covers a table that still has more rows than the list, as between the
// erase and the reload in removeRule().
std::optional<int> BugtrackerRulesViewController::selectedRow() const {
    if (!tableView)
        return std::nullopt;
    const QList<QTableWidgetItem*> items = tableView->selectedItems();
    if (items.isEmpty() || items.front()->row() >= int(bugtrackers_.size()))
        return std::nullopt;
    return items.front()->row();
}

void BugtrackerRulesViewController::selectRow(int row) {
    // Builds the table and fields if they do not exist yet; the lines below use them unchecked.
    view();
    if (row < 0 || row >= int(bugtrackers_.size())) {
        tableView->clearSelection();
        return;
    }
    tableView->clearSelection();
    tableView->selectRow(row);
    // The fields are filled here without relying on the table's signal, because the same row
    // number can now stand for another rule, as after a removal. If the signal has filled them
    // already, this writes the same values again.
    selectionDidChange();
}

// Without a selection the fields keep their old text, but they are disabled and covered by the
// notice. With one, the notice goes and the fields take the rule's values.
void BugtrackerRulesViewController::selectionDidChange() {
    const std::optional<int> row = selectedRow();
    if (!row) {
        itemFallbackView->show();
        itemFallbackView->raise();
        fieldsView_->setEnabled(false);
        return;
    }
    itemFallbackView->hide();
    fieldsView_->setEnabled(true);
    fillFields(bugtrackers_[size_t(*row)]);
}

void BugtrackerRulesViewController::fillFields(const RuleItem& item) {
    // Checking a level button emits toggled. Without this flag, bugtrackerLevelChanged() would
    // store the fields while the pattern and URL still belong to the previously selected rule,
    // overwriting the new one.
    filling_ = true;
    bugtrackerNameTextField->setText(item.name);
    // A system rule would leave both off; the exclusive group needs turning off to show that.
    sharedLevelRadioButton->group()->setExclusive(false);
    sharedLevelRadioButton->setChecked(item.level == Level::shared);
    localLevelRadioButton->setChecked(item.level == Level::local);
    sharedLevelRadioButton->group()->setExclusive(true);
    bugtrackerRegexTextField->setText(item.regexString);
    bugtrackerUrlTextField->setText(item.urlString);
    bugtrackerSampleTextField->setText(item.sampleMessage);
    filling_ = false;
    // These updates run after the fill, when the fields hold one complete rule.
    updateRegexStatus();
    updateLevelLabel();
    updateSamplePreview();
}

// The file name follows the button and not the stored rule, so bugtrackerLevelChanged() can call
// this before it stores the new level.
void BugtrackerRulesViewController::updateLevelLabel() {
    bugtrackerLevelTextField->setText(sharedLevelRadioButton->isChecked()
                                          ? QStringLiteral(".issuetracker")
                                          : QStringLiteral(".git/issuetracker"));
}

// Copies the fields into the rule and then updates its two cells in place, which keeps the
// selection and the cursor where a full reload might not. Without a selected row there is nothing
// to write to.
void BugtrackerRulesViewController::storeFieldsInSelectedRule() {
    const std::optional<int> row = selectedRow();
    if (!row)
        return;
    RuleItem& item = bugtrackers_[size_t(*row)];
    item.level = sharedLevelRadioButton->isChecked() ? Level::shared : Level::local;
    item.name = bugtrackerNameTextField->text();
    item.regexString = bugtrackerRegexTextField->text();
    item.urlString = bugtrackerUrlTextField->text();
    const QSignalBlocker blocker(tableView);
    // reloadTable() has created both cells for each row, so item() finds them.
    tableView->item(*row, 0)->setText(item.name);
    tableView->item(*row, 1)->setText(BugtrackerLinkDefinition::levelName(item.level));
}

void BugtrackerRulesViewController::updateDisabledNotice() {
    if (isEnabledCheckbox->isChecked()) {
        repositoryDisabledFallbackView->hide();
        return;
    }
    // Only the last part of the path is shown: a repository at /work/tarn appears as 'tarn'.
    // Without a module the quotes stay empty.
    const QString folder = gitModule_ ? QFileInfo(gitModule_->path()).fileName() : QString();
    repositoryDisabledFallbackView->setSubtitle(QStringLiteral("Issue tracker integration for '") + folder +
                                                QStringLiteral("' is disabled"));
    // The layout filter acts only on a resize, so the size is set here for a notice shown between
    // two of them.
    repositoryDisabledFallbackView->setGeometry(contentView_->rect());
    repositoryDisabledFallbackView->show();
    repositoryDisabledFallbackView->raise();
}

void BugtrackerRulesViewController::updateRegexStatus() {
    // An empty pattern is a valid regular expression, so a new blank rule shows "valid"; "(\d+"
    // lacks its closing parenthesis and shows "invalid".
    const bool valid = QRegularExpression(bugtrackerRegexTextField->text()).isValid();
    bugtrackerRegexStatusLabel->setText(valid ? QStringLiteral("valid") : QStringLiteral("invalid"));
    bugtrackerRegexStatusLabel->setStyleSheet(valid ? QStringLiteral("color: #28a745;")
                                                    : QStringLiteral("color: #d73a49;"));
}

// The rule comes from the list and the sample from its field, so callers store edits first. When
// no definition can be made from the rule, links stays empty and the sample appears as plain text.
void BugtrackerRulesViewController::updateSamplePreview() {
    const std::optional<int> row = selectedRow();
    if (!row)
        return;
    const RuleItem& item = bugtrackers_[size_t(*row)];
    const QString sample = bugtrackerSampleTextField->text();
    std::vector<TextLink> links;
    // Only the user's own pattern on the user's own sample runs here, within the match limit.
    if (const auto definition =
            BugtrackerLinkDefinition::make(item.name, item.level, item.regexString, item.urlString))
        links = bugtrackerLinks(BugtrackerCollection({*definition}), sample, linksShown());
    QFont font = bugtrackerSampleTextView->font();
    font.setPointSize(13);
    setLinkedText(*bugtrackerSampleTextView, sample, font,
                  Theme::shared().labelColor.resolve(bugtrackerSampleTextView), links);
}

// Only the level label and the stored rule change here; the pattern's status does not depend on
// the level, so it is not checked again.
void BugtrackerRulesViewController::bugtrackerLevelChanged() {
    saveRequired_ = true;
    updateLevelLabel();
    storeFieldsInSelectedRule();
}

void BugtrackerRulesViewController::append(RuleItem item) {
    // This has to come before the push: building the view runs load(), which clears the list and
    // would drop the new rule.
    view();
    bugtrackers_.push_back(std::move(item));
    saveRequired_ = true;
    reloadTable();
    selectRow(int(bugtrackers_.size()) - 1);
}

// The pattern and URL start empty for the user to fill in. The rule starts as a local one, so it
// goes to the shared file only if the user switches its level.
void BugtrackerRulesViewController::addBugtrackerRule() {
    append({QStringLiteral("Issue Tracker Rule"), QString(), QString(), Level::local, defaultSampleMessage});
}

// $1 stands for the first capture: "#12337" in the default sample gives a link ending in
// /issues/12337.
void BugtrackerRulesViewController::addGitHubBugtrackerSample() {
    append({QStringLiteral("Sample GitHub Rule"), QStringLiteral("#(\\d+)"),
            Consts::Services::gitHubWebUrl().toString() + QStringLiteral("/username/repository/issues/$1"),
            Level::local, defaultSampleMessage});
}

// The default sample contains no "PROJ-" key and would show no link, so this rule brings its own:
// PROJ-28 captures 28 and leads to /browse/PROJ-28.
void BugtrackerRulesViewController::addJiraBugtrackerSample() {
    append({QStringLiteral("Sample Jira Rule"), QStringLiteral("PROJ-(\\d+)"),
            QStringLiteral("https://yourcompany.atlassian.example/browse/PROJ-$1"), Level::local,
            QStringLiteral("PROJ-28 Fix documentation of the build process")});
}

// Two captures let one rule serve several projects. In the sample, PRJ1-28 gives $1 = PRJ1 and $2
// = 28, hence /browse/PRJ1-28, and PRJ2-45 gives /browse/PRJ2-45.
void BugtrackerRulesViewController::addJiraMultiprojectBugtrackerSample() {
    append({QStringLiteral("Sample Jira Multiproject Rule"), QStringLiteral("(PRJ1|PRJ2)-(\\d+)"),
            QStringLiteral("https://yourcompany.atlassian.example/browse/$1-$2"), Level::local,
            QStringLiteral("PRJ1-28 Fix documentation of the build process (PRJ2-45)")});
}

void BugtrackerRulesViewController::removeSelectedBugtrackerItem() {
    const std::optional<int> row = selectedRow();
    if (!row || !view_ || !view_->window())
        return;
    // A function set in confirmRemoval replaces the message box. A refusal leaves the list and
    // saveRequired_ as they were.
    const auto ask = confirmRemoval ? confirmRemoval : [this] {
        return askDestructiveQuestion(
            view_->window(), QStringLiteral("Do you want to remove the selected issue tracker rule?"),
            QStringLiteral("You can't undo this action"), QStringLiteral("Remove"));
    };
    if (ask())
        removeRule(*row);
}

// The selection returns to the first row, whichever rule was removed. After the last one is gone,
// selectionDidChange() is called directly, since the reload emits no signal that would show the
// notice.
void BugtrackerRulesViewController::removeRule(int row) {
    if (row < 0 || row >= int(bugtrackers_.size()))
        return;
    bugtrackers_.erase(bugtrackers_.begin() + row);
    reloadTable();
    saveRequired_ = true;
    if (bugtrackers_.empty())
        selectionDidChange();
    else
        selectRow(0);
}

void BugtrackerRulesViewController::isEnabledChanged() {
    if (filling_)
        return;
    const bool enabled = isEnabledCheckbox->isChecked();
    // If the tab is gone, nothing is stored and only the notice follows the checkbox. If the
    // update returns no config, repositoryConfig_ keeps the previous one.
    if (const auto controller = repositoryController_.lock()) {
        if (const auto config =
                controller->updateRepositoryConfig([enabled](RepositoryConfig::Fields fields) {
                    fields.showBugtrackerLinks = enabled;
                    return fields;
                }))
            repositoryConfig_ = config;
    }
    updateDisabledNotice();
}

// Nothing is checked before the first edit, so a faulty rule already in a file does not block a
// submit that left the rules alone. The first problem in list order is reported, and a name made
// only of spaces counts as missing.
std::optional<QString> BugtrackerRulesViewController::problem() const {
    if (!saveRequired_)
        return std::nullopt;
    for (const RuleItem& item : bugtrackers_) {
        if (item.name.trimmed().isEmpty())
            return QStringLiteral("Every issue tracker rule needs a name.");
        if (!QRegularExpression(item.regexString).isValid())
            return QStringLiteral("The regex of the rule '") + item.name +
                   QStringLiteral("' is invalid; correct or remove the rule.");
    }
    return std::nullopt;
}

// An empty result means success, also when there was nothing to save. Rules of both levels go into
// one list, each carrying its level. An empty list is passed on too, so removing the last rule
// reaches the files.
GitResult<> BugtrackerRulesViewController::saveRulesIfNeeded() {
    if (!gitModule_ || !saveRequired_)
        return {};
    if (const std::optional<QString> reason = problem())
        return std::unexpected(ResultError::generic(*reason));
    std::vector<BugtrackerLinkDefinition> definitions;
    for (const RuleItem& item : bugtrackers_) {
        if (auto definition =
                BugtrackerLinkDefinition::make(item.name, item.level, item.regexString, item.urlString))
            definitions.push_back(std::move(*definition));
    }
    if (!IssueTrackerFiles::saveBugtrackerDefinitions(*gitModule_, definitions))
        return std::unexpected(
            ResultError::generic(QStringLiteral("The issue tracker rules could not be written.")));
    // Cleared only after a successful write, so after a failure the edits still count as unsaved
    // and the next call tries again.
    saveRequired_ = false;
    return {};
}
