#pragma once

// The candidates of a git-flow finish command: the local branches under the configured feature, release
// or hotfix prefix ("Git Flow Features", "Git Flow Releases", "Git Flow Hotfixes"); an empty prefix keeps
// every local branch. The query decides which branches show, not their order: they are listed by full
// name, case-insensitively with numbers compared as numbers (release/1.9 before release/1.10). Main
// thread.

#include <memory>
#include <vector>

#include "Controllers/QuickLaunch/CommandProviders/CommandProvider.h"
#include "Models/GitFlowSettings.h"
#include "Models/Reference.h"

class GitFlowBranchProvider : public CommandProvider {
public:
    // type is gitflowFeature, gitflowHotfix or gitflowRelease; any other lists none.
    GitFlowBranchProvider(const std::vector<std::shared_ptr<const Reference>>& references,
                          const GitFlowSettings& settings, CommandDescriptor::ArgumentType type);

    CommandDescriptor::ArgumentType type() const override { return type_; }
    const QList<CommandProviderItem>& items() const override { return items_; }
    void update(const QString& query) override;

    const QString& headerString() const { return headerString_; }
    static QList<std::shared_ptr<const Reference>>
    sortByName(QList<std::shared_ptr<const Reference>> branches);

private:
    CommandDescriptor::ArgumentType type_;
    QList<CommandProviderItem> items_;
    QList<std::shared_ptr<const Reference>> allLocalBranches_;
    QString headerString_;
};
