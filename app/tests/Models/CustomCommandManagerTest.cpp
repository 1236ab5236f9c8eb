// Custom-command files: a corpus of files is read and written again, byte for byte as its golden file;
// the reading rules' edge cases; and the writes of a repository's two files, which never follow a symbolic
// link and leave a shared file of a newer format alone.

#include <filesystem>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "Git/Commands/Repository/GetCustomCommandsGitCommand.h"
#include "Git/Commands/Repository/OpenRepositoryGitCommand.h"
#include "GitRunSupport.h"
#include "Models/CustomCommandManager.h"
#include "TestPaths.h"

namespace {

using json = nlohmann::json;

QByteArray readBytes(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

QString corpus() {
    return QStringLiteral(TARN_APP_SOURCE_DIR "/tests/Models/CustomCommandFiles");
}

TEST(CustomCommandFilesTest, TheCorpusIsWrittenAsItsGoldenFiles) {
    const QStringList inputs = QDir(corpus()).entryList({QStringLiteral("*.input.json")}, QDir::Files);
    ASSERT_EQ(inputs.size(), 4);
    for (const QString& input : inputs) {
        const QString golden = QString(input).replace(QStringLiteral(".input."), QStringLiteral(".golden."));
        const QByteArray expected = readBytes(QDir(corpus()).filePath(golden));
        const CustomCommands read = CustomCommandManager::load(QDir(corpus()).filePath(input), false);
        EXPECT_EQ(CustomCommandManager::encode(read), expected) << input.toStdString();
        // A written file reads back as the same commands and is written again unchanged.
        const CustomCommands again = CustomCommandManager::load(QDir(corpus()).filePath(golden), false);
        EXPECT_EQ(again, read) << golden.toStdString();
        EXPECT_EQ(CustomCommandManager::encode(again), expected) << golden.toStdString();
    }
}

TEST(CustomCommandFilesTest, ReadingRules) {
    const auto names = [](const CustomCommands& commands) {
        QStringList list;
        for (const CustomCommand& command : commands)
            list.push_back(command.name());
        return list;
    };
    const json sh = {{"type", "sh"}, {"script", "x"}, {"showOutput", true}, {"waitForExit", true}};
    // Only the version element: nothing; a newer version is kept by its commands.
    EXPECT_TRUE(CustomCommandManager::decodeList(json::parse(R"([{"version": 3}])"), false).empty());
    const CustomCommands newer = CustomCommandManager::decodeList(
        json::array({{{"version", 3}}, {{"target", "repository"}, {"name", "N"}, {"action", sh}}}), true,
        "abc");
    ASSERT_EQ(newer.size(), 1U);
    EXPECT_EQ(newer[0].version(), 3);
    EXPECT_TRUE(newer[0].shared());
    EXPECT_EQ(newer[0].sharedFileHash(), QByteArray("abc"));
    // Without a version element the first element is a command of version 2.
    const CustomCommands plain = CustomCommandManager::decodeList(
        json::array({{{"target", "repository"}, {"name", "P"}, {"action", sh}}}), false);
    ASSERT_EQ(plain.size(), 1U);
    EXPECT_EQ(plain[0].version(), 2);
    EXPECT_TRUE(plain[0].sharedFileHash().isEmpty());
    // Names in natural order, case ignored.
    json list = json::array();
    for (const char* name : {"Cmd 10", "cmd 2", "Cmd 1"})
        list.push_back({{"target", "repository"}, {"name", name}, {"action", sh}});
    EXPECT_EQ(names(CustomCommandManager::decodeList(list, false)),
              QStringList({"Cmd 1", "cmd 2", "Cmd 10"}));
    // No reference kinds named: an empty list, so a reference menu offers the command for none.
    const auto command = CustomCommandManager::decode({{"target", "reference"},
                                                       {"name", "R"},
                                                       {"action", sh},
                                                       {"referenceTargets", json::array({"tag", 3})}},
                                                      false, 2);
    ASSERT_TRUE(command);
    EXPECT_EQ(command->referenceTargets(), std::vector<CustomCommand::ReferenceTarget>{});
    // A text box without text writes null and reads back without one.
    const CustomCommandUI::GenericTextBox box{"T", std::nullopt, QStringLiteral("p")};
    const CustomCommand withBox(CustomCommand::Target::repository, std::nullopt, "B", std::nullopt,
                                CustomCommandUI{"t", "d", {box}, {}}, CustomCommand::CustomCommandOS::any,
                                false, 2);
    const QByteArray bytes = CustomCommandManager::encode(CustomCommands{withBox});
    EXPECT_TRUE(bytes.contains("\"text\" : null"));
    const CustomCommands back = CustomCommandManager::decodeList(json::parse(bytes.toStdString()), false);
    ASSERT_EQ(back.size(), 1U);
    EXPECT_EQ(std::get<CustomCommandUI::GenericTextBox>(back[0].ui()->controls[0]).text, std::nullopt);
    // An empty list is an empty array without version element.
    EXPECT_EQ(CustomCommandManager::encode(CustomCommands{}), QByteArray("[]"));
}

TEST(CustomCommandModelTest, EqualityAndRawValues) {
    using Action = CustomCommandAction;
    EXPECT_EQ(CustomCommand::targetFromRawValue("ref"), CustomCommand::targetFromRawValue("reference"));
    EXPECT_EQ(CustomCommand::targetFromRawValue("Reference"), std::nullopt);
    EXPECT_EQ(CustomCommand::targetFromRawValue(""), std::nullopt);
    EXPECT_EQ(CustomCommand::referenceTargetFromRawValue("localbranch"), std::nullopt);
    EXPECT_EQ(Action(Action::Sh{"/bin/bash", "x", true, true}),
              Action(Action::Sh{"/bin/zsh", "x", true, true}));
    EXPECT_NE(Action(Action::Process{"p", "", true, true}), Action(Action::Process{"p", "", true, false}));
    EXPECT_NE(Action(Action::Url{"u"}), Action(Action::Cancel{}));
    EXPECT_NE(CustomCommandUI::Control(CustomCommandUI::GenericTextBox{"T", std::nullopt, std::nullopt}),
              CustomCommandUI::Control(CustomCommandUI::PathTextBox{"T", {}, std::nullopt, std::nullopt}));
    EXPECT_EQ(CustomCommandUI::Control(CustomCommandUI::Dropdown{"D", {}, "refs/heads"}),
              CustomCommandUI::Control(CustomCommandUI::Dropdown{"D", {}, "refs/heads"}));
    const auto make = [](std::optional<std::vector<CustomCommand::ReferenceTarget>> kinds) {
        return CustomCommand(CustomCommand::Target::reference, std::move(kinds), "R",
                             Action(Action::Cancel{}), std::nullopt, CustomCommand::CustomCommandOS::any,
                             false, 2);
    };
    EXPECT_NE(make(std::nullopt), make(std::vector<CustomCommand::ReferenceTarget>{}));
}

TEST(CustomCommandModelTest, VariablesHelp) {
    const QString submodule = CustomCommand::variablesHelp(CustomCommand::Target::submodule, true);
    EXPECT_TRUE(
        submodule.startsWith("${git}\t\t tarn git instance\n${repo:path}\t repository path\n${repo:name}"));
    EXPECT_EQ(submodule.count("${repo:path}"), 1);
    EXPECT_EQ(CustomCommand::variablesHelp(CustomCommand::Target::repository, false),
              QStringLiteral("${repo:name}\t repository name\n\nobsolete:\n$reponame\t repository name"));
    EXPECT_TRUE(
        CustomCommand::variablesHelp(CustomCommand::Target::file, true)
            .startsWith("${git}\t\t tarn git instance\n${repo:path}\t repository path\n${repo:name}"));
}

class CustomCommandSaveTest : public tarn::test::GitRunTest {
protected:
    std::shared_ptr<const GitModule> module() {
        init_repository("repo");
        auto opened = OpenRepositoryGitCommand::execute(qpath("repo"));
        EXPECT_TRUE(opened.has_value());
        return opened ? *opened : nullptr;
    }
    static CustomCommand command(const QString& name, bool shared, int64_t version = 2) {
        return CustomCommand(CustomCommand::Target::repository, std::vector<CustomCommand::ReferenceTarget>{},
                             name, CustomCommandAction(CustomCommandAction::Sh{.script = "echo " + name}),
                             std::nullopt, CustomCommand::CustomCommandOS::any, shared, version);
    }
};

TEST_F(CustomCommandSaveTest, ARepositorysCommandsGoToTheirTwoFiles) {
    const auto gitModule = module();
    ASSERT_TRUE(gitModule);
    CustomCommandManager::save(*gitModule, {command("Shared", true), command("Local", false)});
    const auto read = GetCustomCommandsGitCommand::execute(*gitModule);
    ASSERT_EQ(read.size(), 2U);
    EXPECT_EQ(read[0].name(), "Shared");
    EXPECT_TRUE(read[0].shared());
    EXPECT_FALSE(read[0].sharedFileHash().isEmpty());
    EXPECT_EQ(read[1].name(), "Local");

    // All shared: the local file is removed.
    CustomCommandManager::save(*gitModule, {command("Shared", true)});
    EXPECT_FALSE(std::filesystem::exists(path("repo/.git/tarn/custom-commands.json")));

    // A shared command of a newer format: the local file is written, the shared file left as it is.
    const std::string before = read_file("repo/.tarn/custom-commands.json");
    CustomCommandManager::save(*gitModule, {command("Newer", true, 3), command("Local", false)});
    EXPECT_EQ(read_file("repo/.tarn/custom-commands.json"), before);
    EXPECT_NE(read_file("repo/.git/tarn/custom-commands.json").find("Local"), std::string::npos);
}

TEST_F(CustomCommandSaveTest, WritesIntoTheWorkingTreeNeverFollowASymbolicLink) {
    const auto gitModule = module();
    ASSERT_TRUE(gitModule);
    write_file("elsewhere/custom-commands.json", "mine");
    write_file("victim.txt", "keep");
    // A ".tarn" that links out of the working tree is refused; nothing is written there.
    std::filesystem::create_directory_symlink(path("elsewhere"), path("repo/.tarn"));
    CustomCommandManager::save(*gitModule, {command("Shared", true)});
    EXPECT_EQ(read_file("elsewhere/custom-commands.json"), "mine");
    std::filesystem::remove(path("repo/.tarn"));
    // A file that links to one of the user's files is replaced by a file; its target is untouched.
    std::filesystem::create_directory(path("repo/.tarn"));
    std::filesystem::create_symlink(path("victim.txt"), path("repo/.tarn/custom-commands.json"));
    CustomCommandManager::save(*gitModule, {command("Shared", true)});
    EXPECT_EQ(read_file("victim.txt"), "keep");
    EXPECT_FALSE(std::filesystem::is_symlink(path("repo/.tarn/custom-commands.json")));
    EXPECT_NE(read_file("repo/.tarn/custom-commands.json").find("Shared"), std::string::npos);
    // Nothing is left beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(path("repo/.tarn")), {}), 1);
}

} // namespace
