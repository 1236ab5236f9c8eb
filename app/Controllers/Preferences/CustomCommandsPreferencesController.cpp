/*
 * Moves custom commands between a model and a form, with CCP::Details as the carrier in both
 * directions. viewWillAppear loads the model; selecting a row leads through showSelection to
 * showDetails, which fills the controls. A user's edit takes the way back: applyDetails collects
 * the controls with currentDetails, hands them to the model and refreshes the row in the list.
 * Actions and dialog controls don't fit into a widget, so action_, buttonActions_ and controls_
 * hold them beside the buttons that summarise them. The mode, and in repository mode the commands,
 * have to be set before viewWillAppear, and viewWillDisappear does the writing.
 */
#include "Controllers/Preferences/CustomCommandsPreferencesController.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QMenu>
#include <QRegularExpression>
#include <QVBoxLayout>

#include "Controllers/CustomCommands/EditCustomCommandActionWindowController.h"
#include "Controllers/CustomCommands/EditCustomCommandUIControlsWindowController.h"
#include "Controllers/SheetFramework/SheetHost.h"
#include "Controllers/SheetFramework/SheetsOnTop.h"
#include "Controls/DestructiveQuestion.h"
#include "Extensions/Cocoa/AccessibleNames.h"
#include "Models/CustomCommandManager.h"
#include "Platform/NamedImage.h"
#include "Services/Theme.h"

namespace CCP = CustomCommandsPreferences;

