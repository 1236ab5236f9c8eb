#include <filesystem>

#include <QCoreApplication>
#include <QDir>

#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "MergeConflictFixture.h"
#include "Platform/PrivateTemporaryDirectory.h"
#include "Services/ExternalMergeSession.h"
#include "ToolEnvironment.h"

namespace {

class ExternalMergeSessionTest : public tarn::test::MergeConflictFixture {
protected:
    // A stand-in tool: it records its arguments one a line, and for each argument that names a file the
    // file's content as it is when the tool starts; then it waits until the test lets it end.
    std::string standIn(const tarn::test::ToolEnvironment& environment, const std::string& name) {
        // Prefix of all the files of one tool: "one" gives one.args, one.files, one.started and
        // one.release.
        const std::string record = path(name);
        // The started file is touched after both loops, so once it exists the two records are
        // complete. The last loop has no limit of its own: the script ends only after the test
        // writes the release file.
        return environment.script(
            path(name + "-tool"),
            "for a in \"$@\"; do printf '%s\\n' \"$a\" >> '" + record +
                ".args'; done\n"
                "for a in \"$@\"; do if [ -f \"$a\" ]; then printf '== %s\\n' \"$a\" >> '" +
                record + ".files'; cat \"$a\" >> '" + record +
                ".files'; fi; done\n"
                "touch '" +
                record +
                ".started'\n"
                "while [ ! -e '" +
                record + ".release' ]; do sleep 0.05; done\n");
    }

    // The newline at the end of a record adds no empty entry, so the size is the number of
    // arguments as long as none contains a newline.
    std::vector<std::string> lines(const std::string& relative) {
        std::vector<std::string> found;
        std::istringstream stream(read_file(relative));
        for (std::string line; std::getline(stream, line);)
            found.push_back(line);
        return found;
    }

    static bool waitFor(const std::function<bool()>& condition) {
        return tarn::test::eventually([&] {
            QCoreApplication::processEvents();
            return condition();
        });
    }
};

TEST_F(ExternalMergeSessionTest, TheToolGetsEveryVersionAsAFileOfItsOwn) {
    tarn::test::ToolEnvironment environment(root());
    const std::string first = makeConflict("first", {"src/view.c", "base\n", "ours\n", "theirs\n"});
    // The same relative path as in the first repository, so only separate folders keep the two
    // sets of versions apart.
    const std::string second = makeConflict("second", {"src/view.c", "base 2\n", "ours 2\n", "theirs 2\n"});
    // Four placeholders in an order of the test's choosing and one plain argument, which must
    // arrive unchanged.
    const MergeTool firstTool = MergeTool::custom(QString::fromStdString(standIn(environment, "one")),
                                                  {"$LOCAL", "$REMOTE", "$BASE", "$MERGED", "--flag"});
    const MergeTool secondTool =
        MergeTool::custom(QString::fromStdString(standIn(environment, "two")), {"$BASE"});

    bool firstEnded = false;
    bool secondEnded = false;
    ASSERT_TRUE(
        ExternalMergeSession::open(firstTool, *moduleOf("first"), "src/view.c", [&] { firstEnded = true; }));
    ASSERT_TRUE(ExternalMergeSession::open(secondTool, *moduleOf("second"), "src/view.c",
                                           [&] { secondEnded = true; }));
    // Both tools have to be running at once, or the later checks could not show that ending one
    // leaves the other's files alone.
    ASSERT_TRUE(waitFor([&] {
        return std::filesystem::exists(path("one.started")) && std::filesystem::exists(path("two.started"));
    }));

    const std::vector<std::string> arguments = lines("one.args");
    ASSERT_EQ(arguments.size(), 5u);
    // The folder's name is not known beforehand, so it is taken from the first argument and the
    // others are checked against it.
    const std::filesystem::path folder = std::filesystem::path(arguments[0]).parent_path();
    // The version goes before the extension, view.c becoming view.~LOCAL.c, so the file keeps its
    // type.
    EXPECT_EQ(arguments[0], (folder / "view.~LOCAL.c").string());
    EXPECT_EQ(arguments[1], (folder / "view.~REMOTE.c").string());
    EXPECT_EQ(arguments[2], (folder / "view.~BASE.c").string());
    // The merged file is no copy but the one in the working tree, which the tool is to write.
    EXPECT_EQ(arguments[3], first + "/src/view.c");
    EXPECT_EQ(arguments[4], "--flag");
    EXPECT_EQ(read_file("one.files"), "== " + arguments[0] + "\nours\n== " + arguments[1] +
                                          "\ntheirs\n== " + arguments[2] + "\nbase\n== " + arguments[3] +
                                          "\n" + read_file("first/src/view.c"));
    // A private folder for this run alone: the other repository's versions lie elsewhere.
    EXPECT_EQ(folder.parent_path().string(), privateTemporaryDirectory()->toStdString());
    EXPECT_TRUE(isPrivateDirectory(QString::fromStdString(folder.string())));
    const std::vector<std::string> other = lines("two.args");
    ASSERT_EQ(other.size(), 1u);
    EXPECT_NE(std::filesystem::path(other[0]).parent_path(), folder);
    EXPECT_EQ(read_file("two.files"), "== " + other[0] + "\nbase 2\n");

    // The versions stay while the tool runs and go when it exits.
    EXPECT_FALSE(firstEnded);
    EXPECT_TRUE(std::filesystem::exists(folder));
    write_file("one.release", "");
    ASSERT_TRUE(waitFor([&] { return firstEnded; }));
    EXPECT_FALSE(std::filesystem::exists(folder));
    // The end of the first session removes its own folder and nothing of the second, which is
    // still running.
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(other[0])));
    write_file("two.release", "");
    ASSERT_TRUE(waitFor([&] { return secondEnded; }));
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(other[0]).parent_path()));
    // The tool decides the file; the conflict is still git's until the user stages it.
    EXPECT_NE(git(first, {"ls-files", "-u"}), "");
}

