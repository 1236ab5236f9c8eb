/*
 * Builds the sheet's widgets, fills the template list and keeps the ticked names, the preview and
 * the Submit button in step. loadWindow only creates widgets; windowDidLoad then loads the
 * templates, derives the rows and the first selection from them and connects the check boxes to
 * toggleTemplate. From then on selectedTemplateNames_ is what the preview, canSubmit and submit go
 * by, not the state of the boxes. Rows refer to templates by position in templates_, so that
 * vector must not change once the rows exist.
 */
#include "Controllers/Sheets/Ignore/AddGitignoreTemplateController.h"

#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QVBoxLayout>

namespace {

constexpr int kTemplateRowHeight = 22;
constexpr int kGroupRowHeight = 17;
// The dynamic property in which a check box carries its template's position in templates_. The
// toggled handler captures the position itself and does not read it.
const char* const kTemplateIndexProperty = "templateIndex";

} // namespace

AddGitignoreTemplateController::AddGitignoreTemplateController(
    std::shared_ptr<const GitModule> gitModule, QStringList untrackedFiles,
    std::optional<std::vector<GitignoreTemplates::Template>> templates)
    : gitModule_(std::move(gitModule))
    , untrackedFiles_(std::move(untrackedFiles))
    , givenTemplates_(std::move(templates)) {}

QWidget* AddGitignoreTemplateController::loadWindow() {
    auto* window = new QWidget;
    window->setObjectName(QStringLiteral("AddGitignoreTemplateController"));
    window->setWindowTitle(QStringLiteral("Add .gitignore Template"));
    window->setMinimumSize(400, 300);
    window->resize(750, 650);
    auto* column = new QVBoxLayout(window);
    column->setContentsMargins(20, 20, 20, 20);
    auto* heading = new QLabel(QStringLiteral("Add .gitignore Template"), window);
    QFont bold = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    bold.setBold(true);
    bold.setPointSize(14);
    heading->setFont(bold);
    messageLabel = heading;
    column->addWidget(heading);
    auto* description = new QLabel(window);
    description->setTextFormat(Qt::RichText);
    description->setOpenExternalLinks(true);
    // Makes the label's text selectable and its link reachable by keyboard as well as by mouse.
    description->setTextInteractionFlags(Qt::TextBrowserInteraction);
    description->setText(QStringLiteral(
        "Choose <a href=\"https://git-scm.com/docs/gitignore\">.gitignore</a> template for your project"));
    column->addWidget(description);
    auto* row = new QHBoxLayout;
    // Starts with no rows; windowDidLoad sets their number once the templates are known.
    tableView = new QTableWidget(0, 1, window);
    tableView->horizontalHeader()->hide();
    tableView->verticalHeader()->hide();
    tableView->horizontalHeader()->setStretchLastSection(true);
    // The choice lives in the check boxes set as cell widgets, so the table's own selection is off
    // and cannot be mistaken for it.
    tableView->setSelectionMode(QAbstractItemView::NoSelection);
    tableView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tableView->setShowGrid(false);
    tableView->setFixedWidth(180);
    row->addWidget(tableView);
    previewTextView = new QPlainTextEdit(window);
    previewTextView->setAccessibleName(QStringLiteral("Template"));
    previewTextView->setReadOnly(true);
    previewTextView->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont code = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    code.setPointSize(11);
    previewTextView->setFont(code);
    row->addWidget(previewTextView, 1);
    column->addLayout(row, 1);
    replaceCheckbox = new QCheckBox(QStringLiteral("Replace the existing .gitignore"), window);
    column->addWidget(replaceCheckbox);
    auto* note = new QLabel(QStringLiteral("Experimental, please share your feedback"), window);
    QFont small = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    small.setPointSize(11);
    note->setFont(small);
    note->setEnabled(false);
    column->addWidget(note);
    return window;
}

