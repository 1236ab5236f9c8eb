/*
 * Shows the dialog a custom command defines and, on a button press, runs that button's action with
 * the values entered. The constructor gives the alert sheet the expanded texts; loadWindow
 * reroutes the buttons to pressButton and builds one row per control, storing the views in the
 * order of ui_.controls. pressButton walks controls and views by the same index, turns them into
 * parameters, adds these to the environment and hands the result to the run callback. Only then
 * does it call chooseButton.
 */
#include "Controllers/CustomCommands/CustomCommandUIWindowController.h"

#include <algorithm>
#include <cmath>

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFont>
#include <QFontMetricsF>
#include <QLineEdit>
#include <QPushButton>

#include "Controls/ControlFonts.h"
#include "Controls/GenericTextBox.h"
#include "Controls/PathTextBox.h"
#include "Controls/ReferenceDropdownButton.h"
#include "Controls/TruncatingLabel.h"
#include "Git/GitWorkTree.h"

namespace {

// Avoids a doubled slash: "/a" and "/a/" with "b" both give "/a/b".
QString joined(const QString& folder, const QString& name) {
    if (folder.endsWith(QLatin1Char('/')))
        return folder + name;
    return folder + QLatin1Char('/') + name;
}

} // namespace

// Titles past the second button are left out, in step with pressButton, which runs no action for
// an index above 1. It works from its arguments alone, since the constructor calls it before the
// members are set.
QStringList CustomCommandUIWindowController::shownButtonTitles(const CustomCommandUI& ui,
                                                               const CustomCommandEnvironment* environment) {
    QStringList titles;
    for (size_t index = 0; index < ui.buttons.size() && index < 2; ++index)
        titles.push_back(environment ? environment->expandVariables(ui.buttons[index].title, false)
                                     : ui.buttons[index].title);
    // A dialog without buttons could never be closed: it gets a Cancel button that only closes it.
    if (titles.isEmpty())
        titles.push_back(QStringLiteral("Cancel"));
    return titles;
}

// The base class is initialised first, so its arguments read ui and environment before the
// initialisers below move them away. Using ui_ or environment_ there would read members that are
// not constructed yet.
CustomCommandUIWindowController::CustomCommandUIWindowController(
    QString customCommandName, CustomCommandUI ui,
    std::shared_ptr<const CustomCommandEnvironment> environment, std::optional<Repository> repository,
    Run run)
    : AlertSheetController(environment ? environment->expandVariables(ui.title, false) : ui.title,
                           environment ? environment->expandVariables(ui.description, false) : ui.description,
                           shownButtonTitles(ui, environment.get()))
    , customCommandName_(std::move(customCommandName))
    , ui_(std::move(ui))
    , environment_(std::move(environment))
    , repository_(std::move(repository))
    , run_(std::move(run)) {}

QFont CustomCommandUIWindowController::titleFont() {
    return systemFontOfSize(12);
}

// The widest title plus its spacing, each capped at the maximum, sets the column for all rows. The
// result is rounded up so that no fraction of a pixel is lost: 78.3 becomes 79. Check boxes don't
// count, so a dialog of nothing but check boxes gets a width of 0.
int CustomCommandUIWindowController::titleColumnWidth(const std::vector<CustomCommandUI::Control>& controls) {
    const QFontMetricsF measure(systemFontOfSize(13));
    double widest = 0;
    for (const CustomCommandUI::Control& control : controls) {
        if (std::holds_alternative<CustomCommandUI::CheckBox>(control))
            continue;
        // The explicit return type makes the visitor hand back a reference into control; without
        // it, the lambda would return a copy of the title.
        const QString& title =
            std::visit([](const auto& shown) -> const QString& { return shown.title; }, control);
        widest = std::max(widest, std::min(measure.horizontalAdvance(title) + kTitleSpacing,
                                           static_cast<double>(kTitleColumnMaxWidth)));
    }
    return static_cast<int>(std::ceil(widest));
}

