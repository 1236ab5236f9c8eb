/*
 * Looks through the windows of the sheets that are up and stops at the first editable field with
 * changed text; sheets still waiting are not looked at.
 */
#include "Controllers/SheetFramework/SheetTypedInput.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QTextEdit>

#include "Controllers/SheetFramework/SheetPresenter.h"
#include "Controllers/SheetFramework/TarnSheetController.h"

namespace {

bool holdsTypedText(const QWidget& window) {
    // QLineEdit::setText() clears the modified flag, so a name set by code does not count until it
    // is edited.
    for (const QLineEdit* field : window.findChildren<QLineEdit*>())
        if (field->isModified() && !field->isReadOnly() && !field->text().isEmpty())
            return true;
    for (const QTextEdit* text : window.findChildren<QTextEdit*>())
        if (!text->isReadOnly() && text->document()->isModified() && !text->document()->isEmpty())
            return true;
    // QPlainTextEdit does not derive from QTextEdit, so the search above does not find these.
    for (const QPlainTextEdit* text : window.findChildren<QPlainTextEdit*>())
        if (!text->isReadOnly() && text->document()->isModified() && !text->document()->isEmpty())
            return true;
    return false;
}

} // namespace

bool sheetsHoldTypedInput(const SheetPresenter& presenter) {
    for (TarnSheetController* sheet : presenter.shownSheets())
        if (const QWidget* window = sheet->window(); window && holdsTypedText(*window))
            return true;
    return false;
}