// Creates the widgets, then connects them; the list stays empty until viewWillAppear loads the
// model.
CustomCommandsPreferencesController::CustomCommandsPreferencesController(UserDefaults& defaults,
                                                                         QWidget* parent)
    : PreferencePane(defaults, parent) {
    setObjectName(QStringLiteral("CustomCommandsPreferencesController"));
    // Both functions are called at the moment they are needed, so one that is replaced later takes
    // effect at the next save or removal.
    globalPath = [] { return CustomCommandManager::globalURL(); };
    confirmRemove = [this] {
        return askDestructiveQuestion(this,
                                      QStringLiteral("Do you want to remove the selected custom command?"),
                                      QStringLiteral("You can't undo this action"), QStringLiteral("Remove"));
    };

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 12, 12, 12);
    auto* listColumn = new QVBoxLayout;
    tableView = new QListWidget(this);
    tableView->setMinimumWidth(220);
    listColumn->addWidget(tableView, 1);
    auto* listButtons = new QHBoxLayout;
    addButton = new QPushButton(QStringLiteral("+"), this);
    removeButton = new QPushButton(QStringLiteral("−"), this);
    auto* addMenu = new QMenu(addButton);
    const std::pair<const char*, CCP::Template> templates[] = {
        {"Repository Custom Command", CCP::Template::repository},
        {"Branch Custom Command", CCP::Template::reference},
        {"Commit Custom Command", CCP::Template::revision},
        {"File Custom Command", CCP::Template::file},
        {"Submodule Custom Command", CCP::Template::submodule},
    };
    // The kind is captured by value because the templates array is gone once the constructor
    // returns.
    for (const auto& [title, kind] : templates)
        addMenu->addAction(QString::fromLatin1(title), this, [this, kind] { addCustomCommand(kind); });
    addButton->setMenu(addMenu);
    listButtons->addWidget(addButton);
    listButtons->addWidget(removeButton);
    listButtons->addStretch();
    listColumn->addLayout(listButtons);
    row->addLayout(listColumn);

    detailsStack = new QStackedWidget(this);
    detailsFallbackLabel = new QLabel(detailsStack);
    detailsFallbackLabel->setAlignment(Qt::AlignCenter);
    detailsFallbackLabel->setWordWrap(true);
    detailsStack->addWidget(detailsFallbackLabel);
    detailsBox = new QWidget(detailsStack);
    detailsStack->addWidget(detailsBox);
    row->addWidget(detailsStack, 2);

    auto* details = new QVBoxLayout(detailsBox);
    auto* form = new QFormLayout;
    details->addLayout(form);
    locationContainer = new QWidget(detailsBox);
    auto* location = new QHBoxLayout(locationContainer);
    location->setContentsMargins(0, 0, 0, 0);
    localRadioButton = new QRadioButton(QStringLiteral("Local"), locationContainer);
    sharedRadioButton = new QRadioButton(QStringLiteral("Shared"), locationContainer);
    auto* locationGroup = new QButtonGroup(locationContainer);
    locationGroup->addButton(localRadioButton);
    locationGroup->addButton(sharedRadioButton);
    locationLabel = new QLabel(locationContainer);
    osPopUpButton = new QComboBox(locationContainer);
    osPopUpButton->addItems(CCP::osItemTitles());
    location->addWidget(new QLabel(QStringLiteral("Location:"), locationContainer));
    location->addWidget(localRadioButton);
    location->addWidget(sharedRadioButton);
    location->addWidget(locationLabel, 1);
    location->addWidget(osPopUpButton);
    form->addRow(locationContainer);
    targetPopUpButton = new QComboBox(detailsBox);
    // The order of the items matters: the pop-up's index travels as targetIndex and picks the
    // entry of CCP::targetsByIndex() in showDetails, where index 1 also stands for the branch
    // target. Each run of tabs in a title becomes one dash, so "A\t\tB" is shown as "A — B"; the
    // loop copies the title because replace changes it in place.
    for (QString title : CCP::targetItemTitles())
        targetPopUpButton->addItem(
            title.replace(QRegularExpression(QStringLiteral("\t+")), QStringLiteral(" — ")));
    form->addRow(QStringLiteral("Target:"), targetPopUpButton);
    detailsReferenceContainer = new QWidget(detailsBox);
    auto* references = new QHBoxLayout(detailsReferenceContainer);
    references->setContentsMargins(0, 0, 0, 0);
    localBranchReferenceTargetButton =
        new QCheckBox(QStringLiteral("Local branches"), detailsReferenceContainer);
    remoteBranchReferenceTargetButton =
        new QCheckBox(QStringLiteral("Remote branches"), detailsReferenceContainer);
    tagReferenceTargetButton = new QCheckBox(QStringLiteral("Tags"), detailsReferenceContainer);
    references->addWidget(localBranchReferenceTargetButton);
    references->addWidget(remoteBranchReferenceTargetButton);
    references->addWidget(tagReferenceTargetButton);
    references->addStretch();
    form->addRow(QString(), detailsReferenceContainer);
    detailsNameTextField = new QLineEdit(detailsBox);
    detailsNameTextField->setPlaceholderText(QStringLiteral("Use '/' for nesting"));
    form->addRow(QStringLiteral("Name:"), detailsNameTextField);
    auto* kind = new QHBoxLayout;
    commandTypeActionRadioButton = new QRadioButton(QStringLiteral("Action"), detailsBox);
    commandTypeUIRadioButton = new QRadioButton(QStringLiteral("Dialog"), detailsBox);
    // The group makes these two exclude each other whatever other radio buttons are given
    // detailsBox as their parent.
    auto* kindGroup = new QButtonGroup(detailsBox);
    kindGroup->addButton(commandTypeActionRadioButton);
    kindGroup->addButton(commandTypeUIRadioButton);
    kind->addWidget(commandTypeActionRadioButton);
    kind->addWidget(commandTypeUIRadioButton);
    kind->addStretch();
    form->addRow(QStringLiteral("Runs:"), kind);
    actionButtonContainer = new QWidget(detailsBox);
    auto* actionRow = new QHBoxLayout(actionButtonContainer);
    actionRow->setContentsMargins(0, 0, 0, 0);
    actionButton = new QPushButton(actionButtonContainer);
    actionRow->addWidget(actionButton);
    details->addWidget(actionButtonContainer);
    uiContainer = new QWidget(detailsBox);
    auto* uiForm = new QFormLayout(uiContainer);
    uiForm->setContentsMargins(0, 0, 0, 0);
    uiTitleTextField = new QLineEdit(uiContainer);
    uiDescriptionTextField = new QLineEdit(uiContainer);
    uiControlsButton = new QPushButton(uiContainer);
    uiForm->addRow(QStringLiteral("Title:"), uiTitleTextField);
    uiForm->addRow(QStringLiteral("Description:"), uiDescriptionTextField);
    uiForm->addRow(QStringLiteral("Controls:"), uiControlsButton);
    // The arrays count from 0 and the labels from 1: index 0 is shown as "Button 1:".
    for (size_t index = 0; index < 2; ++index) {
        auto* buttonRow = new QHBoxLayout;
        uiActionButtonCheckBoxes[index] = new QCheckBox(uiContainer);
        uiActionButtonTitleTextFields[index] = new QLineEdit(uiContainer);
        uiActionButtons[index] = new QPushButton(uiContainer);
        buttonRow->addWidget(uiActionButtonCheckBoxes[index]);
        buttonRow->addWidget(uiActionButtonTitleTextFields[index]);
        buttonRow->addWidget(uiActionButtons[index], 1);
        uiForm->addRow(AccessibleNames::labelFor(*uiActionButtonTitleTextFields[index],
                                                 QStringLiteral("Button %1:").arg(index + 1)),
                       buttonRow);
    }
    details->addWidget(uiContainer);
    descriptionTextView = new DescriptionTextView(detailsBox);
    details->addWidget(descriptionTextView, 1);

    // Unlike clicked, currentRowChanged is also sent when code clears the list or sets its row.
    // Without the check, rebuilding the table would change the model's selection.
    connect(tableView, &QListWidget::currentRowChanged, this, [this](int selected) {
        if (!filling_)
            selectRow(selected);
    });
    connect(removeButton, &QPushButton::clicked, this, [this] { removeSelectedItem(); });
    // The signals tied to this handler are clicked, activated and textEdited, which setChecked,
    // setCurrentIndex and setText don't send. The check of filling_ keeps a fill from being
    // applied should a signal arrive during it all the same.
    const auto changed = [this] {
        if (!filling_)
            applyDetails();
    };
    connect(localRadioButton, &QRadioButton::clicked, this, [this, changed] {
        updateLocationControls(false);
        changed();
    });
    connect(sharedRadioButton, &QRadioButton::clicked, this, [this, changed] {
        updateLocationControls(true);
        changed();
    });
    connect(osPopUpButton, &QComboBox::activated, this, changed);
    // The new target is applied before the selection is shown again, because showSelection reads
    // the command from the model. In the opposite order it would put the old target back into the
    // pop-up and the user's choice would be lost. Showing it again brings the variable hints and
    // the reference boxes in line with the new target.
    connect(targetPopUpButton, &QComboBox::activated, this, [this, changed] {
        changed();
        showSelection();
    });
    for (QCheckBox* box : {localBranchReferenceTargetButton.data(), remoteBranchReferenceTargetButton.data(),
                           tagReferenceTargetButton.data()})
        connect(box, &QCheckBox::clicked, this, changed);
    for (QLineEdit* field :
         {detailsNameTextField.data(), uiTitleTextField.data(), uiDescriptionTextField.data(),
          uiActionButtonTitleTextFields[0].data(), uiActionButtonTitleTextFields[1].data()})
        connect(field, &QLineEdit::textEdited, this, changed);
    // Switching between action and dialog converts the details as a whole. The converted details
    // must be shown before they are applied, since applyDetails takes its values from the controls
    // and from the stored actions, which showDetails sets.
    const auto kindChanged = [this] {
        const auto selected = model_.selectedCommand();
        if (filling_ || !selected)
            return;
        showDetails(CCP::switchKind(currentDetails(), commandTypeUIRadioButton->isChecked(), *selected));
        applyDetails();
    };
    connect(commandTypeActionRadioButton, &QRadioButton::clicked, this, kindChanged);
    connect(commandTypeUIRadioButton, &QRadioButton::clicked, this, kindChanged);
    for (size_t index = 0; index < 2; ++index) {
        connect(uiActionButtonCheckBoxes[index], &QCheckBox::clicked, this, [this, changed] {
            updateUIButtonControls();
            changed();
        });
        // The index is captured by value and names the dialog button; the command's own action
        // uses -1 below.
        connect(uiActionButtons[index], &QPushButton::clicked, this,
                [this, index] { editAction(static_cast<int>(index)); });
    }
    connect(actionButton, &QPushButton::clicked, this, [this] { editAction(-1); });
    connect(uiControlsButton, &QPushButton::clicked, this, [this] { editUIControls(); });
    // Has to follow the creation of locationContainer, which it shows or hides.
    setLocalMode(false);
}