// With working tree /w and home /h, the directory "docs" and filename "a.txt" give /w/docs/a.txt,
// "~/docs" gives /h/docs/a.txt, and "/x" without a filename gives /x/untitled. A box that opens a
// directory gets the folder alone. Without a directory, a filename is placed in the home folder,
// and with neither the field starts empty.
QString CustomCommandUIWindowController::initialPathText(const CustomCommandUI::PathTextBox& box,
                                                         const QString& workingTree, const QString& home) {
    using Type = CustomCommandUI::PathTextBox::DialogType;
    if (box.defaultDirectory) {
        QString folder = *box.defaultDirectory;
        // A present but empty directory counts as relative and so means the working tree: /w
        // becomes "/w/".
        if (!folder.startsWith(QLatin1Char('/')) && !folder.startsWith(QLatin1String("~/")))
            folder = joined(workingTree, folder);
        // Only "~/" stands for the home folder: with an absolute working tree, a name such as "~x"
        // was joined to it above and no longer starts with a tilde. mid(1) keeps the slash after
        // the tilde.
        if (folder.startsWith(QLatin1Char('~')))
            folder = home + folder.mid(1);
        if (box.dialogType == Type::openDirectory)
            return folder;
        return joined(folder, box.filename.value_or(QStringLiteral("untitled")));
    }
    if (box.filename && box.dialogType != Type::openDirectory)
        return joined(home, *box.filename);
    return {};
}

QWidget* CustomCommandUIWindowController::loadWindow() {
    QWidget* window = AlertSheetController::loadWindow();
    // The buttons run their actions instead of ending the sheet at once.
    for (int index = 0; index < 2; ++index)
        if (QPushButton* pushButton = button(index)) {
            // Drops the base class's connections from the button to this object, so that a click
            // reaches pressButton alone.
            pushButton->disconnect(this);
            connect(pushButton, &QPushButton::clicked, this, [this, index] { pressButton(index); });
        }
    // Leaving here keeps controlViews empty, so a button press then adds no values to the
    // environment. The buttons are already rerouted by this point.
    if (!repository_ || ui_.controls.empty())
        return window;
    titleColumnWidth_ = titleColumnWidth(ui_.controls);
    auto* rows = new QVBoxLayout;
    rows->setContentsMargins(0, 0, 0, 0);
    const QString workingTree =
        environment_ && environment_->gitModule() ? gitWorkTree(*environment_->gitModule()) : QString();
    for (const CustomCommandUI::Control& control : ui_.controls) {
        QWidget* view = nullptr;
        QString title;
        if (const auto* text = std::get_if<CustomCommandUI::GenericTextBox>(&control)) {
            auto* box = new GenericTextBox(window);
            box->textField()->setText(text->text.value_or(QString()));
            box->textField()->setPlaceholderText(text->placeholder.value_or(QString()));
            // The row's title is no sibling of the field inside its box, so it cannot be the field's buddy.
            box->textField()->setAccessibleName(text->title);
            view = box;
            title = text->title;
        } else if (const auto* path = std::get_if<CustomCommandUI::PathTextBox>(&control)) {
            auto* box = new PathTextBox(window);
            using Type = CustomCommandUI::PathTextBox::DialogType;
            // The model and the widget each have their own DialogType. Mapping by name keeps this
            // right even if the two enumerations are ordered differently.
            box->setDialogType(path->dialogType == Type::saveFile   ? PathTextBox::DialogType::saveFile
                               : path->dialogType == Type::openFile ? PathTextBox::DialogType::openFile
                                                                    : PathTextBox::DialogType::openDirectory);
            box->textField()->setText(initialPathText(*path, workingTree, QDir::homePath()));
            box->textField()->setAccessibleName(path->title);
            view = box;
            title = path->title;
        } else if (const auto* dropdown = std::get_if<CustomCommandUI::Dropdown>(&control)) {
            auto* button = new ReferenceDropdownButton(window);
            button->references = repository_->references;
            button->remotes = repository_->remotes;
            button->filter = dropdown->filter;
            // Called last, once the references, remotes and filter are in place.
            button->reloadMenu();
            view = button;
            title = dropdown->title;
        } else if (const auto* check = std::get_if<CustomCommandUI::CheckBox>(&control)) {
            auto* box = new QCheckBox(check->title, window);
            box->setChecked(check->defaultValue);
            view = box;
        }
        // One row per control: the title column (a check box has its title beside the box), then the
        // control, 8 px further, to the row's end.
        auto* row = new QWidget(window);
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(kTitleSpacing);
        view->setParent(row);
        // kRowHeight is the least height; a view whose size hint is taller keeps its own.
        view->setFixedHeight(std::max(kRowHeight, view->sizeHint().height()));
        view->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        TruncatingLabel* label = nullptr;
        if (std::holds_alternative<CustomCommandUI::CheckBox>(control)) {
            // An empty title column lets the box start where the other rows' controls start. The
            // gap is already part of this spacer, so the layout's own spacing is set to 0.
            line->addSpacing(titleColumnWidth_ + kTitleSpacing);
            line->setSpacing(0);
        } else {
            // A long title is cut at its end and shows whole as the label's tool tip.
            label = new TruncatingLabel(row);
            label->setFont(titleFont());
            label->setText(title + QLatin1Char(':'));
            label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            label->setFixedWidth(titleColumnWidth_);
            line->addWidget(label);
        }
        line->addWidget(view, 1);
        rows->addWidget(row);
        // Both lists get an entry for each control, with a null label for a check box, so one
        // index finds the control, its view and its label.
        controlViews.emplace_back(view);
        titleLabels.emplace_back(label);
    }
    // Puts the rows just before the last item of the sheet's column.
    if (auto* column = qobject_cast<QBoxLayout*>(window->layout()))
        column->insertLayout(column->count() - 1, rows);
    return window;
}

