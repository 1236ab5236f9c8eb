#pragma once

// One row of the interactive-rebase instruction list: the command, the commit with its original message,
// author and date, the local branches to update after it, and what the editor adds (a group or custom
// message, the row's place in a squash group). Lines of git's list that are no row (a commit that could
// not be read) travel with the row next to them and are written back as they were, since git would take a
// missing commit line as a drop.

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include <QDateTime>
#include <QString>

#include "Models/InteractiveRebaseCommand.h"
#include "Models/Reference.h"
#include "Models/Sha.h"
#include "Models/UserIdentity.h"

enum class SquashType : uint8_t { none, start, middle, through, target };

class TodoListItem {
public:
    TodoListItem(InteractiveRebaseCommand command, Sha sha, QString originalMessage,
                 std::shared_ptr<const UserIdentity> author, QDateTime authorDate,
                 std::vector<std::shared_ptr<const LocalBranch>> refs, std::optional<QString> groupMessage,
                 std::optional<QString> customMessage, SquashType squashType)
        : command(command)
        , sha(sha)
        , originalMessage(std::move(originalMessage))
        , author(std::move(author))
        , authorDate(std::move(authorDate))
        , refs(std::move(refs))
        , groupMessage(std::move(groupMessage))
        , customMessage(std::move(customMessage))
        , squashType(squashType) {}

    InteractiveRebaseCommand command;
    Sha sha;
    QString originalMessage;
    std::shared_ptr<const UserIdentity> author;
    QDateTime authorDate;
    std::vector<std::shared_ptr<const LocalBranch>> refs;
    std::optional<QString> groupMessage;
    std::optional<QString> customMessage;
    SquashType squashType;
    // "-C" or "-c" of a "fixup -C" line, kept while the row stays a fixup.
    QString fixupOption;
    // git's lines before this row's line (only on the oldest row) and after it, written back verbatim.
    std::vector<QString> keptLinesBefore;
    std::vector<QString> keptLinesAfter;
};
