#pragma once

// The base of every sign-in sheet. It holds the account the sheet was opened for (to renew it) and,
// after a successful sign-in, the new account; the opener reads account when the sheet has ended. It
// runs the steps all sheets share: Submit is enabled exactly while no sign-in runs and the input is
// valid; a text change clears a shown error; signing in disables the controls, shows "Signing in…",
// asks the service for the signed-in user off the main thread and, on success, stores the credential,
// logs out the renewed account and adds the new one (ServiceLogin::complete). Failures are shown in the
// status area and the sheet stays open. Main thread only.

#include <functional>
#include <memory>
#include <optional>

#include <QFormLayout>
#include <QPointer>

#include "Controllers/SheetFramework/TarnSheetController.h"
#include "Models/Account.h"
#include "Utils/Rest/RestValues.h"

class AccountManager;
class GitRestService;

class ServiceLoginController : public TarnSheetController {
    Q_OBJECT
public:
    explicit ServiceLoginController(std::shared_ptr<Account> account);

    // Before the sheet ran: the account to renew, or none; after a sign-in: the new account.
    std::shared_ptr<Account> account;
    // Where the account goes; the shared list unless set.
    AccountManager* accountManager = nullptr;

    // Any field changed: a shown error goes, Submit follows the input.
    void controlTextDidChange();

protected:
    // A window with the title line and a form for the sheet's fields.
    QWidget* makeWindow(const QString& title, QFormLayout*& form);
    void windowDidLoad() override;

    void beginSigningIn();
    void endSigningIn();
    void showError(const QString& text);
    // Asks service for the signed-in user; onUser runs on success, a failure is shown and logged under
    // function.
    void proveUser(std::shared_ptr<GitRestService> service, const char* function,
                   std::function<void(const User&)> onUser);
    // The last step of a proven sign-in (ServiceLogin::complete); ends the sheet with success, or shows
    // "Cannot save authentication".
    void finishSignIn(const Account::Fields& fields, const std::function<bool()>& save,
                      const std::optional<QString>& key);
    AccountManager& manager() const;
};
