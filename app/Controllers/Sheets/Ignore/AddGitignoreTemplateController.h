#pragma once

// The sheet that writes a ".gitignore" from ready-made templates: a list of the templates in their groups
// with a check box each, the ones that fit the working tree's untracked files ticked at first, and a
// preview of the resulting text. Submit writes the file on the main thread (one atomic replacement);
// an existing file is extended unless "Replace the existing .gitignore" is ticked. Main thread.

#include <memory>
#include <vector>

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTableWidget>

#include "Controllers/SheetFramework/TarnSheetController.h"
#include "Controllers/Sheets/Ignore/GitignoreTemplates.h"
#include "Models/GitModule.h"

class AddGitignoreTemplateController : public TarnSheetController {
    Q_OBJECT
public:
    // templates: none reads the application's resource.
    AddGitignoreTemplateController(
        std::shared_ptr<const GitModule> gitModule, QStringList untrackedFiles,
        std::optional<std::vector<GitignoreTemplates::Template>> templates = std::nullopt);

    QPointer<QTableWidget> tableView;
    QPointer<QPlainTextEdit> previewTextView;
    // Shown only when the working tree has a ".gitignore"; off at first.
    QPointer<QCheckBox> replaceCheckbox;

    const std::vector<GitignoreTemplates::Template>& templates() const { return templates_; }
    const std::vector<GitignoreTemplates::DisplayItem>& displayItems() const { return displayItems_; }
    const QStringList& selectedTemplateNames() const { return selectedTemplateNames_; }
    // The check box of the named template's row; none when it is not shown.
    QCheckBox* checkbox(const QString& name) const;
    void toggleTemplate(qsizetype index, bool on);
    void submit() override;

protected:
    // A template is chosen.
    bool canSubmit() override;
    QWidget* loadWindow() override;
    void windowDidLoad() override;

private:
    std::shared_ptr<const GitModule> gitModule_;
    QStringList untrackedFiles_;
    std::optional<std::vector<GitignoreTemplates::Template>> givenTemplates_;
    std::vector<GitignoreTemplates::Template> templates_;
    std::vector<GitignoreTemplates::DisplayItem> displayItems_;
    QStringList selectedTemplateNames_;
};
