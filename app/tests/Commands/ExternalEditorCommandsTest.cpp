#include <filesystem>
#include <sstream>

#include <QDir>
#include <QMenu>

#include <gtest/gtest.h>

#include "Commands/ExternalEditorCommands.h"
#include "GitRunSupport.h"
#include "Platform/UserDefaults.h"
#include "Platform/UserDefaultsByKey.h"
#include "ToolEnvironment.h"

namespace {

using Editor = ExternalRepositoryEditor;
namespace Editors = ExternalRepositoryEditors;

class ExternalEditorCommandsTest : public tarn::test::GitRunTest {
protected:
    // The working folder and the arguments a stand-in recorded, once it has run.
    std::vector<std::string> recorded(const std::string& name) {
        // The first line of a record is the working folder and each further line is one argument,
        // so a path with spaces that had been split would show up as extra lines.
        const std::string record = path("records/" + name);
        // The started program runs on its own, so its record can appear later than the call that
        // started it. If it never does, the marker makes the comparison fail with a readable
        // value.
        if (!tarn::test::eventually([&] { return std::filesystem::exists(record); }))
            return {"<not started>"};
        std::vector<std::string> lines;
        std::istringstream stream(read_file("records/" + name));
        for (std::string line; std::getline(stream, line);)
            lines.push_back(line);
        return lines;
    }
    std::string standIn(const tarn::test::ToolEnvironment& environment, const std::string& executable) {
        std::filesystem::create_directories(path("records"));
        return environment.recorder(environment.bin() / executable, path("records/" + executable));
    }
};

TEST_F(ExternalEditorCommandsTest, LineArgumentsKeepThePathWhole) {
    const QString file = QStringLiteral("/r/my src/a.c");
    // An empty optional means that the editor cannot be told a line, as with Unity. The forms
    // differ in detail: some join path and line with a colon, some append a column 0, some pass
    // the line separately, and one puts "-l 12" into a single argument.
    const struct {
        Editor editor;
        std::optional<QStringList> arguments;
    } cases[] = {
        {Editor::vscode, QStringList{"--goto", "/r/my src/a.c:12:0"}},
        {Editor::cursor, QStringList{"--goto", "/r/my src/a.c:12:0"}},
        {Editor::sublime4, QStringList{"/r/my src/a.c:12"}},
        {Editor::zed, QStringList{"/r/my src/a.c:12"}},
        {Editor::bbedit, QStringList{"+12", "/r/my src/a.c"}},
        {Editor::nova, QStringList{"open", "/r/my src/a.c", "-l", "12"}},
        {Editor::coteditor, QStringList{"-l 12", "/r/my src/a.c"}},
        {Editor::qtCreator, QStringList{"-client", "/r/my src/a.c:12"}},
        {Editor::kate, QStringList{"-l", "12", "/r/my src/a.c"}},
        {Editor::gedit, QStringList{"+12", "/r/my src/a.c"}},
        {Editor::unity, std::nullopt},
    };
    for (const auto& entry : cases)
        EXPECT_EQ(Editors::lineArguments(entry.editor, file, 12), entry.arguments)
            << Editors::displayName(entry.editor).toStdString();
    // The codes are the stored values; the keys stay the applications' identifiers.
    EXPECT_EQ(int(Editor::zedPreview), 15);
    EXPECT_EQ(Editors::bundleIdentifier(Editor::vscode), "com.microsoft.VSCode");
    EXPECT_EQ(Editors::all().size(), 18u);
}

TEST_F(ExternalEditorCommandsTest, RevealLineStartsTheInstalledEditorsAtTheLine) {
    tarn::test::ToolEnvironment environment(root());
    // No editor has been installed yet, so there is nothing to offer even though a line is given.
    EXPECT_TRUE(OpenFileInExternalEditor::menuItems("/r/a.c", 3).empty());
    standIn(environment, "zed");
    standIn(environment, "code");
    standIn(environment, "unity-editor");
    const QString file = qpath("repo dir/src/main file.c");

    const auto items = OpenFileInExternalEditor::menuItems(file, 7);
    // Three programs are installed but two items appear, since Unity has no arguments for a line.
    // The order is the menu's own: "zed" was installed before "code" and still comes second.
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].title, "Reveal Line in Visual Studio Code");
    EXPECT_EQ(items[1].title, "Reveal Line in Zed");
    // Without a line there is nothing to reveal, so the installed editors are not offered.
    EXPECT_TRUE(OpenFileInExternalEditor::menuItems(file, std::nullopt).empty());

    QMenu menu;
    OpenFileInExternalEditor::addMenuItems(menu, file, 7);
    ASSERT_EQ(menu.actions().size(), 2);
    menu.actions().at(0)->trigger();
    // The editor starts in this process's own current folder, not in the repository, and the full
    // path with its spaces arrives as one argument followed by ":7:0".
    EXPECT_EQ(recorded("code"), (std::vector<std::string>{QDir::currentPath().toStdString(), "--goto",
                                                          file.toStdString() + ":7:0"}));
    menu.actions().at(1)->trigger();
    EXPECT_EQ(recorded("zed"),
              (std::vector<std::string>{QDir::currentPath().toStdString(), file.toStdString() + ":7"}));

    // An editor removed after the menu was built starts nothing.
    std::filesystem::remove(environment.bin() / "zed");
    EXPECT_FALSE(OpenFileInExternalEditor::execute(Editor::zed, {"x"}));
}