CustomCommandsPreferencesController::~CustomCommandsPreferencesController() = default;

QIcon CustomCommandsPreferencesController::preferencesIcon() const {
    return NamedImage::image(Theme::shared().resourceCustomCommands);
}

// Replaces the whole model, so loaded commands, the selection and unsaved changes are gone
// afterwards. The list on screen isn't rebuilt here; viewWillAppear does that after loading.
void CustomCommandsPreferencesController::setLocalMode(bool localMode) {
    model_ = CCP::Model(localMode);
    locationContainer->setVisible(localMode);
}

// Only keeps the two values: the mode stays as it is, and the list shows these commands at the
// next viewWillAppear.
void CustomCommandsPreferencesController::setRepository(std::shared_ptr<const GitModule> gitModule,
                                                        CustomCommands repositoryCommands) {
    gitModule_ = std::move(gitModule);
    repositoryCommands_ = std::move(repositoryCommands);
}

// Before setRepository has been called, repository mode starts with an empty list. The model has
// to be loaded first, as both the table and the details read from it. showSelection is called
// explicitly because reloadTable suppresses the signal that would otherwise lead to it.
void CustomCommandsPreferencesController::viewWillAppear() {
    if (model_.localMode())
        model_.load(repositoryCommands_.value_or(CustomCommands()));
    else
        model_.load((manager ? *manager : CustomCommandManager::shared()).customCommands);
    locationContainer->setVisible(model_.localMode());
    reloadTable();
    showSelection();
}

