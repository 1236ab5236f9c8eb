/*
 * Checks that the history of a file, a folder or a range of lines matches git log, and that the
 * selection, the diff target and the context menu follow from its rows. load() runs the real
 * loader on the fixture's repository, and the rows it returns, newest first, go into itemToSelect
 * and diffTarget. The menu tests use no repository history: they make rows by hand, wrap them in a
 * MenuInput and compare what buildMenu returns.
 */
#include "Controllers/BlameHistory/FileHistoryModel.h"

#include <gtest/gtest.h>

#include "BlameHistoryFixture.h"
#include "Git/Commands/Revision/GetRevisionFileChangesGitCommand.h"

namespace {

using tarn::test::BlameHistoryFixture;
using Action = FileHistoryModel::MenuItem::Action;

class FileHistoryModelTest : public BlameHistoryFixture {
protected:
    // A failed load is recorded with its error text and gives an empty Load, so a caller has to
    // check the size before it indexes the rows.
    FileHistoryModel::Load load(const FileHistoryMode& mode, const std::optional<Sha>& start = std::nullopt) {
        auto result = FileHistoryModel::loadFileHistory(*gitModule_, {}, mode, start, *commitStore_);
        EXPECT_TRUE(result.has_value()) << (result ? "" : result.error().description().toStdString());
        return result ? std::move(*result) : FileHistoryModel::Load();
    }

    // Keeps the order of the rows, so comparing with git's output checks the sorting too. Files
    // below a folder row are not included.
    static std::vector<std::string> ids(const std::vector<std::shared_ptr<RevisionItem>>& items) {
        std::vector<std::string> result;
        for (const auto& item : items)
            result.push_back(item->sha().hexString().toStdString());
        return result;
    }

