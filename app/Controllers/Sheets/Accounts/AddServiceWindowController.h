#pragma once

// The add-service sheet: the seven kinds of hosting service as a grid of icons. Choosing one (double
// click, or select and "Log in") opens its sign-in sheet on top; when that sheet ends with an account,
// this sheet keeps it in outAccount and ends with success; otherwise the user may choose again.

#include <memory>
#include <vector>

#include <QListWidget>
#include <QPointer>

#include "Controllers/SheetFramework/TarnSheetController.h"
#include "Models/Account.h"

class AccountManager;

class AddServiceWindowController : public TarnSheetController {
    Q_OBJECT
public:
    std::shared_ptr<Account> outAccount;
    std::vector<RemoteType> services;
    QPointer<QListWidget> collectionView;
    // Where the sign-in sheets put the account; the shared list unless set.
    AccountManager* accountManager = nullptr;

    void submit() override;
    virtual void openLogin(RemoteType service);

protected:
    // A service is chosen.
    bool canSubmit() override;
    QWidget* loadWindow() override;
    void windowDidLoad() override;
};