// Leaves at once when the model reports nothing to save, so just looking at the pane writes no
// file. Global mode saves through the manager and asks globalPath for the file; repository mode
// writes only when it has a module.
void CustomCommandsPreferencesController::viewWillDisappear() {
    if (!model_.saveRequired())
        return;
    if (!model_.localMode()) {
        model_.saveGlobal(manager ? *manager : CustomCommandManager::shared(), globalPath());
        return;
    }
    if (gitModule_) {
        model_.saveRepository(*gitModule_);
        // The next appearance shows what was saved.
        repositoryCommands_ = model_.commands();
    }
}

// Rebuilds the list so that row n shows command n, which the rest of the pane relies on when it
// uses a row as an index into the model. filling_ covers the whole rebuild: clearing the list
// reports a changed row, and passing that to selectRow would overwrite the very selection that is
// restored at the end. A model without a selection gives -1, which leaves no row current.
void CustomCommandsPreferencesController::reloadTable() {
    filling_ = true;
    tableView->clear();
    for (int index = 0; index < static_cast<int>(model_.commands().size()); ++index) {
        tableView->addItem(QString());
        reloadRow(index);
    }
    tableView->setCurrentRow(model_.selectedRow().value_or(-1));
    filling_ = false;
}

// The row must exist both in the model and in the list, as neither access is checked. The text has
// two lines, the name above the target and the details.
void CustomCommandsPreferencesController::reloadRow(int row) {
    const CustomCommand& command = model_.commands()[static_cast<size_t>(row)];
    QListWidgetItem* item = tableView->item(row);
    item->setText(command.name() + u'\n' + CCP::targetText(command.target()) + QStringLiteral(" · ") +
                  CCP::detailsText(command));
    // The folder marks shared commands in repository mode. The empty icon is needed too: it
    // removes the folder when a command is changed from shared to local.
    item->setIcon(model_.localMode() && command.shared() ? NamedImage::image(QStringLiteral("NSFolder"))
                                                         : QIcon());
}

