// Blame's choice of the reference its window follows, walked by the library over branches made by git,
// and the reset of files to a commit's state or the state before it.

#include <QCoreApplication>
#include <QMenu>

#include <gtest/gtest.h>

#include "Commands/FileRevisionCommands.h"
#include "Controllers/Commit/LocalChangesMenus.h"
#include "Controllers/Shared/TabCommands.h"
#include "Controllers/SheetFramework/AlertSheetController.h"
#include "Git/GitEnvironment.h"
#include "Git/RepositoryConfigTrust.h"
#include "HeldGit.h"
#include "LoadedRepositorySupport.h"
#include "Models/RepositoryData.h"
#include "Platform/UserDefaults.h"
#include "SheetTestSupport.h"

namespace {

class FileRevisionCommandsTest : public tarn::test::LoadedRepositoryTest {
protected:
    void SetUp() override {
        LoadedRepositoryTest::SetUp();
        repo_ = init_repository("repo");
        commit_file(repo_, "a.txt", "one\n", "One");
        commit_file(repo_, "a.txt", "two\n", "Two");
        tab_ = window_.addTab(QStringLiteral("repo"));
    }
    Sha sha(const std::string& name) {
        return *Sha::fromHexString(QString::fromStdString(git(repo_, {"rev-parse", name})).trimmed());
    }
    QString targetOf(const std::string& name) {
        const auto target = Blame::targetReference(*controller_, sha(name));
        EXPECT_TRUE(target.has_value());
        return target && *target ? (*target)->fullReference() : QString();
    }
    static std::shared_ptr<const ChangedFile> file(const char* path) {
        return std::make_shared<const ChangedFile>(std::nullopt, QString::fromLatin1(path),
                                                   ChangedFile::Status::none, ChangedFile::Status::modified,
                                                   false);
    }

    std::string repo_;
    tarn::test::TestWindow window_;
    std::unique_ptr<tarn::test::PlainTab> tab_;
};

} // namespace

// The checked-out branch wins among the references at the tip; a commit that only another branch holds
// follows that branch; a tip held by a tag and a remote branch alone gives the first of them in the list.
TEST_F(FileRevisionCommandsTest, BlameFollowsTheReferenceWhoseHistoryHoldsTheCommit) {
    git(repo_, {"branch", "also"});
    git(repo_, {"checkout", "-q", "-b", "side", "main~1"});
    commit_file(repo_, "s.txt", "s\n", "Side");
    git(repo_, {"checkout", "-q", "main"});
    open(repo_);
    EXPECT_EQ(targetOf("main"), QStringLiteral("refs/heads/main"));
    EXPECT_EQ(targetOf("side"), QStringLiteral("refs/heads/side"));

    // Only a tag and a remote branch point at the side commit now.
    git(repo_, {"tag", "t1", "side"});
    git(repo_, {"update-ref", "refs/remotes/origin/side", "side"});
    git(repo_, {"branch", "-q", "-D", "side"});
    reload();
    const auto target = Blame::targetReference(*controller_, sha("t1"));
    ASSERT_TRUE(target && *target);
    QString first;
    for (const auto& reference : controller_->repositoryData()->references()->items())
        if (reference->oidHandle() == (*target)->oidHandle() && first.isEmpty())
            first = reference->fullReference();
    EXPECT_EQ((*target)->fullReference(), first);
    EXPECT_TRUE(first == QStringLiteral("refs/tags/t1") ||
                first == QStringLiteral("refs/remotes/origin/side"));
}

// Without the window's opener, and on a branch with no commit, nothing opens; the working tree's file
// opens with neither commit nor reference; the local changes view's Blame item, once in the tab's table,
// opens the working tree's file through the opener.
TEST_F(FileRevisionCommandsTest, BlameOpensTheWindowOnlyWhereThereIsSomethingToBlame) {
    open(repo_);
    EXPECT_FALSE(Blame::shared().execute(*controller_, file("a.txt"), std::nullopt));
    LocalChangesHooks& localChanges = controller_->commands().localChanges;
    EXPECT_FALSE(localChanges.blame);
    Blame::installLocalChangesItem(localChanges);
    ASSERT_TRUE(localChanges.blame);
    std::vector<Blame::Request> requests;
    // No opener yet: the item opens nothing.
    localChanges.blame(*controller_, QStringLiteral("a.txt"));
    EXPECT_TRUE(requests.empty());
    controller_->commands().handOffs.openBlameWindow = [&](TabContext&, const Blame::Request& request) {
        requests.push_back(request);
    };

    const auto working = Blame::shared().execute(*controller_, file("a.txt"), std::nullopt);
    ASSERT_TRUE(working);
    EXPECT_FALSE(working->sha);
    EXPECT_FALSE(working->targetReference);
    const auto atCommit = Blame::shared().execute(*controller_, file("a.txt"), sha("HEAD~1"));
    ASSERT_TRUE(atCommit && atCommit->targetReference);
    EXPECT_EQ(atCommit->targetReference->fullReference(), QStringLiteral("refs/heads/main"));
    localChanges.blame(*controller_, QStringLiteral("a.txt"));
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests.back().file->path(), QStringLiteral("a.txt"));

    open(init_repository("empty"));
    EXPECT_FALSE(Blame::shared().canExecute(*controller_));
    EXPECT_FALSE(Blame::shared().execute(*controller_, file("a.txt"), std::nullopt));
    EXPECT_EQ(requests.size(), 3u);
}

