#pragma once

// The sign-in sheet of each hosting type, as the accounts window (to renew an account) and the add-service
// sheet (to add one) open it.

#include <memory>

#include "Controllers/Sheets/Accounts/ServiceLoginController.h"

// The sheet of type, opened for account (to renew it) or for a new one; none for the kinds Tarn cannot
// sign in to. A GitLab cloud sheet starts with the account's server or the cloud's address, a GitLab
// Server sheet with an empty address.
std::shared_ptr<ServiceLoginController> loginSheet(RemoteType type, const std::shared_ptr<Account>& account);
