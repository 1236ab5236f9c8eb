#include "Models/RebaseTodoList.h"

#include <algorithm>

#include <QStringList>

#include "Platform/Log.h"
#include "Utils/LineBreaks.h"

// A message set on the row itself wins over the one derived from its squash group, so recomputing
// the group never hides it.
QString effectiveMessage(const TodoListItem& item) {
    if (item.customMessage)
        return *item.customMessage;
    if (item.groupMessage)
        return *item.groupMessage;
    return item.originalMessage;
}

QString firstLine(const QString& message) {
    const qsizetype lineBreak = Strings::indexOfLineBreak(message);
    return lineBreak < 0 ? message : message.left(lineBreak);
}

// Walks from newest to oldest, gathering squash and fixup rows until a row that can take them in,
// the target. It rewrites commands as well as the graph: pick and reword are adjusted to whether
// the row has a new message.
void updateSquashGraph(TodoList& list) {
    std::vector<TodoListItem*> group;
    for (const auto& row : list) {
        // The group message is derived from scratch on each run; a row that has stopped being a
        // target would otherwise keep an outdated one.
        row->groupMessage.reset();
        const InteractiveRebaseCommand command = row->command;
        if (command == InteractiveRebaseCommand::squash || command == InteractiveRebaseCommand::fixup) {
            row->squashType = group.empty() ? SquashType::start : SquashType::middle;
            group.push_back(row.get());
            continue;
        }
        // A dropped row inside a group does not end it: the rows above it join the next row that
        // is kept.
        if (command == InteractiveRebaseCommand::drop && !group.empty()) {
            row->squashType = SquashType::through;
            continue;
        }
        if (group.empty()) {
            row->squashType = SquashType::none;
            // A reword without a message of its own has nothing to change, for instance after its
            // squash group was dissolved.
            if (command == InteractiveRebaseCommand::reword && !row->customMessage)
                row->command = InteractiveRebaseCommand::pick;
            continue;
        }
        row->squashType = SquashType::target;
        const bool anySquash = std::ranges::any_of(group, [](const TodoListItem* member) {
            return member->command == InteractiveRebaseCommand::squash;
        });
        if (anySquash) {
            // An edit row keeps its command and gets no group message, even with squash rows above
            // it.
            if (command == InteractiveRebaseCommand::pick || command == InteractiveRebaseCommand::reword) {
                row->command = InteractiveRebaseCommand::reword;
                QStringList messages{row->originalMessage};
                // The group was gathered newest first, so the reverse walk puts messages in commit
                // order. Rows squash C, fixup B, pick A give "A", a blank line, then "C"; fixup
                // messages are left out.
                for (auto member = group.rbegin(); member != group.rend(); ++member) {
                    if ((*member)->command != InteractiveRebaseCommand::fixup)
                        messages << (*member)->originalMessage;
                }
                row->groupMessage = messages.join(QStringLiteral("\n\n"));
            }
        } else if (!row->customMessage && command != InteractiveRebaseCommand::edit) {
            row->command = InteractiveRebaseCommand::pick;
        }
        group.clear();
    }
}

// Makes new row objects, so later edits to the list's rows leave the snapshot's commands and ids
// as they were. The effective message is fixed at this moment, and the graph state starts out
// blank.
TodoList todoListSnapshot(const TodoList& list) {
    TodoList snapshot;
    snapshot.reserve(list.size());
    for (const auto& row : list)
        snapshot.push_back(std::make_shared<TodoListItem>(row->command, row->sha, effectiveMessage(*row),
                                                          row->author, row->authorDate, row->refs,
                                                          std::nullopt, std::nullopt, SquashType::none));
    return snapshot;
}

// Compares position by position, so a mere reordering counts as a change. Messages are not
// compared.
bool hasTodoListChanges(const TodoList& list, const TodoList& snapshot) {
    for (size_t index = 0; index < snapshot.size(); ++index) {
        if (index >= list.size())
            return true;
        if (list[index]->command != snapshot[index]->command || list[index]->sha != snapshot[index]->sha)
            return true;
    }
    return false;
}

