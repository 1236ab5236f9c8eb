#pragma once

// The sheets that start a git-flow feature, release or hotfix: the configured prefix, the name without it
// (checked as a reference name as it is typed; for a release also against the release-name rules, whose
// verdict is shown without blocking the start), and the start point among the local branches, preselected
// to the development branch (the production branch for a hotfix). The settings are read afresh from the
// repository's configuration file; without them the list stays empty. The start runs as the job
// "Start Git Flow Feature '<name>'" (Release, Hotfix) with the trimmed name; the sheet ends with its
// outcome. A feature whose start failed leaves its name for the next start-feature sheet of the process.
// Main thread.

#include <memory>
#include <optional>
#include <vector>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>

#include "Controllers/SheetFramework/TarnSheetController.h"
#include "Git/Commands/GitFlow/GitFlowBranchGitCommands.h"
#include "Models/GitFlowSettings.h"
#include "Models/GitModule.h"
#include "Models/RepositoryReferences.h"

class GitFlowStartController : public TarnSheetController {
    Q_OBJECT
public:
    GitFlowStartController(GitFlowBranchKind kind, std::shared_ptr<const GitModule> gitModule,
                           const RepositoryReferences& references);

    const GitFlowBranchKind kind;
    std::optional<GitFlowSettings> gitflow;
    // Index into branches of the start point; -1 for none.
    int selectedIndex = 0;
    // The start points, in the pop-up's order.
    std::vector<std::shared_ptr<const LocalBranch>> branches;

    QPointer<QLabel> branchPrefixTextField;
    QPointer<QLineEdit> nameTextField;
    QPointer<QComboBox> startPointPopUpButton;

    // The name of the last feature whose start failed; cleared by a successful one.
    static std::optional<QString>& rememberedName();

    bool isValid() override;
    void controlTextDidChange();
    void submit() override;

protected:
    QWidget* loadWindow() override;
    void windowDidLoad() override;

private:
    std::shared_ptr<const GitModule> gitModule_;
};
