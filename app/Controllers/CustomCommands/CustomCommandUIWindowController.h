#pragma once

// The dialog of a custom command that has one: its title and description (variables expanded), one row
// per control (a text box, a path box, a reference list, a check box) and at most two buttons. The rows
// share a title column as wide as the widest title but never wider than 100 px, where a longer title is
// cut at its end and shows whole as its tool tip; a check box has its title beside the box. A button
// reads the controls' values, in order, into parameters that follow the environment's own (so the first
// control is $1), and runs its action with them through the run callback; a button whose action is a
// cancel action only closes the dialog. A reference list with nothing chosen keeps the dialog open.
// Main thread.

#include <functional>
#include <memory>
#include <vector>

#include <QPointer>
#include <QString>

#include "Controllers/SheetFramework/AlertSheetController.h"
#include "Models/CustomCommand.h"
#include "Models/CustomCommandEnvironment.h"
#include "Models/Reference.h"
#include "Models/RepositoryRemotes.h"

class QFont;
class QWidget;
class TruncatingLabel;

class CustomCommandUIWindowController : public AlertSheetController {
public:
    using Run = std::function<void(const CustomCommandAction& action,
                                   const std::shared_ptr<const CustomCommandEnvironment>& environment)>;
    // What the rows need of the repository: the references a reference list offers, the remotes for their
    // icons, and the commit each reference points to.
    struct Repository {
        std::vector<std::shared_ptr<const Reference>> references;
        std::shared_ptr<const RepositoryRemotes> remotes;
        std::function<Sha(const Reference&)> sha;
    };

    CustomCommandUIWindowController(QString customCommandName, CustomCommandUI ui,
                                    std::shared_ptr<const CustomCommandEnvironment> environment,
                                    std::optional<Repository> repository, Run run);

    // The first text of a path box: defaultDirectory (relative to the working tree unless it starts with
    // "/" or "~/", a leading "~" then the home folder), joined with filename (or "untitled") for files.
    static QString initialPathText(const CustomCommandUI::PathTextBox& box, const QString& workingTree,
                                   const QString& home);

    // The widest title column: a title (13-point system font) and 8 px, at most this.
    static constexpr int kTitleColumnMaxWidth = 100;
    // Between the title column and the control.
    static constexpr int kTitleSpacing = 8;
    // The least height of a row.
    static constexpr int kRowHeight = 22;
    // The title column's width for controls: the widest title of a control other than a check box, plus
    // the spacing, at most kTitleColumnMaxWidth; 0 when every control is a check box.
    static int titleColumnWidth(const std::vector<CustomCommandUI::Control>& controls);
    // The font of the title labels.
    static QFont titleFont();

    // The row widgets, in control order (valid once the window is loaded).
    std::vector<QPointer<QWidget>> controlViews;
    // The title label of each row, in control order; null for a check box, whose title is its own.
    std::vector<QPointer<TruncatingLabel>> titleLabels;
    // The width of the title column as built; 0 before the window is loaded.
    int builtTitleColumnWidth() const { return titleColumnWidth_; }

    // Presses button index (0 or 1): reads the values and runs its action, or closes.
    void pressButton(int index);
    // Return presses the first button.
    void submit() override;

protected:
    QWidget* loadWindow() override;

private:
    static QStringList shownButtonTitles(const CustomCommandUI& ui,
                                         const CustomCommandEnvironment* environment);

    QString customCommandName_;
    CustomCommandUI ui_;
    std::shared_ptr<const CustomCommandEnvironment> environment_;
    std::optional<Repository> repository_;
    Run run_;
    int titleColumnWidth_ = 0;
};
