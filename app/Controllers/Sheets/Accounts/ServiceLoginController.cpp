/*
 * Builds the common window and carries a sign-in from its start to the end of the sheet.
 * beginSigningIn has to come before proveUser, which does not set the busy state itself but ends
 * it when the reply arrives. The reply then leads either to the error text or to onUser, and
 * finishSignIn is the step that closes the sheet. The steps share longOperationInProgress and
 * account.
 */
#include "Controllers/Sheets/Accounts/ServiceLoginController.h"

#include <QFontDatabase>
#include <QVBoxLayout>

#include "Controllers/Sheets/Accounts/ServiceLogin.h"
#include "Extensions/Cocoa/ViewEnabling.h"
#include "Models/AccountManager.h"
#include "Platform/BackgroundWork.h"
#include "Platform/Log.h"
#include "Services/Hosting/RestServiceBase.h"

ServiceLoginController::ServiceLoginController(std::shared_ptr<Account> account)
    : account(std::move(account)) {}

AccountManager& ServiceLoginController::manager() const {
    return accountManager ? *accountManager : AccountManager::shared();
}

// Hands back two things: the window as the result and, through form, an empty form layout already
// placed under the title for the caller to fill.
QWidget* ServiceLoginController::makeWindow(const QString& title, QFormLayout*& form) {
    auto* window = new QWidget;
    auto* message = new QLabel(title, window);
    QFont bold = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    bold.setWeight(QFont::Bold);
    message->setFont(bold);
    messageLabel = message;
    auto* column = new QVBoxLayout(window);
    column->setContentsMargins(20, 20, 20, 20);
    column->addWidget(message);
    form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    column->addLayout(form);
    window->setMinimumWidth(480);
    return window;
}

void ServiceLoginController::windowDidLoad() {
    TarnSheetController::windowDidLoad();
    setupStandardLayout();
    submitButton().setText(QStringLiteral("Sign In"));
    // The hidden status text keeps its place, so the buttons stay at the right edge.
    submitButton().setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    QSizePolicy statusPolicy = statusLabel->sizePolicy();
    statusPolicy.setRetainSizeWhenHidden(true);
    statusLabel->setSizePolicy(statusPolicy);
}

void ServiceLoginController::controlTextDidChange() {
    // While a sign-in runs the progress text stays, even if a field changes.
    if (!longOperationInProgress)
        setStatus(SheetStatus::idle);
    updateSubmitButton();
}

void ServiceLoginController::beginSigningIn() {
    longOperationInProgress = true;
    setSubviewsEnabled(contentView(), false);
    setStatus(SheetStatus::inProgress, ServiceLogin::signingInText());
}

// The flag is cleared before the last line because Submit depends on it as well as on the input.
void ServiceLoginController::endSigningIn() {
    longOperationInProgress = false;
    setSubviewsEnabled(contentView(), true);
    setStatus(SheetStatus::idle);
    updateSubmitButton();
}

void ServiceLoginController::showError(const QString& text) {
    setStatus(SheetStatus::error, text);
}

void ServiceLoginController::proveUser(std::shared_ptr<GitRestService> service, const char* function,
                                       std::function<void(const User&)> onUser) {
    // The background task holds its own reference to service, so the service outlives the request
    // even if the caller lets go of it.
    runInBackground<RestResult<User>>(
        this, [service] { return service->requestUser(); },
        [this, function, onUser = std::move(onUser)](RestResult<User> user) {
            // Comes first because it sets the status to idle; after showError it would wipe the
            // error text. The controls are thus usable again before onUser runs.
            endSigningIn();
            if (!user) {
                const QString text = user.error().description();
                TARN_LOG_AS(::spdlog::level::err, function, "{}", text);
                showError(text);
                return;
            }
            onUser(*user);
        });
}

void ServiceLoginController::finishSignIn(const Account::Fields& fields, const std::function<bool()>& save,
                                          const std::optional<QString>& key) {
    auto added = ServiceLogin::complete(manager(), account, fields, save, key);
    if (!added) {
        showError(added.error());
        return;
    }
    // Replaced on success alone, so after a failed save account still names the one to renew and
    // the user can try again.
    account = *added;
    endSheet(TarnSheetResult::success());
}
