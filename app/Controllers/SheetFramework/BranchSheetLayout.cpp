#include "Controllers/SheetFramework/BranchSheetLayout.h"

#include <QFontDatabase>
#include <QGuiApplication>

#include "Controllers/SheetFramework/TarnSheetController.h"
#include "Controls/PlaceHolderTextView.h"
#include "Platform/UserDefaults.h"

BranchSheetFrame makeBranchSheetFrame(TarnSheetController& sheet, const QString& objectName, int width) {
    auto* window = new QWidget;
    window->setObjectName(objectName);
    auto* message = new QLabel(window);
    QFont bold = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    bold.setWeight(QFont::Bold);
    message->setFont(bold);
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
    auto* rows = new QVBoxLayout;
    rows->setContentsMargins(0, 8, 0, 0);
    column->addLayout(rows);
    window->setMinimumWidth(width);
    return {window, rows};
}

PatternPreviewRows addPatternPreviewRows(const BranchSheetFrame& frame, const QString& patternPlaceholder) {
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    PatternPreviewRows rows;
    rows.patterns = new PlaceHolderTextView(frame.window);
    rows.patterns->setPlaceholder(patternPlaceholder);
    rows.patterns->setAccessibleName(QStringLiteral("Patterns"));
    rows.patterns->setFixedHeight(80);
    rows.patterns->setLineWrapMode(QTextEdit::NoWrap);
    rows.patterns->setFont(fixed);
    frame.rows->addWidget(rows.patterns);
    rows.matches = new QLabel(frame.window);
    rows.matches->setTextFormat(Qt::PlainText);
    frame.rows->addWidget(rows.matches);
    rows.preview = new PlaceHolderTextView(frame.window);
    rows.preview->setPlaceholder(QStringLiteral("No matching files"));
    rows.preview->setAccessibleName(QStringLiteral("Matching files"));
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
    return QGuiApplication::queryKeyboardModifiers();
}
