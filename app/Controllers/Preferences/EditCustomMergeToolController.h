#pragma once

// The sheet in which the user enters the executable and the arguments of a custom diff tool or custom
// merge tool; one class serves both, switched at creation. A thin view of CustomMergeToolEditor: the
// path field with a button that opens a file chooser, the arguments field and the variables it may use.
// Submit ("Edit") is enabled while a file or folder exists at the path; only the path field re-checks it.
// The opener reads outMergeTool after a successful end and stores it (the sheet stores nothing).

#include <optional>

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QString>
#include <QStringList>

#include "Controllers/Preferences/CustomMergeToolEditor.h"
#include "Controllers/SheetFramework/TarnSheetController.h"
#include "Controls/PathTextBox.h"
#include "Services/MergeTool.h"

class EditCustomMergeToolController : public TarnSheetController {
public:
    EditCustomMergeToolController(QString path, QStringList arguments, bool mergeTool);

    // None until the user submits; then the custom tool of the two fields.
    std::optional<MergeTool> outMergeTool;

    QPointer<PathTextBox> pathTextBox;
    QPointer<QLineEdit> pathTextField;
    QPointer<QLineEdit> argumentsTextField;
    QPointer<QLabel> variablesLabel;

    bool isValid() override;
    void submit() override;

protected:
    QWidget* loadWindow() override;
    void windowDidLoad() override;

private:
    CustomMergeToolEditor editor_;
    QString path_;
    QStringList arguments_;
};