// Serves the list's own signal as well as calls from code. When the signal brought us here, the
// list already stands on the row and isn't touched; otherwise the row is set under filling_, so
// that the signal doesn't call this method a second time. A negative row clears the model's
// selection.
void CustomCommandsPreferencesController::selectRow(int row) {
    model_.select(row >= 0 ? std::optional<int>(row) : std::nullopt);
    if (tableView->currentRow() != row) {
        filling_ = true;
        tableView->setCurrentRow(row);
        filling_ = false;
    }
    showSelection();
}

void CustomCommandsPreferencesController::showSelection() {
    const std::optional<CustomCommand> selected = model_.selectedCommand();
    // Dereferencing the selection further down relies on fallbackText returning a text whenever
    // nothing is selected.
    if (const auto fallback = CCP::fallbackText(selected)) {
        detailsFallbackLabel->setText(*fallback);
        detailsStack->setCurrentWidget(detailsFallbackLabel);
        return;
    }
    detailsStack->setCurrentWidget(detailsBox);
    showDetails(CCP::detailsOf(*selected));
}

// The counterpart of currentDetails: what is set here is read back there at the next edit.
// filling_ is cleared at the end rather than restored, so this must not be called from within
// another fill. The target index has to be valid for CCP::targetsByIndex(), since a -1 would turn
// into a huge index in the cast.
void CustomCommandsPreferencesController::showDetails(const CCP::Details& details) {
    filling_ = true;
    const CustomCommand::Target target = CCP::targetsByIndex()[static_cast<size_t>(details.targetIndex)];
    const QString variablesHint =
        QStringLiteral("Available Variables:\n\n") + CustomCommand::variablesHelp(target, false);
    descriptionTextView->setDescription(variablesHint);
    // Both buttons have to be set. Qt ignores setChecked(false) on the checked button of an
    // exclusive group, so going from local to shared takes effect only with the second call, which
    // unchecks the first button.
    localRadioButton->setChecked(!details.shared);
    sharedRadioButton->setChecked(details.shared);
    osPopUpButton->setCurrentIndex(details.osIndex);
    updateLocationControls(details.shared);
    detailsNameTextField->setText(details.name);
    detailsNameTextField->setToolTip(QStringLiteral("Use '/' for nesting\n\n Available Variables:\n\n") +
                                     CustomCommand::variablesHelp(target, false));
    targetPopUpButton->setCurrentIndex(details.targetIndex);
    const auto has = [&details](CustomCommand::ReferenceTarget kind) {
        return std::ranges::find(details.referenceTargets, kind) != details.referenceTargets.end();
    };
    // Only a branch command has reference kinds: while another target is chosen the boxes keep what they
    // held, so that switching back to Branch gives the command its kinds again.
    if (details.targetIndex == 1) {
        localBranchReferenceTargetButton->setChecked(has(CustomCommand::ReferenceTarget::localBranch));
        remoteBranchReferenceTargetButton->setChecked(has(CustomCommand::ReferenceTarget::remoteBranch));
        tagReferenceTargetButton->setChecked(has(CustomCommand::ReferenceTarget::tag));
    }
    detailsReferenceContainer->setVisible(details.targetIndex == 1);
    commandTypeActionRadioButton->setChecked(!details.dialog);
    commandTypeUIRadioButton->setChecked(details.dialog);
    actionButtonContainer->setVisible(!details.dialog);
    uiContainer->setVisible(details.dialog);
    // The button shows a mere summary, so the action itself is kept in action_ for currentDetails;
    // the two must change together.
    action_ = details.action;
    setButtonAction(actionButton, action_);
    uiTitleTextField->setText(details.uiTitle);
    uiDescriptionTextField->setText(details.uiDescription);
    // The dialog's texts are expanded as the command's own are: each field lists what it may use.
    for (QLineEdit* field :
         {uiTitleTextField.data(), uiDescriptionTextField.data(), uiActionButtonTitleTextFields[0].data(),
          uiActionButtonTitleTextFields[1].data()})
        field->setToolTip(variablesHint);
    controls_ = details.controls;
    uiControlsButton->setText(CCP::controlsSummary(controls_));
    // Title and action are filled in even for a button that isn't enabled, so they are there when
    // the user ticks its box.
    for (size_t index = 0; index < 2; ++index) {
        uiActionButtonCheckBoxes[index]->setChecked(details.buttons[index].enabled);
        uiActionButtonTitleTextFields[index]->setText(details.buttons[index].title);
        buttonActions_[index] = details.buttons[index].action;
        setButtonAction(uiActionButtons[index], buttonActions_[index]);
    }
    updateUIButtonControls();
    filling_ = false;
}

