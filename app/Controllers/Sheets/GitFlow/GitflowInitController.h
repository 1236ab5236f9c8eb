#pragma once

// The sheet that sets git-flow up in a repository: the production and development branch names and the
// feature, release, hotfix and version-tag prefixes, offered with the usual values ("main" when the
// repository has such a local branch, else "master"; "develop"; "feature/", "release/", "hotfix/"; no
// version-tag prefix). Every text but the version-tag prefix must be given, and each must read as a git
// reference name; the first one that does not says why below. "Initialize Git Flow" runs
// InitGitFlowGitCommand as the job "GitFlow Init" of the tab, with the controls disabled, and the sheet
// ends with its outcome. The texts go to git as typed. Main thread.

#include <array>
#include <memory>

#include <QLineEdit>
#include <QPointer>

#include "Controllers/SheetFramework/TarnSheetController.h"
#include "Models/GitFlowSettings.h"
#include "Models/GitModule.h"
#include "Models/RepositoryReferences.h"

class GitflowInitController : public TarnSheetController {
    Q_OBJECT
public:
    GitflowInitController(std::shared_ptr<const GitModule> gitModule,
                          std::shared_ptr<const RepositoryReferences> references);

    QPointer<QLineEdit> productionBranchTextField;
    QPointer<QLineEdit> developmentBranchTextField;
    QPointer<QLineEdit> featurePrefixTextField;
    QPointer<QLineEdit> releasePrefixTextField;
    QPointer<QLineEdit> hotfixPrefixTextField;
    QPointer<QLineEdit> versionTagPrefixTextField;

    // "main" when references hold a local branch of that name; otherwise none.
    static std::optional<QString> defaultProductionBranch(const RepositoryReferences* references);

    // The texts as they stand.
    GitFlowSettings enteredSettings() const;

    bool isValid() override;
    void updateUI(bool isUpdate) override;
    void submit() override;

protected:
    QWidget* loadWindow() override;
    void windowDidLoad() override;

private:
    std::array<QLineEdit*, 6> fields() const;

    std::shared_ptr<const GitModule> gitModule_;
    std::shared_ptr<const RepositoryReferences> references_;
};
