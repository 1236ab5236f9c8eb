#pragma once

// The candidates of a reference, tag or branch argument: the repository's references of that kind in the
// repository's order under one header ("References", "Tags", "Branches", "Local Branches", "Remote
// Branches"), led by a "Pinned" section of the pinned ones (which are therefore listed twice). A branch
// argument whose tag is a remote (remoteTag) (the pull-request commands) offers the local branches that track
// that remote or nothing, then that remote's branches. Main thread.

#include <memory>
#include <vector>

#include <QStringList>

#include "Controllers/QuickLaunch/CommandProviders/CommandProvider.h"
#include "Models/Reference.h"
#include "Models/Remote.h"

class ReferenceCommandProvider : public CommandProvider {
public:
    // references: every reference of the repository; pinned: full names of the pinned ones. The
    // argument's type must be reference, tag, branch, localBranch or remoteBranch; any other lists none.
    ReferenceCommandProvider(const std::vector<std::shared_ptr<const Reference>>& references,
                             const QStringList& pinned, const CommandDescriptor::Argument& argument);

    CommandDescriptor::ArgumentType type() const override { return type_; }
    const QList<CommandProviderItem>& items() const override { return items_; }
    void update(const QString& query) override;

    const QString& headerString() const { return headerString_; }

    // The remote a pull-request argument carries as its tag (a std::shared_ptr<const Remote>); null
    // otherwise.
    static std::shared_ptr<const Remote> remoteTag(const CommandDescriptor::Argument& argument);
    // A local branch without upstream, or with one that is not under "refs/remotes/", or whose upstream
    // after "refs/remotes/" begins with the remote's name (a plain prefix test).
    static bool tracksRemote(const LocalBranch& branch, const Remote& remote);
    // A reference as a row; its value is the reference as the converters receive it.
    static CommandProviderItem referenceItem(const std::shared_ptr<const Reference>& reference);

private:
    QList<std::shared_ptr<const Reference>>
    filterReferences(const QList<std::shared_ptr<const Reference>>& list, const QString& query) const;

    CommandDescriptor::ArgumentType type_;
    QList<CommandProviderItem> items_;
    QList<std::shared_ptr<const Reference>> allReferences_;
    QList<std::shared_ptr<const Reference>> pinnedReferences_;
    QString headerString_;
};
