#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "Extensions/Bt/CommitStore.h"
#include "Git/Commands/Rebase/GetRebaseTodoListCommand.h"
#include "Git/Commands/Repository/OpenRepositoryGitCommand.h"
#include "Git/Commands/RepositoryStatus/GetRepositoryStateGitCommand.h"
#include "GitRunSupport.h"
#include "Models/RebaseTodoList.h"
#include "Models/ReferenceFilter.h"

namespace {

QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

class GetRebaseTodoListCommandTest : public tarn::test::GitRunTest {};

TEST_F(GetRebaseTodoListCommandTest, CommitLinesWithBranchUpdates) {
    const std::string repo = init_repository();
    const std::string a = commit_file(repo, "a.txt", "a\n", "first");
    const std::string b = commit_file(repo, "b.txt", "b\n", "second\n\nbody");
    git(repo, {"branch", "topic"});
    const std::string c = commit_file(repo, "c.txt", "c\n", "third");
    const auto module = OpenRepositoryGitCommand::execute(qs(repo));
    ASSERT_TRUE(module.has_value());
    CommitStore store(**module);
    const auto storage = GetRepositoryStateGitCommand::readReferenceStorage(**module, store);
    ASSERT_TRUE(storage.has_value());
    const auto filter =
        std::make_shared<const ReferenceFilter>(**storage, QStringList{}, QStringList{}, false, std::nullopt);
    const RepositoryReferences references(*storage, filter, {});

    const std::string sep = "#!_";
    const std::string shortLine = "p " + sep + a; // 46 characters: too short
    const std::string badId = "p 1234567 " + sep + std::string(38, 'a');
    write_file("todo", "# comment\n"
                       "p " +
                           a.substr(0, 7) + " " + sep + a + "\n" + "r " + b.substr(0, 7) + " " + sep + b +
                           "\n" +
                           "u refs/heads/topic\n"
                           "u refs/heads/missing\n" +
                           shortLine + "\n" + badId + "\n" + "x " + std::string(60, 'e') + sep + "\n" +
                           "^ comment for git, not for us " + sep + "\n" + "e " + c.substr(0, 7) + " " + sep +
                           c + "\n" + "f " + a.substr(0, 7) + " " + sep + a + "\n");
    const GetRebaseTodoListCommand command;
    const auto items = command.execute(**module, qs(path("todo")), references);
    ASSERT_TRUE(items.has_value());
    ASSERT_EQ(items->size(), 4u);
    EXPECT_EQ((*items)[0]->command, InteractiveRebaseCommand::pick);
    EXPECT_EQ((*items)[0]->sha.hexString().toStdString(), a);
    EXPECT_EQ((*items)[1]->command, InteractiveRebaseCommand::reword);
    EXPECT_EQ((*items)[1]->originalMessage, "second\n\nbody");
    ASSERT_EQ((*items)[1]->refs.size(), 1u);
    EXPECT_EQ((*items)[1]->refs[0]->fullReference(), "refs/heads/topic");
    EXPECT_EQ((*items)[2]->command, InteractiveRebaseCommand::edit);
    EXPECT_TRUE((*items)[2]->refs.empty());
    EXPECT_EQ((*items)[3]->command, InteractiveRebaseCommand::fixup);
    EXPECT_EQ((*items)[3]->sha, (*items)[0]->sha);
    EXPECT_EQ((*items)[3]->author->name(), (*items)[0]->author->name());
    EXPECT_EQ((*items)[3]->squashType, SquashType::none);

    write_file("comments", "# only\n# comments\n");
    const auto none = command.execute(**module, qs(path("comments")), references);
    ASSERT_TRUE(none.has_value());
    EXPECT_TRUE(none->empty());
    const auto missing = command.execute(**module, qs(path("absent")), references);
    ASSERT_FALSE(missing.has_value());
    EXPECT_EQ(missing.error().kind(), ResultError::Kind::notFound);
}

TEST_F(GetRebaseTodoListCommandTest, LinesWithoutARowAreWrittenBackAsTheyWere) {
    const std::string repo = init_repository();
    const std::string a = commit_file(repo, "a.txt", "a\n", "first");
    const std::string b = commit_file(repo, "b.txt", "b\n", "second");
    const auto module = OpenRepositoryGitCommand::execute(qs(repo));
    ASSERT_TRUE(module.has_value());
    CommitStore store(**module);
    const auto storage = GetRepositoryStateGitCommand::readReferenceStorage(**module, store);
    ASSERT_TRUE(storage.has_value());
    const auto filter =
        std::make_shared<const ReferenceFilter>(**storage, QStringList{}, QStringList{}, false, std::nullopt);
    const RepositoryReferences references(*storage, filter, {});
    const std::string missing(40, 'e');
    const std::string lost = "p eeeeeee #!_" + missing;
    const std::string exec = "exec make check";
    write_file("todo", lost + "\np " + a.substr(0, 7) + " #!_" + a + "\n" + exec + "\nf -C " +
                           b.substr(0, 7) + " #!_" + b + "\n" + lost + "\n");
    const auto items = GetRebaseTodoListCommand().execute(**module, qs(path("todo")), references);
    ASSERT_TRUE(items.has_value()) << items.error().description().toStdString();
    ASSERT_EQ(items->size(), 2u);
    EXPECT_EQ((*items)[1]->fixupOption, "-C");
    TodoList list{(*items)[1], (*items)[0]};
    EXPECT_EQ(todoFileContent(list, false).toStdString(),
              lost + "\np " + a + " first\n" + exec + "\nf -C " + b + " second\n" + lost + "\n");
    // A row that is no longer a fixup loses the option.
    list[0]->command = InteractiveRebaseCommand::pick;
    EXPECT_NE(todoFileContent(list, false).indexOf(qs("p " + b + " second")), -1);

    write_file("lost", lost + "\n");
    EXPECT_FALSE(GetRebaseTodoListCommand().execute(**module, qs(path("lost")), references).has_value());
}

} // namespace
