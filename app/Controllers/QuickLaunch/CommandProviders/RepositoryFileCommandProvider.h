#pragma once

// The candidates of a file argument: every file that git tracks, listed once when the provider is made
// (one "git ls-files" run on the main thread), under the header "Repository Files". A file matches by its
// name and by its whole path. A failing git leaves the list empty and is logged. Main thread.

#include <memory>

#include "Controllers/QuickLaunch/CommandProviders/CommandProvider.h"
#include "Models/GitModule.h"
#include "Models/RepositoryFile.h"

class RepositoryFileCommandProvider : public CommandProvider {
public:
    explicit RepositoryFileCommandProvider(std::shared_ptr<const GitModule> gitModule);

    CommandDescriptor::ArgumentType type() const override {
        return CommandDescriptor::ArgumentType::repositoryFile;
    }
    const QList<CommandProviderItem>& items() const override { return items_; }
    void update(const QString& query) override;

    const QList<RepositoryFile>& allFiles() const { return allFiles_; }
    // A file as a row: its last path component, its path, the icon of its extension.
    static CommandProviderItem fileItem(const RepositoryFile& file);

private:
    QList<CommandProviderItem> items_;
    QList<RepositoryFile> allFiles_;
    std::shared_ptr<const GitModule> gitModule_;
};
