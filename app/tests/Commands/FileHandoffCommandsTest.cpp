/*
 * Checks how file paths reach the clipboard, which folder and name are proposed for saving, and
 * how changes are written out as a patch. The save panel is a replaceable function shared by the
 * whole program, so the fixture swaps in one that records each request and returns a prepared
 * answer. The patch test runs a real job in a repository tab and then lets git judge the file it
 * wrote.
 */
#include <filesystem>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QLocale>

#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "Commands/FileHandoffCommands.h"
#include "Jobs/JobQueue.h"
#include "Platform/UserDefaultsByKey.h"
#include "RepositoryTabFixture.h"
#include "UI/FileContent/BinaryContentActions.h"

namespace {

using Status = ChangedFile::Status;

class FileHandoffCommandsTest : public tarn::test::RepositoryTabFixture {
protected:
    void SetUp() override {
        RepositoryTabFixture::SetUp();
        savedPanel_ = BinaryContentActions::savePanel();
        // The function set here refers to this fixture, so TearDown has to put the previous one
        // back before the fixture is gone. A test must set `answer` before it starts a command
        // that asks for a file.
        BinaryContentActions::savePanel() = [this](QWidget*, const QString& directory, const QString& name) {
            panels.emplace_back(directory, name);
            return answer;
        };
    }
    void TearDown() override {
        BinaryContentActions::savePanel() = savedPanel_;
        RepositoryTabFixture::TearDown();
    }
    // A null job counts as failure at once; otherwise the wait lasts until the tab's queue has no
    // running job.
    bool finished(const std::shared_ptr<Job>& job, RepositoryController& tab) {
        return job && tarn::test::waitUntil([&] { return !tab.jobQueue()->hasRunningJobs(); });
    }
    std::vector<std::pair<QString, QString>> panels;
    std::optional<QString> answer;

private:
    BinaryContentActions::SavePanel savedPanel_;
};

TEST_F(FileHandoffCommandsTest, PathsAndProposedNames) {
    const std::string repository = init_repository("demo");
    std::filesystem::create_directories(path("demo/src/deep"));
    const GitModule gitModule(QString::fromStdString(repository),
                              QString::fromStdString(repository + "/.git"));
    FileHandoffCommands::copyPath("src/main.c");
    EXPECT_EQ(QApplication::clipboard()->text(), "src/main.c");
    FileHandoffCommands::copyFullPath(gitModule, "src/main.c");
    EXPECT_EQ(QApplication::clipboard()->text(), qpath("demo/src/main.c"));
    // The trailing slash of a folder is dropped from the copied path.
    FileHandoffCommands::copyFullPath(gitModule, "src/deep/");
    EXPECT_EQ(QApplication::clipboard()->text(), qpath("demo/src/deep"));

    // The panel opens where the file would be, climbing out of folders that are gone and past a file
    // that stands where a folder was.
    write_file("demo/src/was-a-folder", "now a file\n");
    EXPECT_EQ(FileHandoffCommands::saveDirectory(gitModule, "src/deep/a.c", {}), qpath("demo/src/deep"));
    EXPECT_EQ(FileHandoffCommands::saveDirectory(gitModule, "src/gone/away/a.c", {}), qpath("demo/src"));
    EXPECT_EQ(FileHandoffCommands::saveDirectory(gitModule, "src/was-a-folder/a.c", {"/elsewhere"}),
              qpath("demo/src"));
    // Nothing has been saved yet, so the home folder is proposed.
    EXPECT_EQ(FileHandoffCommands::patchDirectory(defaults()), QDir::homePath());

    const QLocale saved;
    const QDateTime when(QDate(2026, 3, 1), QTime(14, 15, 0));
    QLocale::setDefault(QLocale::c());
    // The time follows the default locale, and characters unfit for a name become dashes: 14:15:00
    // gives "14-15-00", while 2:15:00 PM gives "2-15-00-PM".
    EXPECT_EQ(FileHandoffCommands::proposedPatchName(gitModule, when), "demo-14-15-00.patch");
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(FileHandoffCommands::proposedPatchName(gitModule, when), "demo-2-15-00-PM.patch");
    QLocale::setDefault(saved);
}

TEST_F(FileHandoffCommandsTest, APatchRemembersItsFolder) {
    const std::string repository = init_repository("repo");
    commit_file(repository, "a.txt", "one\n", "one");
    // The clone is taken before the edit below and keeps the committed text, so the patch can be
    // tried on it later.
    git(repository, {"clone", "--quiet", repository, path("clean")});
    write_file("repo/a.txt", "one\ntwo\n");
    RepositoryController& tab = controller(open(repository));
    const auto changed =
        std::make_shared<const ChangedFile>(std::nullopt, "a.txt", Status::none, Status::modified, false);
    std::filesystem::create_directories(path("patches"));
    answer = qpath("patches/mine.patch");
    // The same file is passed twice on purpose; the count at the end expects a single diff for it.
    auto job = FileHandoffCommands::saveAsPatch(tab, {changed, changed}, false, defaults());
    ASSERT_TRUE(finished(job, tab));
    // The folder may be stored after the queue has emptied, so it gets a wait of its own.
    EXPECT_TRUE(tarn::test::waitUntil(
        [&] { return byKey(defaults()).stringForKey("recentPatchDirectory").has_value(); }));
    EXPECT_EQ(byKey(defaults()).stringForKey("recentPatchDirectory"), qpath("patches"));
    EXPECT_EQ(FileHandoffCommands::patchDirectory(defaults()), qpath("patches"));
    EXPECT_EQ(git_result("clean", {"apply", "--check", path("patches/mine.patch")}).exit_code, 0);
    EXPECT_EQ(QString::fromStdString(read_file("patches/mine.patch")).count("diff --git"), 1);
}

} // namespace