namespace {

// Inserts the rows as one block in their given order and returns their new positions. at must lie
// between 0 and the list's size.
std::vector<int> insertRows(TodoList& list, const TodoList& moved, qsizetype at) {
    std::vector<int> indexes;
    for (size_t offset = 0; offset < moved.size(); ++offset) {
        list.insert(list.begin() + at + static_cast<qsizetype>(offset), moved[offset]);
        indexes.push_back(static_cast<int>(at + static_cast<qsizetype>(offset)));
    }
    return indexes;
}

} // namespace

// Takes the rows out by pointer identity, in list order, and puts them back as one block, by
// places from where the first one stood. With A B C D, moving B and D by 1 leaves A C, inserts at
// 2 and gives A C B D, result {2, 3}. The position is clamped at both ends, so a move too far
// stops at the edge.
std::vector<int> moveRows(TodoList& list, const std::vector<std::shared_ptr<TodoListItem>>& rows, int by) {
    TodoList moved;
    qsizetype first = -1;
    for (qsizetype index = 0; index < static_cast<qsizetype>(list.size());) {
        if (std::ranges::find(rows, list[index]) != rows.end()) {
            if (first < 0)
                first = index + static_cast<qsizetype>(moved.size());
            moved.push_back(list[index]);
            // The next row slides into this index, so the index advances only when nothing was
            // erased.
            list.erase(list.begin() + index);
        } else {
            ++index;
        }
    }
    if (moved.empty())
        return {};
    const qsizetype at = by < 0 ? std::max<qsizetype>(0, first + by)
                                : std::min<qsizetype>(static_cast<qsizetype>(list.size()), first + by);
    return insertRows(list, moved, at);
}

// index is a position before the move and names the row to land above. An unknown row gives an
// empty result and changes nothing.
std::vector<int> moveRowAbove(TodoList& list, const std::shared_ptr<TodoListItem>& row, int index) {
    const auto found = std::ranges::find(list, row);
    if (found == list.end())
        return {};
    const int current = static_cast<int>(found - list.begin());
    const int distance = index - current;
    // Taking the row out shifts the target up by one, hence the minus one: from 1 to above 4 the
    // distance is 3, the move is 2 and the row lands at 3. A distance of 1 means it is already in
    // place.
    if (distance >= 1)
        return moveRows(list, {row}, distance - 1);
    if (distance < 0)
        return moveRows(list, {row}, distance);
    return {current};
}

// dropRow is the gap above that row, with the list's size standing for the end. None means the
// drop is refused and the list untouched; ids that match no row give an empty result instead.
std::optional<std::vector<int>> moveDraggedRows(TodoList& list, const std::vector<Sha>& shas, int dropRow) {
    if (list.empty() || dropRow < 0 || dropRow > static_cast<int>(list.size()))
        return std::nullopt;
    const auto& reference = dropRow == static_cast<int>(list.size()) ? list.back() : list[dropRow];
    // Refuses a drop on one of the dragged rows. At the end of the list the last row is tested, so
    // dragging it there is refused too.
    if (std::ranges::find(shas, reference->sha) != shas.end())
        return std::nullopt;
    TodoList moved;
    qsizetype first = -1;
    for (qsizetype index = 0; index < static_cast<qsizetype>(list.size());) {
        if (std::ranges::find(shas, list[index]->sha) != shas.end()) {
            if (first < 0)
                first = index;
            moved.push_back(list[index]);
            list.erase(list.begin() + index);
        } else {
            ++index;
        }
    }
    // A drop below the first dragged row has to allow for the rows taken out. With A B C D,
    // dragging A and B to 3 gives 3 - 2 = 1, so the list becomes C A B D.
    const qsizetype at = dropRow <= first ? dropRow : dropRow - static_cast<qsizetype>(moved.size());
    return insertRows(list, moved, std::clamp<qsizetype>(at, 0, static_cast<qsizetype>(list.size())));
}

