#pragma once

// The custom push destination sheet: the user types the destination of a push by hand, a branch name on the
// remote (shown after the remote's name and "/") or a full destination beginning with "refs/". It is shown on
// top of the push sheet and hands the text back unchanged in outRefspec, also when it is empty or holds
// spaces: git names a bad destination when the push runs. Cancel leaves outRefspec none. Main thread only.

#include <optional>

#include <QLineEdit>
#include <QPointer>
#include <QString>

#include "Controllers/SheetFramework/TarnSheetController.h"

class AddCustomPushDestinationController : public TarnSheetController {
    Q_OBJECT
public:
    // localBranchName is the prefill of the branch field.
    AddCustomPushDestinationController(QString remoteName, QString localBranchName);

    std::optional<QString> outRefspec;
    const QString remoteName;
    const QString localBranchName;
    QPointer<QLineEdit> branchNameTextField;
    QPointer<QLineEdit> remoteNameTextField;

    void submit() override;

protected:
    QWidget* loadWindow() override;
    void windowDidLoad() override;
};