TEST_F(ExternalMergeSessionTest, AKnownToolWithoutBaseAndNoToolAtAll) {
    tarn::test::ToolEnvironment environment(root());
    // With no base, both sides added the file, and there is no third version to hand over.
    const std::string repository = makeConflict("repo", {"both.txt", std::nullopt, "ours\n", "theirs\n"});
    const QDir privateFolder(*privateTemporaryDirectory());
    // Compared again after the failed and the successful session, so a folder left by either one
    // shows up.
    const QStringList before = privateFolder.entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

    // The script for meld is written only further down, so at this point there is no tool to
    // start.
    const GitResult<> none =
        ExternalMergeSession::open(MergeTool(MergeTool::Kind::meld), *moduleOf(), "both.txt");
    ASSERT_FALSE(none);
    EXPECT_EQ(none.error().description(), "No merge tool is installed.");
    EXPECT_EQ(privateFolder.entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
    // Git lists only unmerged entries here, so any output means that the conflict stands.
    EXPECT_NE(git(repository, {"ls-files", "-u"}), "");

    // Writes under another name and then renames, so meld.args never exists half written.
    environment.script(environment.bin() / "meld", "printf '%s\\n' \"$@\" > '" + path("meld.args") +
                                                       ".part'; mv '" + path("meld.args") + ".part' '" +
                                                       path("meld.args") + "'\n");
    bool ended = false;
    ASSERT_TRUE(ExternalMergeSession::open(MergeTool(MergeTool::Kind::meld), *moduleOf(), "both.txt",
                                           [&] { ended = true; }));
    // This script ends by itself, so its record is read once the session has reported the end.
    ASSERT_TRUE(waitFor([&] { return ended; }));
    const std::vector<std::string> arguments = lines("meld.args");
    ASSERT_EQ(arguments.size(), 5u);
    // Without a base the conflicted file stands in the middle.
    EXPECT_TRUE(arguments[0].ends_with("/both.~LOCAL.txt"));
    EXPECT_EQ(arguments[1], repository + "/both.txt");
    EXPECT_TRUE(arguments[2].ends_with("/both.~REMOTE.txt"));
    EXPECT_EQ(arguments[3], "--output");
    // The working file is passed twice, as the middle pane and as the place for the result.
    EXPECT_EQ(arguments[4], repository + "/both.txt");
    EXPECT_EQ(privateFolder.entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
}

} // namespace
