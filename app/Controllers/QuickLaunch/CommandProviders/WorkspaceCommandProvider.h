#pragma once

// The candidates of a workspace argument: the named workspaces, taken when the provider is made, under
// the header "Workspaces", each titled and matched by the part of its name after the last "/". Main
// thread.

#include <vector>

#include "Controllers/QuickLaunch/CommandProviders/CommandProvider.h"
#include "UI/WindowManager/Workspace.h"

class WorkspaceCommandProvider : public CommandProvider {
public:
    // Unnamed workspaces among workspaces are left out.
    explicit WorkspaceCommandProvider(const std::vector<Workspace>& workspaces);

    CommandDescriptor::ArgumentType type() const override {
        return CommandDescriptor::ArgumentType::workspace;
    }
    const QList<CommandProviderItem>& items() const override { return items_; }
    void update(const QString& query) override;

    const QList<Workspace>& allWorkspaces() const { return allWorkspaces_; }

private:
    QList<CommandProviderItem> items_;
    QList<Workspace> allWorkspaces_;
};