TEST_F(FileRevisionCommandsTest, ResetQuestionsFollowTheTargetAndTheCount) {
    const Sha id = *Sha::fromHexString(u"0123456789abcdef0123456789abcdef01234567");
    EXPECT_EQ(ResetFileToStateAtRevision::targetText(id, false),
              QStringLiteral("0123456789abcdef0123456789abcdef01234567"));
    EXPECT_EQ(ResetFileToStateAtRevision::targetText(id, true),
              QStringLiteral("0123456789abcdef0123456789abcdef01234567~"));
    const struct {
        bool before;
        size_t count;
        const char* message;
        const char* button;
    } cases[] = {
        {true, 1, "Do you want to reset the file to the state it was before the commit?", "Reset File"},
        {false, 1, "Do you want to reset the file to the state it is at the commit?", "Reset File"},
        {false, 3, "Do you want to reset 3 files to the state they are at the commit?", "Reset Files"},
        {true, 2, "Do you want to reset 2 files to the state they were before the commit?", "Reset Files"},
    };
    for (const auto& item : cases) {
        EXPECT_EQ(ResetFileToStateAtRevision::messageText(
                      ResetFileToStateAtRevision::targetText(id, item.before), item.count),
                  QString::fromLatin1(item.message));
        EXPECT_EQ(ResetFileToStateAtRevision::buttons(item.count),
                  (QStringList{QString::fromLatin1(item.button), QStringLiteral("Cancel")}));
    }
    EXPECT_EQ(ResetFileToStateAtRevision::informativeText(),
              QStringLiteral("The current changes will be discarded."));
}

// Cancel keeps the file; the first button puts it back at the commit, or before it; the submenu offers
// both; a target git would read as an option is refused and shown, and the repository is read again.
TEST_F(FileRevisionCommandsTest, ResetPutsTheFileBackAtTheCommitOrBeforeIt) {
    write_file("repo/a.txt", "local\n");
    open(repo_);
    const QString head = ResetFileToStateAtRevision::targetText(sha("HEAD"), false);
    const QString before = ResetFileToStateAtRevision::targetText(sha("HEAD"), true);
    const struct {
        QString target;
        int button;
        const char* content;
    } steps[] = {{head, 1, "local\n"}, {before, 0, "one\n"}, {head, 0, "two\n"}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.content);
        const auto alert = ResetFileToStateAtRevision::shared().execute(*controller_, {file("a.txt")},
                                                                        step.target, tab_.get());
        ASSERT_TRUE(alert);
        alert->window();
        // Return means Cancel: the question is about throwing the current changes away.
        EXPECT_EQ(alert->kind(), AlertSheetController::Kind::destructive);
        EXPECT_TRUE(alert->button(1)->isDefault());
        alert->chooseButton(step.button);
        waitForIdle();
        EXPECT_EQ(read_file("repo/a.txt"), step.content);
    }
    EXPECT_TRUE(controller_->errors.empty());

    // A refused target: the error once the job has ended, and everything is read again after it.
    const size_t refreshes = controller_->refreshes.size();
    EXPECT_TRUE(
        ResetFileToStateAtRevision::shared().reset(*controller_, {file("a.txt")}, QStringLiteral("-x")));
    ASSERT_TRUE(tarn::test::waitUntil([&] { return controller_->errors.size() == 1u; }));
    ASSERT_GT(controller_->refreshes.size(), refreshes);
    EXPECT_EQ(controller_->refreshes[refreshes].subdomains, Subdomain::all);
    waitForIdle();

    QMenu menu;
    QAction* item =
        ResetFileToStateAtRevision::shared().addMenuItem(menu, *controller_, sha("HEAD"), file("a.txt"));
    ASSERT_TRUE(item && item->menu());
    EXPECT_EQ(item->text(), QStringLiteral("Reset File To"));
    QStringList titles;
    for (const QAction* action : item->menu()->actions())
        titles.push_back(action->text());
    EXPECT_EQ(titles, (QStringList{QStringLiteral("State At Commit\u2026"),
                                   QStringLiteral("State Before Commit\u2026")}));
}

// git puts the file back in a job of the tab: the answer returns at once, the window takes its events
// while git runs (held here by a smudge filter of the trusted repository), and the file is back once the
// job has ended, the repository read again.
TEST_F(FileRevisionCommandsTest, TheResetRunsInAJobWhileTheWindowGoesOn) {
    write_file("repo/a.txt", "local\n");
    open(repo_);
    const tarn::test::HeldSmudge held(repo_, "a.txt", root());
    RepositoryConfigTrust::setAnswer(UserDefaults::standard(), *controller_->gitModule(),
                                     RepositoryConfigTrust::Answer::trusted);
    const size_t refreshes = controller_->refreshes.size();
    const auto alert = ResetFileToStateAtRevision::shared().execute(
        *controller_, {file("a.txt")}, ResetFileToStateAtRevision::targetText(sha("HEAD"), true), tab_.get());
    ASSERT_TRUE(alert);
    alert->window();
    alert->chooseButton(0);

    ASSERT_TRUE(tarn::test::waitUntil([&] { return held.started(); }));
    EXPECT_FALSE(held.gaveUp());
    EXPECT_TRUE(controller_->jobQueue()->runningJob(QStringLiteral("Reset File")));
    EXPECT_EQ(controller_->refreshes.size(), refreshes);
    held.release();
    waitForIdle();
    ASSERT_TRUE(tarn::test::waitUntil([&] { return controller_->refreshes.size() > refreshes; }));
    EXPECT_EQ(read_file("repo/a.txt"), "one\n");
    EXPECT_EQ(controller_->refreshes[refreshes].subdomains, Subdomain::all);
    EXPECT_TRUE(controller_->errors.empty());
}