    // The lines of a diff text that carry content: hunk headers and context, deleted and added lines.
    static std::vector<std::string> body(const std::string& diff) {
        std::vector<std::string> result;
        // Stays set once the first "@@" is seen. The lines before it, such as the index line, may
        // be written differently by two git calls that show the same change.
        bool inHunk = false;
        for (const std::string& line : lines(diff)) {
            inHunk = inHunk || line.starts_with("@@");
            if (inHunk)
                result.push_back(line);
        }
        return result;
    }
};

TEST_F(FileHistoryModelTest, TheThreeModesListWhatGitLogLists) {
    const auto file = load(FileHistoryMode::file("g.txt"));
    EXPECT_EQ(ids(file.revisions),
              lines(git(repository_, {"log", "--follow", "--format=%H", "--", "g.txt"})));
    // Each row of a single file's history must carry its change, since the old and new path are
    // read from there.
    for (const auto& item : file.revisions) {
        EXPECT_EQ(item->kind, RevisionItem::Kind::revision);
        ASSERT_TRUE(item->changedFile);
    }
    // Row 2 is sha(2), the rename. Its old path is what lets the history go on under f.txt.
    EXPECT_EQ(file.revisions[2]->changedFile->oldPath(), QString("f.txt"));

    const auto folder = load(FileHistoryMode::directory("docs"));
    EXPECT_EQ(ids(folder.revisions), lines(git(repository_, {"log", "--format=%H", "--", "docs"})));
    // A folder's history has two levels: a row for the commit, and below it a row for each changed
    // file. One commit touched docs, and it changed one file.
    ASSERT_EQ(folder.revisions.size(), 1u);
    EXPECT_EQ(folder.revisions[0]->kind, RevisionItem::Kind::folder);
    ASSERT_EQ(folder.revisions[0]->subItems.size(), 1u);
    EXPECT_EQ(folder.revisions[0]->subItems[0]->changedFile->path(), QString("docs/other.txt"));
    EXPECT_EQ(folder.revisions[0]->subItems[0]->kind, RevisionItem::Kind::file);

    // Lines 2 to 4 as the rename commit numbered them.
    const auto hunk = load(FileHistoryMode::hunk("g.txt", 2, 4, sha(2)));
    EXPECT_EQ(ids(hunk.revisions),
              lines(git(repository_, {"log", "--format=%H", "--no-patch", "-L", "2,4:g.txt", commits_[2]})));
    // Patches and rows are parallel lists: patch i belongs to row i, so their lengths must agree.
    ASSERT_EQ(hunk.patches.size(), hunk.revisions.size());
    ASSERT_FALSE(hunk.revisions.empty());
    EXPECT_EQ(hunk.revisions.front()->sha(), sha(2));
    // Every patch parses and names the file.
    for (qsizetype i = 0; i < hunk.patches.size(); ++i) {
        const auto content =
            FileHistoryModel::hunkContent(hunk.patches[i], hunk.revisions[0]->changedFile, gitModule_);
        ASSERT_TRUE(content.has_value()) << i;
        const auto* parsed = dynamic_cast<const ParsedDiffContent*>(content->get());
        ASSERT_TRUE(parsed && parsed->diff()) << i;
    }
}

TEST_F(FileHistoryModelTest, TwoSelectedCommitsShowGitsDiffFromTheOlderToTheNewer) {
    const auto file = load(FileHistoryMode::file("g.txt"));
    ASSERT_EQ(file.revisions.size(), 5u);
    // Rows run newest first: the first selected row is the newer commit.
    const auto target = FileHistoryModel::diffTarget({file.revisions[0], file.revisions[3]});
    const auto* range = dynamic_cast<const RevisionDiffTarget::Range*>(target.get());
    ASSERT_TRUE(range);
    EXPECT_EQ(range->sha(), sha(5));
    EXPECT_EQ(range->src(), sha(1));
    const auto changed = std::make_shared<const ChangedFile>(
        std::nullopt, "g.txt", ChangedFile::Status::modified, ChangedFile::Status::none, false);
    // The arguments are built by the production code and run through git directly, so that its
    // output can be set against a plain "git diff" of the same two commits.
    const QStringList arguments = GetRevisionFileChangesGitCommand::diffArguments(
        range->src().hexString(), range->sha().hexString(), *changed, 3, false, false);
    std::vector<std::string> args;
    for (const QString& argument : arguments)
        args.push_back(argument.toStdString());
    const std::string ours = git(repository_, args);
    const std::string theirs = git(repository_, {"diff", commits_[1], commits_[5], "--", "g.txt"});
    // Two empty texts would be equal, so the reference must have content before the comparison
    // means anything.
    EXPECT_FALSE(body(theirs).empty());
    EXPECT_EQ(body(ours), body(theirs));
    const auto monitor = JobMonitor::create();
    // The same range goes through the full command this time, which must give a diff that has been
    // parsed, not just the right arguments.
    const auto content =
        GetRevisionFileChangesGitCommand::execute(gitModule_, *target, changed, 3, false, false, *monitor);
    ASSERT_TRUE(content.has_value());
    EXPECT_TRUE(dynamic_cast<const ParsedDiffContent*>(content->get())->diff());

    // One row gives the commit itself as target; no row, or more than two, gives none, and the
    // caller gets a null pointer.
    const auto one = FileHistoryModel::diffTarget({file.revisions[1]});
    EXPECT_TRUE(dynamic_cast<const RevisionDiffTarget::Revision*>(one.get()));
    EXPECT_EQ(one->sha(), sha(4));
    EXPECT_FALSE(FileHistoryModel::diffTarget({}));
    EXPECT_FALSE(FileHistoryModel::diffTarget({file.revisions[0], file.revisions[1], file.revisions[2]}));
}

TEST_F(FileHistoryModelTest, TheFirstSelectionIsTheRequestedCommitOrTheNewest) {
    const auto file = load(FileHistoryMode::file("g.txt"));
    // sha(1) sits in row 3. sha(3) did not touch the file and has no row, so the newest row is
    // chosen, just as when no commit is requested.
    EXPECT_EQ(FileHistoryModel::itemToSelect(file.revisions, sha(1)), file.revisions[3]);
    EXPECT_EQ(FileHistoryModel::itemToSelect(file.revisions, sha(3)), file.revisions[0]);
    EXPECT_EQ(FileHistoryModel::itemToSelect(file.revisions, std::nullopt), file.revisions[0]);
    // With no rows there is nothing to select, and the result is null.
    EXPECT_FALSE(FileHistoryModel::itemToSelect({}, std::nullopt));
    const auto folder = load(FileHistoryMode::directory("docs"));
    // In a folder's history the first file below the newest commit is selected, not the commit's
    // own row.
    EXPECT_EQ(FileHistoryModel::itemToSelect(folder.revisions, std::nullopt),
              folder.revisions[0]->subItems[0]);
}

TEST(FileHistoryModelTexts, TitlesShortIdsAndTheSelectionNotice) {
    EXPECT_EQ(FileHistoryModel::windowTitle("src/app/main.c"), QString("main.c - History"));
    // A trailing slash must not leave the name empty: "src/app/" is titled by "app".
    EXPECT_EQ(FileHistoryModel::windowTitle("src/app/"), QString("app - History"));
    // 6 + 34 digits make a full id of 40. The short form keeps the first seven, leading zeros
    // included.
    EXPECT_EQ(FileHistoryModel::shortSha(*Sha::fromHexString(QStringLiteral("000abc") + QString(34, 'f'))),
              QString("000abcf"));
    EXPECT_EQ(FileHistoryModel::manySelectedTitle(),
              QString("Select two commits to see difference between them"));
    EXPECT_EQ(FileHistoryModel::manySelectedSubtitle(3), QString("3 commits selected"));
}

// Supplies hand-made rows and menu inputs, so the rules of the menu can be tested without running
// git.
class FileHistoryMenuTest : public ::testing::Test {
protected:
    // With file set to false only the row's changedFile is null; the commit entry still lists the
    // change. All rows share one id, but each call makes a new object, so two rows remain distinct
    // items.
    std::shared_ptr<RevisionItem> row(RevisionItem::Kind kind, bool file = true, bool submodule = false) {
        auto revision = std::make_shared<const Revision>(*Sha::fromHexString(QString(40, 'a')), OidHandle{},
                                                         RevisionHeader{});
        auto changed = std::make_shared<const ChangedFile>(
            std::nullopt, "g.txt", ChangedFile::Status::modified, ChangedFile::Status::none, submodule);
        auto entry = std::make_shared<const RevisionWithFiles>(
            revision, std::vector<std::shared_ptr<const ChangedFile>>{changed});
        return std::make_shared<RevisionItem>(RevisionItem{kind, entry, file ? changed : nullptr, {}});
    }

