#pragma once

// The instruction list of an interactive rebase as the rebase window edits it, newest commit first: the
// squash graph (which rows fold into which commit, with what combined message and which commands follow),
// block moves and drops of dragged rows, the change check against the list as loaded, the actions that a
// window opens with, and the two files handed to git and tarn_ri: the instruction file (oldest first) and
// the message archive (records of the 40-digit id, ":" and the message, joined by NUL characters).

#include <memory>
#include <optional>
#include <variant>
#include <vector>

#include <QByteArray>
#include <QString>

#include "Models/Sha.h"
#include "Models/TodoListItem.h"

using TodoList = std::vector<std::shared_ptr<TodoListItem>>;

// What the window does once the list is loaded.
struct RebaseInteractiveAction {
    struct Squash {
        std::vector<Sha> shas;
    };
    struct Fixup {
        Sha sha;
        std::optional<Sha> initialDst;
    };
    struct Reword {
        Sha sha;
    };
    struct Drop {
        std::vector<Sha> shas;
    };
    struct Edit {
        Sha sha;
    };
    struct Move {
        Sha sha;
        std::optional<Sha> initialDst;
    };
    struct SelectFirst {};
    using Value = std::variant<Squash, Fixup, Reword, Drop, Edit, Move, SelectFirst>;
};

// customMessage, else groupMessage, else originalMessage.
QString effectiveMessage(const TodoListItem& item);
// The text before the first line or paragraph separator.
QString firstLine(const QString& message);

// Recomputes every row's squash type and group message and the commands the graph implies.
void updateSquashGraph(TodoList& list);

// New rows with each row's command, sha, effective message as original message, author, date and refs.
TodoList todoListSnapshot(const TodoList& list);
// Whether a command or the order differs from the snapshot (messages are not compared).
bool hasTodoListChanges(const TodoList& list, const TodoList& snapshot);

// Moves rows (by identity) as one block by count rows up (negative) or down; returns their new indexes.
std::vector<int> moveRows(TodoList& list, const std::vector<std::shared_ptr<TodoListItem>>& rows, int by);
// Moves row so that it ends directly above the row now at index.
std::vector<int> moveRowAbove(TodoList& list, const std::shared_ptr<TodoListItem>& row, int index);
// Moves the rows with the given shas above row dropRow (which may equal the count); nothing when the
// reference row is one of them.
std::optional<std::vector<int>> moveDraggedRows(TodoList& list, const std::vector<Sha>& shas, int dropRow);

// The text of dragged rows and back: 40-digit lower-case ids joined by spaces; other pieces are ignored.
QString draggedRowsText(const TodoList& list, const std::vector<int>& rows);
std::vector<Sha> draggedRowShas(const QString& text);

int rowOf(const TodoList& list, const Sha& sha);

// What performing an action asks of the window beyond the changed commands.
struct RebaseActionOutcome {
    bool reload = false;
    std::optional<int> select;
    std::optional<int> reword;
    friend bool operator==(const RebaseActionOutcome&, const RebaseActionOutcome&) = default;
};
RebaseActionOutcome performRebaseAction(TodoList& list, const RebaseInteractiveAction::Value& action,
                                        bool isInitial);

// git's instruction file for the list: "noop\n" when empty, else one block per row, oldest first, squash
// rows written as fixups (their messages come through the archive).
QString todoFileContent(const TodoList& list, bool includeUpdateRefs);
// The archive of the messages git asks tarn_ri for.
QByteArray messageArchive(const TodoList& list);
