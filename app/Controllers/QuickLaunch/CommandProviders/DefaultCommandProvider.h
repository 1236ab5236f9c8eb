#pragma once

// The palette's first list, while no command is chosen: the repositories of the user's list, the
// built-in commands that apply to the open repository and its custom commands, each section under a
// header. An empty query shows the recently opened repositories (at most 8) and every command in name
// order; a query shows the matching repositories ("Repositories", matched by name and path) and
// commands, best first, and puts the section whose first row matches best on top. The command lists are
// fixed when the provider is made; the repository list is read at each update. Main thread.

#include <QList>

#include "Controllers/QuickLaunch/CommandProviders/CommandProvider.h"

class DefaultCommandProvider : public CommandProvider {
public:
    // commands and customCommands are sorted here by name (plain code-point order, stable); both are
    // empty while no repository is open. repositories is the list to offer.
    DefaultCommandProvider(QList<CommandDescriptor> commands, QList<CommandDescriptor> customCommands,
                           const RepositoryManager& repositories = RepositoryManager::shared());

    CommandDescriptor::ArgumentType type() const override {
        return CommandDescriptor::ArgumentType::default_;
    }
    const QList<CommandProviderItem>& items() const override { return items_; }
    void update(const QString& query) override;

    const QList<CommandDescriptor>& allCommands() const { return allCommands_; }
    const QList<CommandDescriptor>& allCustomCommands() const { return allCustomCommands_; }

    // A repository as a row: its alias or folder name, its path shown relative to the home folder
    // ("~/src/project", "~/../../srv/project"), the folder image.
    static CommandProviderItem repositoryItem(const RepositoryManager::Repository& repository);
    // path written relative to home with the prefix "~/".
    static QString homeRelativePath(const QString& path, const QString& home);
    // Sorted by name, ascending by code points; equal names keep their order.
    static QList<CommandDescriptor> sortedByName(QList<CommandDescriptor> descriptors);

private:
    QList<CommandProviderItem> commandSection(const QList<CommandDescriptor>& descriptors,
                                              const QString& query) const;

    QList<CommandProviderItem> items_;
    QList<CommandDescriptor> allCommands_;
    QList<CommandDescriptor> allCustomCommands_;
    const RepositoryManager& repositories_;
};
