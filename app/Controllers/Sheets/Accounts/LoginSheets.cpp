/*
 * Picks the sign-in sheet class for a hosting type and makes a new one on each call.
 */
#include "Controllers/Sheets/Accounts/LoginSheets.h"

#include "Controllers/Sheets/Accounts/CloudLoginControllers.h"
#include "Controllers/Sheets/Accounts/ServerLoginControllers.h"
#include "Services/Hosting/HostingEndpoints.h"

std::shared_ptr<ServiceLoginController> loginSheet(RemoteType type, const std::shared_ptr<Account>& account) {
    switch (type) {
    case RemoteType::bitbucket:
        return std::make_shared<BitbucketLoginController>(account);
    case RemoteType::bitbucketServer:
        return std::make_shared<BitbucketServerLoginController>(account);
    case RemoteType::gitea:
        return std::make_shared<GiteaLoginController>(account);
    case RemoteType::gitHub:
        return std::make_shared<GitHubLoginController>(account);
    case RemoteType::gitHubEnterprise:
        return std::make_shared<GitHubEnterpriseLoginController>(account);
    case RemoteType::gitLab:
        // When renewing, the account's own address wins over the built-in cloud address.
        return std::make_shared<GitLabLoginController>(
            account ? account->serverUrl() : HostingEndpoints::cloudGitLab(), account);
    case RemoteType::gitLabServer:
        return std::make_shared<GitLabLoginController>(std::nullopt, account);
    // These kinds give a null sheet, which callers must check, as openLogin() does. Naming them
    // instead of using a default lets compilers warn when a new RemoteType is not handled.
    case RemoteType::azure:
    case RemoteType::visualStudio:
    case RemoteType::unknown:
        break;
    }
    return nullptr;
}
