#pragma once

// The rows of an interactive rebase's instruction list, as git wrote it for the editor: one item per
// commit line (command letter, then the full id after the token separator), the local branches of the
// reference-update lines attached to the commit before them, and author, date and message of all commits
// read with one git run. Lines that make no row (a commit that cannot be read, or an instruction without a
// commit) stay with the row next to them and are written back verbatim; "fixup -C" keeps its option.

#include <map>
#include <memory>
#include <variant>
#include <vector>

#include <QString>

#include "Models/GitModule.h"
#include "Models/GitResult.h"
#include "Models/InteractiveRebaseCommand.h"
#include "Models/RepositoryReferences.h"
#include "Models/RevisionInfo.h"
#include "Models/Sha.h"
#include "Models/TodoListItem.h"

class GetRebaseTodoListCommand {
public:
    using Items = std::vector<std::shared_ptr<TodoListItem>>;

    QString iRCommentToken = QStringLiteral("#");
    QString tokenSeparator = QStringLiteral("#!_");
    QString lineSeparator = QStringLiteral("±!LineSeparator!±");

    // notFound when the file cannot be read.
    GitResult<Items> execute(const GitModule& gitModule, const QString& todoListPath,
                             const RepositoryReferences& references) const;

    // The commits' details by id; empty when git fails.
    std::map<Sha, RevisionInfo> loadRevisionInfos(const GitModule& gitModule,
                                                  const std::vector<Sha>& shas) const;

    struct CommitEntry {
        InteractiveRebaseCommand command;
        Sha sha;
        QString line = {};
        QString fixupOption = {};
    };
    struct RefEntry {
        QString refName;
    };
    struct KeptEntry {
        QString line;
    };
    using ParsedEntry = std::variant<CommitEntry, RefEntry, KeptEntry>;

    Items makeTodoListItems(const GitModule& gitModule, const std::vector<ParsedEntry>& entries,
                            const std::vector<Sha>& shas, const RepositoryReferences& references) const;
};