// Writes the ids that draggedRowShas reads back, separated by spaces. Positions outside the list
// are skipped.
QString draggedRowsText(const TodoList& list, const std::vector<int>& rows) {
    QStringList ids;
    for (const int row : rows) {
        if (row >= 0 && row < static_cast<int>(list.size()))
            ids << list[row]->sha.hexString();
    }
    return ids.join(QLatin1Char(' '));
}

std::vector<Sha> draggedRowShas(const QString& text) {
    std::vector<Sha> shas;
    for (const QString& piece : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // Dropped text can come from elsewhere, so pieces that are not 40 lowercase hexadecimal
        // digits are ignored rather than failing the whole text.
        const bool isId = piece.size() == 40 && std::ranges::all_of(piece, [](QChar c) {
                              return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f');
                          });
        if (!isId)
            continue;
        if (const std::optional<Sha> sha = Sha::fromHexString(piece))
            shas.push_back(*sha);
    }
    return shas;
}

// Gives the first row with the id, or -1, which callers must test before indexing.
int rowOf(const TodoList& list, const Sha& sha) {
    const auto found = std::ranges::find_if(list, [&](const auto& row) { return row->sha == sha; });
    return found == list.end() ? -1 : static_cast<int>(found - list.begin());
}

// Applies one action to the list and reports what the caller has to do next: reload the rows,
// select one or ask for a new message.
RebaseActionOutcome performRebaseAction(TodoList& list, const RebaseInteractiveAction::Value& action,
                                        bool isInitial) {
    using Action = RebaseInteractiveAction;
    RebaseActionOutcome outcome;
    // A commit that the opening action names but git's list lacks is skipped; for a group of commits the
    // log says which one, since the rest of the group is still changed.
    const auto setCommands = [&](const std::vector<Sha>& shas, InteractiveRebaseCommand command,
                                 const char* groupName) {
        for (auto sha = shas.rbegin(); sha != shas.rend(); ++sha) {
            const int row = rowOf(list, *sha);
            if (row >= 0)
                list[row]->command = command;
            else if (groupName)
                TARN_LOG_WARNING("Cant find '{}' for {}", sha->hexString(), groupName);
        }
        outcome.reload = true;
    };
    const auto moveToDestination = [&](const Sha& sha, const std::optional<Sha>& destination,
                                       InteractiveRebaseCommand command) {
        const int row = rowOf(list, sha);
        if (row < 0)
            return;
        list[row]->command = command;
        // The destination counts only for the opening action; later the row changes its command
        // and stays where it is.
        if (isInitial && destination) {
            const int target = rowOf(list, *destination);
            if (target >= 0)
                moveRowAbove(list, list[row], target);
        }
        outcome.reload = true;
    };
    std::visit(
        [&](const auto& value) {
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<T, Action::SelectFirst>) {
                if (!list.empty())
                    outcome.select = 0;
            } else if constexpr (std::is_same_v<T, Action::Squash>) {
                setCommands(value.shas, InteractiveRebaseCommand::squash, "squash");
            } else if constexpr (std::is_same_v<T, Action::Drop>) {
                setCommands(value.shas, InteractiveRebaseCommand::drop, "drop");
            } else if constexpr (std::is_same_v<T, Action::Edit>) {
                // setCommands asks for a reload even if it finds nothing, so a missing commit is
                // ruled out first.
                if (rowOf(list, value.sha) >= 0)
                    setCommands({value.sha}, InteractiveRebaseCommand::edit, nullptr);
            } else if constexpr (std::is_same_v<T, Action::Reword>) {
                // The command stays as it is for now; only the row is handed back, for the caller
                // to obtain the message.
                if (const int row = rowOf(list, value.sha); row >= 0)
                    outcome.reword = row;
            } else if constexpr (std::is_same_v<T, Action::Fixup>) {
                moveToDestination(value.sha, value.initialDst, InteractiveRebaseCommand::fixup);
            } else if constexpr (std::is_same_v<T, Action::Move>) {
                moveToDestination(value.sha, value.initialDst, InteractiveRebaseCommand::pick);
            }
        },
        action);
    return outcome;
}