    // Flattens the top level into text, with "-" for a separator. A submenu appears by its own
    // title only, and its contents are looked up with findMenuItem.
    static QStringList titles(const std::vector<FileHistoryModel::MenuItem>& items) {
        QStringList result;
        for (const auto& item : items)
            result.push_back(item.separator ? QStringLiteral("-") : item.title);
        return result;
    }

    // selected and clicked are separate because the clicked row may lie outside the selection. The
    // custom command lists stay empty, so they add nothing to the expected titles.
    FileHistoryModel::MenuInput input(FileHistoryMode::Kind mode,
                                      std::vector<std::shared_ptr<RevisionItem>> selected,
                                      std::vector<std::shared_ptr<RevisionItem>> clicked) {
        FileHistoryModel::MenuInput in;
        in.mode = mode;
        in.selected = std::move(selected);
        in.clickedOrSelected = std::move(clicked);
        in.hasRepositoryData = true;
        in.editors = {{"editor.desktop", "Editor"}};
        return in;
    }
};

TEST_F(FileHistoryMenuTest, TheItemsFollowTheRows) {
    using Kind = FileHistoryMode::Kind;
    const auto fileRow = row(RevisionItem::Kind::revision);
    const auto other = row(RevisionItem::Kind::revision);
    struct Case {
        const char* name;
        FileHistoryModel::MenuInput input;
        QStringList expected;
    };
    // The titles end in the single ellipsis character U+2026. Three full stops would not match.
    const QStringList fileSection{"Open",
                                  "Open With",
                                  "External Diff",
                                  "Show in File Manager",
                                  "-",
                                  "Reset File to State at Commit\u2026",
                                  "-",
                                  "Save as\u2026"};
    const QStringList commitSection{"Copy Commit SHA", "Copy Commit Info"};
    // The trailing separator belongs to this group, so whatever follows needs none in front of it.
    const QStringList windowItems{"Open in Separate Window", "Reveal in Tarn", "-"};
    auto folder = row(RevisionItem::Kind::folder, false);
    const auto folderFile = row(RevisionItem::Kind::file);
    // The number of selected rows decides first: none or three give an empty menu, two give the
    // diff alone unless one is a submodule. For one row the clicked row decides: a commit row with
    // a file gets all groups, a folder's commit loses the file group, and a file below a folder
    // has only that group.
    const Case cases[] = {
        {"nothing selected", input(Kind::file, {}, {fileRow}), {}},
        {"two rows", input(Kind::file, {fileRow, other}, {fileRow, other}), {"External Diff"}},
        {"two submodule rows",
         input(Kind::file, {row(RevisionItem::Kind::revision, true, true), other}, {fileRow, other}),
         {}},
        {"three rows", input(Kind::file, {fileRow, other, other}, {fileRow, other, other}), {}},
        {"one file row", input(Kind::file, {fileRow}, {fileRow}),
         windowItems + fileSection + QStringList{"-"} + commitSection},
        {"a row without file", input(Kind::file, {fileRow}, {row(RevisionItem::Kind::revision, false)}), {}},
        {"a folder commit clicked", input(Kind::directory, {folderFile}, {folder}),
         windowItems + commitSection},
        {"a folder file", input(Kind::directory, {folderFile}, {folderFile}), fileSection},
        {"a submodule row",
         input(Kind::file, {row(RevisionItem::Kind::revision, true, true)},
               {row(RevisionItem::Kind::revision, true, true)}),
         windowItems +
             QStringList{"Show in File Manager", "-", "Reset File to State at Commit\u2026", "-",
                         "Save as\u2026", "-"} +
             commitSection},
    };
    // EXPECT_EQ lets the loop go on, so one run reports every case that differs, by name.
    for (const Case& test : cases)
        EXPECT_EQ(titles(FileHistoryModel::buildMenu(test.input)), test.expected) << test.name;

    // The reset is there in folder mode, switched off.
    const auto folderMenu = FileHistoryModel::buildMenu(input(Kind::directory, {folderFile}, {folderFile}));
    // The titles form a path from the top level down, here of a single step. The result points to
    // the item and is null when no such path exists.
    const auto* reset = FileHistoryModel::findMenuItem(folderMenu, {"Reset File to State at Commit\u2026"});
    ASSERT_TRUE(reset);
    EXPECT_FALSE(reset->enabled);
    const auto fileMenu = FileHistoryModel::buildMenu(input(Kind::file, {fileRow}, {fileRow}));
    EXPECT_TRUE(FileHistoryModel::findMenuItem(fileMenu, {"Reset File to State at Commit\u2026"})->enabled);
    const auto* editor = FileHistoryModel::findMenuItem(fileMenu, {"Open With", "Editor"});
    ASSERT_TRUE(editor);
    // The visible title is "Editor", but the item carries the desktop id, which identifies the
    // program to start.
    EXPECT_EQ(editor->argument, QString("editor.desktop"));
    EXPECT_TRUE(FileHistoryModel::findMenuItem(fileMenu, {"Copy Commit Info"})->alternate);
}

TEST_F(FileHistoryMenuTest, CustomCommandsGoIntoTheirSubmenus) {
    const auto fileRow = row(RevisionItem::Kind::revision);
    auto in = input(FileHistoryMode::Kind::file, {fileRow}, {fileRow});
    const auto module = std::make_shared<const GitModule>("/w/repo", "/w/repo/.git");
    const auto command = [](CustomCommand::Target target, const char* name) {
        return CustomCommand(target, std::nullopt, name, CustomCommandAction(CustomCommandAction::Cancel{}),
                             std::nullopt, CustomCommand::CustomCommandOS::any, false,
                             CustomCommand::currentVersion);
    };
    // The slash in "Tools/Format" separates submenu and item. File commands are given a path and a
    // commit, while the revision commands below are given the commit alone.
    in.fileCustomCommands =
        CustomCommandMenu::build({command(CustomCommand::Target::file, "Lint"),
                                  command(CustomCommand::Target::file, "Tools/Format")},
                                 nullptr, CustomCommand::Target::file, module,
                                 CustomCommandEnvironment::RepositoryFileParameter{"a.txt", fileRow->sha()},
                                 "git")
            .items;
    in.revisionCustomCommands =
        CustomCommandMenu::build({command(CustomCommand::Target::revision, "Deploy")}, nullptr,
                                 CustomCommand::Target::revision, module,
                                 CustomCommandEnvironment::RevisionParameter{fileRow->sha()}, "git")
            .items;
    const auto menu = FileHistoryModel::buildMenu(in);
    const auto* lint = FileHistoryModel::findMenuItem(menu, {"Lint"});
    ASSERT_TRUE(lint);
    // The action tells the two kinds of custom command apart, so each must come from its own
    // section of the menu.
    EXPECT_EQ(lint->action, Action::fileCustomCommand);
    const auto* format = FileHistoryModel::findMenuItem(menu, {"Tools", "Format"});
    ASSERT_TRUE(format);
    ASSERT_TRUE(format->command);
    // The item is titled "Format", yet its command keeps the full name with the submenu in it.
    EXPECT_EQ(format->command->name(), QString("Tools/Format"));
    const auto* deploy = FileHistoryModel::findMenuItem(menu, {"Deploy"});
    ASSERT_TRUE(deploy);
    EXPECT_EQ(deploy->action, Action::revisionCustomCommand);
    // Without the repository's data the sections are empty.
    in.hasRepositoryData = false;
    EXPECT_EQ(titles(FileHistoryModel::buildMenu(in)),
              (QStringList{"Open in Separate Window", "Reveal in Tarn", "-", "-"}));
}

} // namespace