// Changes just the look of the button; storing the action in action_ or buttonActions_ is left to
// the caller. A title "A" with the details "B" reads "A  B ...", and no action gives an empty
// button.
void CustomCommandsPreferencesController::setButtonAction(QPushButton* button,
                                                          const std::optional<CustomCommandAction>& action) {
    if (!action) {
        button->setText(QString());
        return;
    }
    const CCP::ActionSummary summary = CCP::actionSummary(*action);
    button->setText(summary.title + QStringLiteral("  ") + summary.details + QStringLiteral(" ..."));
    if (summary.toolTip)
        button->setToolTip(*summary.toolTip);
}

// Takes the choice as a parameter and stores nothing: the label names the file that belongs to it.
// The system pop-up is shown for shared commands only, but keeps its index while hidden, and
// currentDetails still reports that index.
void CustomCommandsPreferencesController::updateLocationControls(bool shared) {
    locationLabel->setText(shared ? QStringLiteral(".tarn/custom-commands.json")
                                  : QStringLiteral(".git/tarn/custom-commands.json"));
    osPopUpButton->setVisible(shared);
}

// Unticking a button greys out its title and action without emptying them, so ticking it again
// brings both back.
void CustomCommandsPreferencesController::updateUIButtonControls() {
    for (size_t index = 0; index < 2; ++index) {
        const bool on = uiActionButtonCheckBoxes[index]->isChecked();
        uiActionButtonTitleTextFields[index]->setEnabled(on);
        uiActionButtons[index]->setEnabled(on);
    }
}

// Builds a complete set of details on each call, whichever control was edited. A new field in
// Details therefore needs a line here as well as in showDetails; if it were missing here, a single
// keystroke in the name field would hand the model that field's default value.
CCP::Details CustomCommandsPreferencesController::currentDetails() const {
    CCP::Details details;
    details.targetIndex = targetPopUpButton->currentIndex();
    details.osIndex = osPopUpButton->currentIndex();
    details.shared = sharedRadioButton->isChecked();
    details.name = detailsNameTextField->text();
    // The boxes are read even while they are hidden, so a command with another target passes on
    // what they last held.
    if (localBranchReferenceTargetButton->isChecked())
        details.referenceTargets.push_back(CustomCommand::ReferenceTarget::localBranch);
    if (remoteBranchReferenceTargetButton->isChecked())
        details.referenceTargets.push_back(CustomCommand::ReferenceTarget::remoteBranch);
    if (tagReferenceTargetButton->isChecked())
        details.referenceTargets.push_back(CustomCommand::ReferenceTarget::tag);
    details.dialog = commandTypeUIRadioButton->isChecked();
    details.action = action_;
    details.uiTitle = uiTitleTextField->text();
    details.uiDescription = uiDescriptionTextField->text();
    details.controls = controls_;
    for (size_t index = 0; index < 2; ++index)
        details.buttons[index] = {uiActionButtonCheckBoxes[index]->isChecked(),
                                  uiActionButtonTitleTextFields[index]->text(), buttonActions_[index]};
    return details;
}