// Writes the instructions oldest first, the order in which git carries them out. An empty list
// becomes "noop", because git takes an instruction file without any command as a request to abort.
QString todoFileContent(const TodoList& list, bool includeUpdateRefs) {
    if (list.empty())
        return QStringLiteral("noop\n");
    QString content;
    for (auto row = list.rbegin(); row != list.rend(); ++row) {
        const TodoListItem& item = **row;
        for (const QString& line : item.keptLinesBefore)
            content += line + QLatin1Char('\n');
        // Git would stop to have a squash's combined message edited; as a fixup the commit is
        // melded in silently, and the combined text is held by the target row.
        const InteractiveRebaseCommand command =
            item.command == InteractiveRebaseCommand::squash ? InteractiveRebaseCommand::fixup : item.command;
        content += rawValue(command) + QLatin1Char(' ');
        // The option belongs to rows that are fixups themselves; a squash written as a fixup goes
        // without it.
        if (command == InteractiveRebaseCommand::fixup && item.command == InteractiveRebaseCommand::fixup &&
            !item.fixupOption.isEmpty())
            content += item.fixupOption + QLatin1Char(' ');
        // An instruction takes one line, so only the message's first line may appear here; further
        // lines would be read as commands.
        content +=
            item.sha.hexString() + QLatin1Char(' ') + firstLine(effectiveMessage(item)) + QLatin1Char('\n');
        if (includeUpdateRefs) {
            // Follows its commit's line directly, so that the branch is set to the commit just
            // rewritten.
            for (const auto& branch : item.refs)
                content += QStringLiteral("update-ref ") + branch->fullReference() + QLatin1Char('\n');
        }
        for (const QString& line : item.keptLinesAfter)
            content += line + QLatin1Char('\n');
    }
    return content;
}

// Pairs commit ids with final messages, as "id:message" records separated by zero bytes. Rows
// squash C, fixup B and reword A give three records in the order C, B, A, each with A's message.
// Dropped rows get none.
QByteArray messageArchive(const TodoList& list) {
    std::vector<std::pair<Sha, QString>> records;
    std::vector<const TodoListItem*> pending;
    const auto put = [&](const Sha& sha, const QString& message) {
        const auto found =
            std::ranges::find_if(records, [&](const auto& record) { return record.first == sha; });
        // An id that comes up again replaces the earlier message but keeps its place, so each id
        // has one record.
        if (found != records.end())
            found->second = message;
        else
            records.emplace_back(sha, message);
    };
    for (const auto& row : list) {
        switch (row->command) {
        case InteractiveRebaseCommand::squash:
        case InteractiveRebaseCommand::fixup:
            pending.push_back(row.get());
            // Inside the switch, continue moves on to the next row, so only rows that keep their
            // own commit reach the code below.
            continue;
        case InteractiveRebaseCommand::drop:
            continue;
        default:
            break;
        }
        const QString message = effectiveMessage(*row);
        // The members end up in this row's commit, so its message is recorded under their ids as
        // well.
        for (const TodoListItem* member : pending)
            put(member->sha, message);
        pending.clear();
        put(row->sha, message);
    }
    QByteArray archive;
    for (const auto& [sha, message] : records) {
        // Messages may span several lines, so a line break could not separate the records. A
        // record is never empty, since it starts with the id, so the test is false only before the
        // first.
        if (!archive.isEmpty())
            archive += '\0';
        archive += (sha.hexString() + QLatin1Char(':') + message).toUtf8();
    }
    return archive;
}