void CustomCommandUIWindowController::pressButton(int index) {
    // Also covers the Cancel button added to a dialog without buttons: its index 0 has no entry in
    // ui_.buttons, so there is no action to look up.
    if (index < 0 || static_cast<size_t>(index) >= ui_.buttons.size() || index > 1) {
        chooseButton(index);
        return;
    }
    const CustomCommandUI::Button& pressed = ui_.buttons[static_cast<size_t>(index)];
    // A cancel action, or any action when there is no environment to run it in, skips the controls
    // and the callback.
    if (pressed.action.as<CustomCommandAction::Cancel>() || !environment_) {
        chooseButton(index);
        return;
    }
    std::vector<CustomCommandEnvironment::Parameter> values;
    // The second bound matters when loadWindow made no rows: there may be controls without views.
    for (size_t row = 0; row < ui_.controls.size() && row < controlViews.size(); ++row) {
        QWidget* view = controlViews[row];
        const CustomCommandUI::Control& control = ui_.controls[row];
        if (auto* text = dynamic_cast<GenericTextBox*>(view))
            values.emplace_back(CustomCommandEnvironment::TextParameter{text->textField()->text()});
        else if (auto* path = dynamic_cast<PathTextBox*>(view))
            values.emplace_back(CustomCommandEnvironment::PathParameter{path->textField()->text()});
        else if (auto* dropdown = qobject_cast<ReferenceDropdownButton*>(view)) {
            const std::shared_ptr<const Reference> reference = dropdown->selectedReference();
            // Without a selected reference, or a way to get its sha, the press has no effect: the
            // action isn't run, the values gathered so far are dropped and the sheet stays open.
            if (!reference || !repository_ || !repository_->sha)
                return;
            values.emplace_back(
                CustomCommandEnvironment::ReferenceParameter{reference, repository_->sha(*reference)});
        } else if (auto* check = qobject_cast<QCheckBox*>(view)) {
            // std::get throws for another alternative; it fits here because loadWindow makes a
            // QCheckBox only for a CheckBox control and stores it at the same index.
            const auto& box = std::get<CustomCommandUI::CheckBox>(control);
            values.emplace_back(CustomCommandEnvironment::OptionalTextParameter{
                check->isChecked() ? box.checkedValue : box.uncheckedValue});
        }
    }
    // adding gives a separate environment and leaves environment_ as it was, so values from one
    // press don't pile up in the next.
    const auto environment =
        std::make_shared<const CustomCommandEnvironment>(environment_->adding(std::move(values)));
    // Runs before chooseButton, as pressed refers into this object's ui_.
    if (run_)
        run_(pressed.action, environment);
    chooseButton(index);
}

// Does what a click on the first button does, including staying open while a dropdown has no
// selection.
void CustomCommandUIWindowController::submit() {
    pressButton(0);
}