TEST_F(ExternalEditorCommandsTest, FoldersOpenInEditorsAndUnityProjects) {
    tarn::test::ToolEnvironment environment(root());
    const std::string repository = init_repository();
    // A folder counts as a Unity project when it holds "ProjectSettings". One project lies
    // directly in the repository and another a level deeper, under tools.
    for (const char* folder : {"repo/game/ProjectSettings", "repo/tools/demo/ProjectSettings", "repo/src"})
        std::filesystem::create_directories(path(folder));
    standIn(environment, "subl");
    // Without Unity no Unity item, whatever the folders hold.
    ASSERT_EQ(OpenRepositoryInExternalEditor::menuItems(qpath("repo")).size(), 1u);
    standIn(environment, "unity-editor");
    standIn(environment, "code");

    const auto items = OpenRepositoryInExternalEditor::menuItems(qpath("repo"));
    std::vector<QString> titles;
    for (const auto& item : items)
        titles.push_back(item.title);
    // Only "game" gets a Unity item; the deeper tools/demo is not listed. The project comes before
    // the editors that open the whole repository.
    EXPECT_EQ(titles, (std::vector<QString>{"Open game in Unity", "Open in Sublime Text 4",
                                            "Open in Visual Studio Code"}));
    // A folder that is itself a project is returned as its own single result.
    EXPECT_EQ(OpenRepositoryInExternalEditor::unityProjects(qpath("repo/game")),
              QStringList{qpath("repo/game")});
    // Two selected paths give no items at all. The single folder "src" gives the two editors but
    // no Unity item, as it holds no project.
    EXPECT_TRUE(OpenRepositoryInExternalEditor::menuItems(qpath("repo"), {"src", "game"}).empty());
    EXPECT_EQ(OpenRepositoryInExternalEditor::menuItems(qpath("repo"), {"src"}).size(), 2u);

    QMenu menu;
    OpenRepositoryInExternalEditor::addMenuItems(menu, items);
    for (QAction* action : menu.actions())
        action->trigger();
    const std::string cwd = QDir::currentPath().toStdString();
    EXPECT_EQ(recorded("unity-editor"), (std::vector<std::string>{cwd, "-projectPath", path("repo/game")}));
    EXPECT_EQ(recorded("subl"), (std::vector<std::string>{cwd, path("repo")}));
    EXPECT_EQ(recorded("code"), (std::vector<std::string>{cwd, "--new-window", path("repo")}));
}

TEST_F(ExternalEditorCommandsTest, TerminalsOpenInTheFolder) {
    std::filesystem::create_directories(path("work tree"));
    const std::string folder = path("work tree");
    const struct {
        qint64 client;
        std::vector<std::string> installed;
        std::string started;
        std::vector<std::string> arguments;
    } cases[] = {
        {0, {"gnome-terminal", "kitty"}, "gnome-terminal", {"--working-directory=" + folder}},
        {0, {"konsole"}, "konsole", {"--workdir", folder}},
        {3, {"gnome-terminal", "kitty"}, "kitty", {"--directory", folder}},
        {5, {"ghostty"}, "ghostty", {"--working-directory=" + folder}},
        // A choice that is not installed falls back to the desktop's terminal, and that to the alternative.
        {4, {"konsole"}, "konsole", {"--workdir", folder}},
        {1, {"x-terminal-emulator"}, "x-terminal-emulator", {}},
        {99, {"x-terminal-emulator", "warp-terminal"}, "x-terminal-emulator", {}},
        {4, {"x-terminal-emulator", "warp-terminal"}, "warp-terminal", {}},
    };
    int run = 0;
    for (const auto& entry : cases) {
        // Each row gets a folder of its own, env0, env1 and so on, so programs installed for
        // earlier rows are not found.
        tarn::test::ToolEnvironment environment(path("env" + std::to_string(run++)));
        // Names such as "konsole" occur in several rows. An old record left in place would satisfy
        // `recorded` before the new program had run.
        std::filesystem::remove_all(path("records"));
        for (const std::string& name : entry.installed)
            standIn(environment, name);
        byKey(defaults()).set(QStringLiteral("terminalClient"), QVariant::fromValue(entry.client));
        ASSERT_TRUE(OpenRepositoryInTerminal::open(QString::fromStdString(folder), defaults()));
        // The terminal is started with the folder as its working folder, whatever its arguments
        // are. That is how x-terminal-emulator, which gets no arguments, still opens in the right
        // place.
        std::vector<std::string> expected{folder};
        expected.insert(expected.end(), entry.arguments.begin(), entry.arguments.end());
        EXPECT_EQ(recorded(entry.started), expected) << entry.client << " " << entry.started;
        // The lookup alone must name the same program that `open` has just started.
        EXPECT_EQ(TerminalClients::terminalApplication(defaults()),
                  QString::fromStdString((environment.bin() / entry.started).string()));
    }
    EXPECT_EQ(TerminalClients::bundleIdentifier(4), "dev.warp.Warp-Stable");
    EXPECT_TRUE(TerminalClients::bundleIdentifier(3).endsWith(".kitty"));
    EXPECT_TRUE(TerminalClients::bundleIdentifier(5).endsWith(".ghostty"));
}

} // namespace