void AddGitignoreTemplateController::windowDidLoad() {
    TarnSheetController::windowDidLoad();
    setupStandardLayout();
    submitButton().setText(QStringLiteral("Add"));
    // Decided once, when the sheet loads. A hidden box stays unticked, so submit then passes
    // replace as false, and a ".gitignore" that turns up while the sheet is open is extended, not
    // overwritten.
    replaceCheckbox->setVisible(
        gitModule_ && QFileInfo::exists(QDir(gitModule_->path()).filePath(QStringLiteral(".gitignore"))));

    // A given but empty list counts as given and yields group headings only; just a missing one
    // leads to the resource.
    templates_ = givenTemplates_ ? *givenTemplates_ : GitignoreTemplates::loadResource();
    displayItems_ = GitignoreTemplates::displayItems(templates_);
    selectedTemplateNames_ = GitignoreTemplates::preselect(templates_, untrackedFiles_);
    tableView->setRowCount(int(displayItems_.size()));
    for (int row = 0; row < int(displayItems_.size()); ++row) {
        const GitignoreTemplates::DisplayItem& item = displayItems_[size_t(row)];
        // A group heading gets a plain label, which checkbox() passes over.
        if (!item.index) {
            auto* label = new QLabel(item.group, tableView);
            QFont bold = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
            bold.setBold(true);
            bold.setPointSize(11);
            label->setFont(bold);
            label->setContentsMargins(4, 0, 0, 0);
            tableView->setCellWidget(row, 0, label);
            tableView->setRowHeight(row, kGroupRowHeight);
            continue;
        }
        const QString& name = templates_[size_t(*item.index)].name;
        auto* box = new QCheckBox(name, tableView);
        box->setProperty(kTemplateIndexProperty, QVariant::fromValue(*item.index));
        // Set before the signal is connected; otherwise every preselected box would call
        // toggleTemplate and rebuild the preview while the rows are still being made.
        box->setChecked(selectedTemplateNames_.contains(name));
        connect(box, &QCheckBox::toggled, this,
                [this, index = *item.index](bool on) { toggleTemplate(index, on); });
        tableView->setCellWidget(row, 0, box);
        tableView->setRowHeight(row, kTemplateRowHeight);
    }
    // The preselected boxes triggered no handler, so the preview and the button are brought up to
    // date here, once for all rows.
    previewTextView->setPlainText(GitignoreTemplates::selectedText(templates_, selectedTemplateNames_));
    updateSubmitButton();
}

QCheckBox* AddGitignoreTemplateController::checkbox(const QString& name) const {
    if (!tableView)
        return nullptr;
    for (int row = 0; row < tableView->rowCount(); ++row) {
        // The cast gives null for the labels of group rows, so a group called like a template is
        // never returned.
        auto* box = qobject_cast<QCheckBox*>(tableView->cellWidget(row, 0));
        if (box && box->text() == name)
            return box;
    }
    return nullptr;
}

// Changes the selection, the preview and the button but not the check box, so a direct call leaves
// the box as it was. Repeating a call with the same arguments leaves the selection unchanged.
void AddGitignoreTemplateController::toggleTemplate(qsizetype index, bool on) {
    // Before windowDidLoad has run templates_ is empty, so every index is out of range and the
    // call does nothing.
    if (index < 0 || index >= qsizetype(templates_.size()))
        return;
    const QString& name = templates_[size_t(index)].name;
    if (on && !selectedTemplateNames_.contains(name))
        selectedTemplateNames_.push_back(name);
    if (!on)
        selectedTemplateNames_.removeAll(name);
    if (previewTextView)
        previewTextView->setPlainText(GitignoreTemplates::selectedText(templates_, selectedTemplateNames_));
    updateSubmitButton();
}

bool AddGitignoreTemplateController::canSubmit() {
    return !selectedTemplateNames_.isEmpty();
}

void AddGitignoreTemplateController::submit() {
    if (!gitModule_)
        return;
    const QString text = GitignoreTemplates::selectedText(templates_, selectedTemplateNames_);
    // toggleTemplate also accepts a template that belongs to no group. Its name satisfies
    // canSubmit but adds no text, and this check then keeps an empty text from being written.
    if (text.isEmpty())
        return;
    const GitResult<> written =
        GitignoreTemplates::write(gitModule_->path(), text, replaceCheckbox && replaceCheckbox->isChecked());
    // Either outcome ends the sheet; a failed write hands its error on with the result.
    endSheet(written ? TarnSheetResult::success() : TarnSheetResult::error(written.error()));
}
