/*
 * Copies the named workspaces when it is made and filters the copies by display name on each
 * update. Each row's value holds the whole workspace, not just its title, so two workspaces with
 * the same display name remain distinct choices.
 */
#include "Controllers/QuickLaunch/CommandProviders/WorkspaceCommandProvider.h"

#include "Platform/NamedImage.h"
#include "Utils/FuzzyMatch.h"

WorkspaceCommandProvider::WorkspaceCommandProvider(const std::vector<Workspace>& workspaces) {
    for (const Workspace& workspace : workspaces)
        if (workspace.isNamed())
            allWorkspaces_.append(workspace);
}

void WorkspaceCommandProvider::update(const QString& query) {
    items_.clear();
    // Added before filtering, so the palette shows the header even when there is no workspace to
    // offer.
    items_.append(CommandProviderItem::header(QStringLiteral("Workspaces")));
    for (const Workspace& workspace :
         fuzzyFilter(query, allWorkspaces_, [](const Workspace& item) { return item.displayName(); })) {
        CommandProviderItem item;
        item.kind = CommandProviderItem::Kind::argument;
        item.title = workspace.displayName();
        item.icon = NamedImage::image(QStringLiteral("SmallFolderIcon"));
        item.value = QVariant::fromValue(workspace);
        items_.append(item);
    }
}
