/*
 * Covers the interactive rebase list from editing to the text written for git: squash groups,
 * change detection, moving and dragging rows, the instruction file, the message archive and the
 * opening actions. Rows stand newest first, so a squash or fixup folds into a kept row below it,
 * while the instruction file runs the other way. updateSquashGraph works out squashType and
 * groupMessage, so it has to run before the tests read them or build the archive. The helpers make
 * rows from a command and a short message, and reduce a list to values that compare easily.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "Models/RebaseTodoList.h"

namespace {

using Command = InteractiveRebaseCommand;

// The digits of n are repeated and cut to forty characters. Lists must stay short to keep hashes
// distinct: n = 11 would give the same hash as n = 1.
Sha shaOf(int n) {
    return *Sha::fromHexString(QString::number(n).repeated(40).left(40));
}

std::shared_ptr<TodoListItem> item(Command command, int n, const QString& message) {
    return std::make_shared<TodoListItem>(command, shaOf(n), message, nullptr, QDateTime(),
                                          std::vector<std::shared_ptr<const LocalBranch>>{}, std::nullopt,
                                          std::nullopt, SquashType::none);
}

// Rows top to bottom (newest first) named by their message.
TodoList list(std::initializer_list<std::pair<Command, const char*>> rows) {
    TodoList result;
    // Counting from 1 ties each hash to the starting position; it stays with the row when the list
    // is reordered.
    int n = 1;
    for (const auto& [command, message] : rows)
        result.push_back(item(command, n++, QString::fromUtf8(message)));
    return result;
}

std::vector<SquashType> types(const TodoList& rows) {
    std::vector<SquashType> result;
    for (const auto& row : rows)
        result.push_back(row->squashType);
    return result;
}

std::string order(const TodoList& rows) {
    std::string result;
    for (const auto& row : rows)
        result += row->originalMessage.toStdString();
    return result;
}

TEST(RebaseTodoListTest, SquashGraphOfGroupsDropsAndStrayRows) {
    // A and B fold into C, the first pick below them. The squash brings in its message after the
    // target's, "C" then "A", which turns the pick into a reword; the fixup B adds no text.
    TodoList rows =
        list({{Command::squash, "A"}, {Command::fixup, "B"}, {Command::pick, "C"}, {Command::pick, "D"}});
    updateSquashGraph(rows);
    EXPECT_EQ(types(rows),
              (std::vector{SquashType::start, SquashType::middle, SquashType::target, SquashType::none}));
    EXPECT_EQ(rows[2]->command, Command::reword);
    EXPECT_EQ(rows[2]->groupMessage, "C\n\nA");

    // A group of fixups alone has no text to join, so the target's reword without a typed message
    // falls back to pick and groupMessage stays empty.
    rows = list({{Command::fixup, "A"}, {Command::reword, "B"}});
    updateSquashGraph(rows);
    EXPECT_EQ(types(rows), (std::vector{SquashType::start, SquashType::target}));
    EXPECT_EQ(rows[1]->command, Command::pick);
    EXPECT_FALSE(rows[1]->groupMessage);

    // A dropped row inside a group is marked as passed through and does not end it. An edit target
    // keeps its command and gets no joined message. The drop below the target is outside the
    // group.
    rows = list({{Command::squash, "A"}, {Command::drop, "B"}, {Command::edit, "C"}, {Command::drop, "D"}});
    updateSquashGraph(rows);
    EXPECT_EQ(types(rows),
              (std::vector{SquashType::start, SquashType::through, SquashType::target, SquashType::none}));
    EXPECT_EQ(rows[2]->command, Command::edit);
    EXPECT_FALSE(rows[2]->groupMessage);

    // A reword lasts only with a typed message: A goes back to pick, B stays. C and D have no row
    // below to fold into, so their group has no target, and C keeps its squash command.
    rows =
        list({{Command::reword, "A"}, {Command::reword, "B"}, {Command::squash, "C"}, {Command::fixup, "D"}});
    rows[1]->customMessage = QStringLiteral("typed");
    updateSquashGraph(rows);
    EXPECT_EQ(types(rows),
              (std::vector{SquashType::none, SquashType::none, SquashType::start, SquashType::middle}));
    EXPECT_EQ(rows[0]->command, Command::pick);
    EXPECT_EQ(rows[1]->command, Command::reword);
    EXPECT_EQ(rows[2]->command, Command::squash);
}

TEST(RebaseTodoListTest, ChangesAreCommandsAndOrderNotMessages) {
    TodoList rows = list({{Command::pick, "A"}, {Command::pick, "B"}});
    // The snapshot needs items of its own: the edits below go through the shared pointers in rows,
    // and a copy of the pointers alone would change along with them.
    const TodoList snapshot = todoListSnapshot(rows);
    EXPECT_FALSE(hasTodoListChanges(rows, snapshot));
    rows[0]->customMessage = QStringLiteral("other");
    EXPECT_FALSE(hasTodoListChanges(rows, snapshot));
    rows[1]->command = Command::drop;
    EXPECT_TRUE(hasTodoListChanges(rows, snapshot));
    rows[1]->command = Command::pick;
    // Both commands are pick again here, so the order alone has to show as a change.
    std::swap(rows[0], rows[1]);
    EXPECT_TRUE(hasTodoListChanges(rows, snapshot));
    // An empty snapshot means there is nothing to compare with and counts as no change.
    EXPECT_FALSE(hasTodoListChanges(rows, {}));
}

TEST(RebaseTodoListTest, MovesKeepTheBlockInOrderAndStopAtTheEnds) {
    TodoList rows =
        list({{Command::pick, "A"}, {Command::pick, "B"}, {Command::pick, "C"}, {Command::pick, "D"}});
    // B and D close up into one block that moves above A: ABCD becomes BDAC. The returned numbers
    // are the new indices of the moved rows.
    EXPECT_EQ(moveRows(rows, {rows[1], rows[3]}, -1), (std::vector{0, 1}));
    EXPECT_EQ(order(rows), "BDAC");
    // At either end the list stays as it is, and the row's present index is still returned.
    EXPECT_EQ(moveRows(rows, {rows[0]}, -1), (std::vector{0}));
    EXPECT_EQ(moveRows(rows, {rows[3]}, 1), (std::vector{3}));
    EXPECT_EQ(order(rows), "BDAC");
    // The target index counts in the list before the row is taken out. B goes above C, which
    // stands at 3, so BDAC becomes DABC and not DACB.
    moveRowAbove(rows, rows[0], 3);
    EXPECT_EQ(order(rows), "DABC");
    moveRowAbove(rows, rows[3], 0);
    EXPECT_EQ(order(rows), "CDAB");

    const std::vector<Sha> dragged = draggedRowShas(draggedRowsText(rows, {0, 1}));
    EXPECT_EQ(dragged, (std::vector{rows[0]->sha, rows[1]->sha}));
    // The block C, D covers rows 0 and 1. Target 1 lies inside it and gives no value; target 2,
    // right below it, is accepted though nothing moves; target 4 is one past the last row and puts
    // the block at 2 and 3.
    EXPECT_FALSE(moveDraggedRows(rows, dragged, 1).has_value());
    EXPECT_EQ(moveDraggedRows(rows, dragged, 2), (std::vector{0, 1}));
    EXPECT_EQ(order(rows), "CDAB");
    EXPECT_EQ(moveDraggedRows(rows, dragged, 4), (std::vector{2, 3}));
    EXPECT_EQ(order(rows), "ABCD");
    EXPECT_TRUE(draggedRowShas(QString(40, QLatin1Char('A')) + " x").empty());
    EXPECT_EQ(draggedRowShas(QString(40, QLatin1Char('a'))).size(), 1u);
}

TEST(RebaseTodoListTest, TheInstructionFileIsOldestFirstWithSquashesAsFixups) {
    // An empty list still gives an instruction, because git takes an empty file as a request to
    // abort the rebase.
    EXPECT_EQ(todoFileContent({}, true), "noop\n");
    // Only the first line of a message reaches the file, whether it ends in \n or \r\n, and the
    // squash is written as f.
    TodoList rows = list({{Command::squash, "C\nbody"}, {Command::pick, "B"}, {Command::pick, "A\r\nwin"}});
    const auto branch = std::make_shared<const LocalBranch>(OidHandle{}, "refs/heads/topic", "topic",
                                                            QDateTime(), false, std::nullopt);
    rows[1]->refs.push_back(branch);
    const QString a = rows[2]->sha.hexString(), b = rows[1]->sha.hexString(), c = rows[0]->sha.hexString();
    EXPECT_EQ(todoFileContent(rows, false), "p " + a + " A\np " + b + " B\nf " + c + " C\n");
    // The update-ref line has to follow directly after the pick of the branch's commit, because
    // git records the position reached at that point. With the flag off the branch is left out.
    EXPECT_EQ(todoFileContent(rows, true),
              "p " + a + " A\np " + b + " B\nupdate-ref refs/heads/topic\nf " + c + " C\n");
}

TEST(RebaseTodoListTest, TheArchiveGivesAGroupItsTargetsMessage) {
    TodoList rows = list({{Command::squash, "X"},
                          {Command::drop, "W"},
                          {Command::fixup, "Y"},
                          {Command::pick, "Z"},
                          {Command::pick, "V"},
                          {Command::squash, "U"}});
    // X, W, Y and Z make up one group with target Z, whose joined message is "Z\n\nX". V stands by
    // itself, and U has no row below to fold into.
    updateSquashGraph(rows);
    rows[4]->customMessage = QStringLiteral("V: new\n\nbody");
    // Records are hash, colon and message, parted by a zero byte, so a message can hold line
    // breaks.
    const QList<QByteArray> records = messageArchive(rows).split('\0');
    const auto record = [&](int row) {
        return (rows[row]->sha.hexString() + ":" + effectiveMessage(*rows[row])).toUtf8();
    };
    // The four are X, Y, Z and V: the dropped W and the stray U get no record, and no separator
    // follows the last one.
    ASSERT_EQ(records.size(), 4);
    EXPECT_EQ(effectiveMessage(*rows[3]), "Z\n\nX");
    EXPECT_TRUE(records.contains((rows[0]->sha.hexString() + ":Z\n\nX").toUtf8()));
    EXPECT_TRUE(records.contains((rows[2]->sha.hexString() + ":Z\n\nX").toUtf8()));
    EXPECT_TRUE(records.contains(record(3)));
    EXPECT_TRUE(records.contains(record(4)));
}

TEST(RebaseTodoListTest, OpeningActions) {
    TodoList rows = list({{Command::pick, "A"}, {Command::pick, "B"}, {Command::pick, "C"}});
    EXPECT_EQ(performRebaseAction(rows, RebaseInteractiveAction::SelectFirst{}, true).select, 0);
    EXPECT_EQ(performRebaseAction(rows, RebaseInteractiveAction::Reword{rows[1]->sha}, true).reword, 1);
    // A is put directly above C, its target, because a fixup folds downwards: ABC becomes BAC.
    performRebaseAction(rows, RebaseInteractiveAction::Fixup{rows[0]->sha, rows[2]->sha}, true);
    EXPECT_EQ(order(rows), "BAC");
    EXPECT_EQ(rows[1]->command, Command::fixup);
    // A already stands right below B, so the order stays, but the move turns its fixup back into a
    // pick.
    performRebaseAction(rows, RebaseInteractiveAction::Move{rows[1]->sha, rows[0]->sha}, false);
    EXPECT_EQ(order(rows), "BAC");
    EXPECT_EQ(rows[1]->command, Command::pick);
    // A commit missing from git's list is skipped and named in the log; the rest of the group changes.
    tarn::test::LogCapture log;
    performRebaseAction(rows, RebaseInteractiveAction::Drop{{rows[0]->sha, shaOf(9)}}, true);
    EXPECT_EQ(rows[0]->command, Command::drop);
    EXPECT_EQ(log.linesContaining("Cant find '" + shaOf(9).hexString().toStdString() + "' for drop").size(),
              1u);
    // The unknown hash comes first this time, so the row after it must still be changed. The rows
    // have hashes made from 1 to 3, which 8 and 9 cannot match.
    performRebaseAction(rows, RebaseInteractiveAction::Squash{{shaOf(8), rows[2]->sha}}, true);
    EXPECT_EQ(rows[2]->command, Command::squash);
    EXPECT_EQ(log.linesContaining("Cant find '" + shaOf(8).hexString().toStdString() + "' for squash").size(),
              1u);
}

} // namespace
