/*
 * Maps a remote to its web page, its service name and a menu item. webAddress() is the single
 * gate: addMenuItems() asks it which remotes get an item, and open() asks it again on the click,
 * so the scheme check also covers callers that bypass the menu. Each item holds its own copy of
 * the remote, taken when the menu was built.
 */
#include "Commands/OpenRepositoryWebsite.h"

#include <QDesktopServices>
#include <QMenu>

#include "Commands/Shared/SharedCommand.h"
#include "Controllers/Shared/TabContext.h"
#include "Controls/MenuItemWithActionHandler.h"
#include "Models/Account.h"
#include "Models/RepositoryData.h"
#include "Models/RepositoryRemotes.h"
#include "Models/RepositoryUrlBuilder.h"
#include "Platform/NamedImage.h"
#include "Services/ThemeImages.h"

namespace {

// The services that a URL alone names.
bool isPublicService(RemoteType type) {
    switch (type) {
    case RemoteType::bitbucket:
    case RemoteType::gitHub:
    case RemoteType::gitLab:
    case RemoteType::azure:
    case RemoteType::visualStudio:
        return true;
    // Any other kind counts as self-hosted and needs a bound account; a kind added to RemoteType
    // lands here until it is listed above.
    default:
        return false;
    }
}

} // namespace

OpenRepositoryWebsite& OpenRepositoryWebsite::shared() {
    return sharedCommand<OpenRepositoryWebsite>();
}

std::optional<QUrl> OpenRepositoryWebsite::webAddress(const Remote& remote) {
    if (!isPublicService(remote.repositoryUrl().remoteType()) && !remote.account())
        return std::nullopt;
    std::optional<QUrl> page = RepositoryUrlBuilder::forRemote(remote).repositoryWebUrl();
    if (!page || !page->isValid())
        return std::nullopt;
    const QString scheme = page->scheme().toLower();
    if (scheme != QStringLiteral("https") && scheme != QStringLiteral("http"))
        return std::nullopt;
    return page;
}

QString OpenRepositoryWebsite::serviceName(const Remote& remote) {
    const RemoteType type = remote.repositoryUrl().remoteType();
    if (isPublicService(type))
        return remoteTypeTitle(type);
    return remote.account() ? remoteTypeTitle(remote.account()->serviceType()) : QString();
}

void OpenRepositoryWebsite::addMenuItems(QMenu& menu, TabContext& controller) const {
    const auto& data = controller.repositoryData();
    if (!data || !data->remotes() || data->remotes()->items().empty())
        return;
    const std::vector<Remote>& remotes = data->remotes()->items();
    const QString repositoryName = controller.tabName();
    // The separator waits for the first remote with a page, so a menu that gains no item gains no
    // stray line either.
    bool separated = false;
    for (const Remote& remote : remotes) {
        if (!webAddress(remote))
            continue;
        if (!separated) {
            menu.addSeparator();
            separated = true;
        }
        // The count covers all remotes, not just those with a page: with "origin" on GitHub and a
        // second remote without a page, the single item still reads "View 'origin' on GitHub".
        const QString title =
            remotes.size() == 1
                ? QStringLiteral("View ") + repositoryName + QStringLiteral(" on ") + serviceName(remote)
                : QStringLiteral("View '") + remote.name() + QStringLiteral("' on ") + serviceName(remote);
        const std::weak_ptr<TabContext> weak = controller.weakHandle();
        auto* item = new MenuItemWithActionHandler(
            title, true, QString(),
            [weak, remote] {
                // The item belongs to the menu and may outlast the tab. The lock only tests that
                // the tab still exists, as open() takes nothing from it.
                if (weak.lock())
                    OpenRepositoryWebsite::shared().open(remote);
            },
            &menu);
        item->setIcon(NamedImage::image(remoteTypeImage(remote.repositoryUrl().remoteType())));
        menu.addAction(item);
    }
}

bool OpenRepositoryWebsite::open(const Remote& remote) const {
    const std::optional<QUrl> page = webAddress(remote);
    if (!page)
        return false;
    // An empty std::function tests false, which selects the desktop's browser.
    return opener_ ? opener_(*page) : QDesktopServices::openUrl(*page);
}
