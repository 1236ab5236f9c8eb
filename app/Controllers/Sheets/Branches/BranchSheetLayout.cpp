/*
 * Builds the parts that several branch sheets share and holds their common rules for new branch
 * names. A sheet calls makeBranchSheetFrame while loading its window and adds its own widgets to
 * the rows it gets back, by hand or through addPatternPreviewRows. The name helpers serve the time
 * after that: one checks a typed name and reports through the sheet's status, the other remembers
 * the prefix of a name in the repository's settings.
 */
#include "Controllers/Sheets/Branches/BranchSheetLayout.h"

#include <QFontDatabase>
#include <QGuiApplication>

#include "Controllers/Repository/RepositoryControllerInterface.h"
#include "Controllers/Sheets/TarnSheetController.h"
#include "Controls/PlaceHolderTextView.h"
#include "Models/Reference.h"
#include "Models/ReferenceNameRules.h"
#include "Platform/UserDefaults.h"

// The window is made without a parent, so the caller must pass it on to an owner. The labels are
// children of the window, and the sheet's outlets merely point to them; their texts are left for
// the caller to set.
BranchSheetFrame makeBranchSheetFrame(TarnSheetController& sheet, const QString& objectName, int width) {
    auto* window = new QWidget;
    window->setObjectName(objectName);
    auto* message = new QLabel(window);
    QFont bold = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    bold.setWeight(QFont::Bold);
    message->setFont(bold);
    // Branch names and paths go into these labels, and with automatic detection a text that looks
    // like markup would be rendered instead of shown.
    message->setTextFormat(Qt::PlainText);
    // A title that names a long branch or folder goes on to a second line rather than being cut.
    message->setWordWrap(true);
    sheet.messageLabel = message;
    auto* informative = new QLabel(window);
    informative->setTextFormat(Qt::PlainText);
    informative->setWordWrap(true);
    sheet.informativeLabel = informative;

    auto* outer = new QVBoxLayout(window);
    outer->setContentsMargins(20, 20, 20, 20);
    // The texts and rows; the standard layout with the icon makes room on their left for it (64 wide at
    // x 20). The bottom row that the standard layout appends to the outer column runs under the icon, so
    // that the status text has the whole width beside the buttons.
    auto* column = new QVBoxLayout;
    column->setObjectName(sheetTextColumnName());
    column->setContentsMargins(0, 0, 0, 0);
    outer->addLayout(column);
    column->addWidget(message);
    column->addWidget(informative);
    // A column of its own, added after the two labels, so whatever a sheet appends later stays
    // below them. The top margin of 8 sets it apart from the texts.
    auto* rows = new QVBoxLayout;
    rows->setContentsMargins(0, 8, 0, 0);
    column->addLayout(rows);
    window->setMinimumWidth(width);
    return {window, rows};
}

// Adds an editor for patterns, a line for the matches and a read-only preview, in that order from
// top to bottom. The editor has a fixed height while the preview has only a minimum, so the
// preview can take the extra space when the sheet grows.
PatternPreviewRows addPatternPreviewRows(const BranchSheetFrame& frame, const QString& patternPlaceholder) {
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    PatternPreviewRows rows;
    rows.patterns = new PlaceHolderTextView(frame.window);
    rows.patterns->setPlaceholder(patternPlaceholder);
    rows.patterns->setFixedHeight(80);
    // Without wrapping, one line on the screen is one line of text, here and in the preview, so a
    // long path is not mistaken for two.
    rows.patterns->setLineWrapMode(QTextEdit::NoWrap);
    rows.patterns->setFont(fixed);
    frame.rows->addWidget(rows.patterns);
    rows.matches = new QLabel(frame.window);
    rows.matches->setTextFormat(Qt::PlainText);
    frame.rows->addWidget(rows.matches);
    rows.preview = new PlaceHolderTextView(frame.window);
    rows.preview->setPlaceholder(QStringLiteral("No matching files"));
    rows.preview->setReadOnly(true);
    rows.preview->setMinimumHeight(140);
    rows.preview->setLineWrapMode(QTextEdit::NoWrap);
    rows.preview->setFont(fixed);
    frame.rows->addWidget(rows.preview);
    return rows;
}

UserDefaults& sheetDefaults(UserDefaults* defaults) {
    return defaults ? *defaults : UserDefaults::standard();
}

Qt::KeyboardModifiers currentKeyboardModifiers() {
    // Asks the platform for the keys held now; keyboardModifiers() would give the state as of the
    // last event Qt handled.
    return QGuiApplication::queryKeyboardModifiers();
}

// Returns whether typed can name a new branch, and sets a status when it finds a reason against
// it. An empty name is refused without a message, so an untouched field shows no error. A good
// name leaves the status as it is, so the caller has to clear an earlier message before the call.
bool isNewBranchNameValid(TarnSheetController& sheet, const QString& typed,
                          const std::vector<std::shared_ptr<const LocalBranch>>& localBranches,
                          const QString& existsStart) {
    if (typed.isEmpty())
        return false;
    if (const std::optional<QString> message = validateReferenceName(typed)) {
        sheet.setStatus(SheetStatus::error, *message);
        return false;
    }
    // Case is ignored: with "feature/login" present, "Feature/Login" is refused. Git can keep
    // references as files, and on a file system that ignores case the two would be the same file.
    const QString lowered = typed.toLower();
    for (const auto& branch : localBranches) {
        if (branch->name().toLower() == lowered) {
            // existsStart must bring its own space at the end, since typed follows it directly.
            sheet.setStatus(SheetStatus::warning, existsStart + typed + QStringLiteral(" already exists"));
            return false;
        }
    }
    return true;
}

void saveRecentNewBranchPrefix(RepositoryControllerInterface& controller, const QString& name) {
    if (!controller.gitModule())
        return;
    const qsizetype slash = name.lastIndexOf(QLatin1Char('/'));
    // The slash stays in the prefix: "feature/login/ui" gives "feature/login/". A name without a
    // slash gives no value, which clears the prefix remembered before.
    const std::optional<QString> prefix = slash < 0 ? std::nullopt : std::optional(name.left(slash + 1));
    controller.updateRepositoryConfig([prefix](RepositoryConfig::Fields fields) {
        fields.recentNewBranchPrefix = prefix;
        return fields;
    });
}