// Does nothing without a selection. The row's text is renewed only if the model's apply returns
// true, and only that row is touched, so the list keeps its current row while the user types.
void CustomCommandsPreferencesController::applyDetails() {
    const std::optional<int> row = model_.selectedRow();
    if (!row || !model_.apply(currentDetails()))
        return;
    reloadRow(*row);
}

// The table is rebuilt before the row is selected, because the list can't make a row current that
// it doesn't have yet.
void CustomCommandsPreferencesController::addCustomCommand(CCP::Template kind) {
    const int row = model_.add(CCP::templateCommand(kind));
    reloadTable();
    selectRow(row);
}

// The selection is checked before the question, so the user isn't asked when there is nothing to
// remove. Which command is selected afterwards is up to the model; the table and the details both
// take it from there.
void CustomCommandsPreferencesController::removeSelectedItem() {
    const std::optional<int> row = model_.selectedRow();
    if (!row || !confirmRemove())
        return;
    model_.remove(*row);
    reloadTable();
    showSelection();
}

// Any negative row means the command's own action; otherwise the row indexes buttonActions_ and
// must be 0 or 1. Nothing opens without a selected command or when the chosen action is empty.
void CustomCommandsPreferencesController::editAction(int row) {
    const std::optional<CustomCommand> selected = model_.selectedCommand();
    const std::optional<CustomCommandAction>& current =
        row < 0 ? action_ : buttonActions_[static_cast<size_t>(row)];
    if (!selected || !current)
        return;
    auto sheet = std::make_shared<EditCustomCommandActionWindowController>(*selected, *current, row >= 0);
    // The completion may run after the pane has been destroyed; the QPointer is null then, where a
    // captured this would dangle.
    QPointer<CustomCommandsPreferencesController> pane(this);
    present(sheet, [pane, row](TarnSheetController& controller) {
        // The cast relies on the completion being given the same sheet that was passed to present.
        auto& editor = static_cast<EditCustomCommandActionWindowController&>(controller);
        // An editor that leaves outAction empty changes nothing in the pane.
        if (!pane || !editor.outAction)
            return;
        if (row < 0) {
            pane->action_ = editor.outAction;
            pane->setButtonAction(pane->actionButton, pane->action_);
        } else {
            pane->buttonActions_[static_cast<size_t>(row)] = editor.outAction;
            pane->setButtonAction(pane->uiActionButtons[static_cast<size_t>(row)], editor.outAction);
        }
        // Comes after the action is stored, because applyDetails picks it up through
        // currentDetails. It writes to the command selected now, so the selection has to stay put
        // while the editor is open.
        pane->applyDetails();
    });
}

// Edits a copy of the dialog's controls and takes the outcome over in the same way as editAction.
void CustomCommandsPreferencesController::editUIControls() {
    if (!model_.selectedCommand())
        return;
    auto sheet = std::make_shared<EditCustomCommandUIControlsWindowController>(controls_);
    QPointer<CustomCommandsPreferencesController> pane(this);
    present(sheet, [pane](TarnSheetController& controller) {
        auto& editor = static_cast<EditCustomCommandUIControlsWindowController&>(controller);
        // Cancelling is read from the result and not from the controls, since an empty list of
        // controls can be a real answer.
        if (!pane || editor.result.isCancel())
            return;
        pane->controls_ = editor.outControls;
        pane->uiControlsButton->setText(CustomCommandsPreferences::controlsSummary(pane->controls_));
        pane->applyDetails();
    });
}

// A sheet below takes precedence over the host. Its QPointer turns null when that sheet is
// destroyed, and the host is used again. sheetHost is tested before the call because calling an
// empty std::function throws, and it is asked anew each time an editor opens. With neither at hand
// the new sheet is released on return and the completion is never called.
bool CustomCommandsPreferencesController::present(std::shared_ptr<TarnSheetController> sheet,
                                                  std::function<void(TarnSheetController&)> completion) {
    if (sheetBelow)
        return presentOnTop(*sheetBelow, std::move(sheet), std::move(completion));
    SheetHost* host = sheetHost ? sheetHost() : nullptr;
    return host && host->showSheet(std::move(sheet), false, std::move(completion));
}
