// Running a custom command's action as a job of the tab, with real child processes: how the run ended
// decides the sheet, every end asks for a refresh, and canceling ends the child.

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "Commands/CustomCommandActionRunner.h"
#include "Controllers/CustomCommands/CustomCommandResultController.h"
#include "Controllers/SheetFramework/SheetPresenter.h"
#include "FakeRepositoryController.h"
#include "GitRunSupport.h"
#include "Jobs/Job.h"
#include "Jobs/JobQueue.h"
#include "SheetTestSupport.h"

namespace {

using Action = CustomCommandAction;

// Each test gets a repository "project" with one commit, a fake controller whose host is a tab in
// a test window, and a queue of its own. The controller records the refreshes asked of it, and the
// error provider records the error sheets, so a test can read both after a run.
class CustomCommandActionRunnerTest : public tarn::test::GitRunTest {
protected:
    void SetUp() override {
        GitRunTest::SetUp();
        init_repository("project");
        commit_file("project", "a.txt", "a\n", "first");
        controller = std::make_unique<tarn::test::FakeRepositoryController>(qpath("project"));
        tab = window.addTab(QStringLiteral("project"));
        controller->host = tab.get();
        environment = std::make_shared<const CustomCommandEnvironment>(
            controller->settings.gitModule,
            std::vector<CustomCommandEnvironment::Parameter>{CustomCommandEnvironment::DummyParameter{}},
            QStringLiteral("/usr/bin/git"));
    }
    // The controller is passed as a function, not as a pointer, and the name is a template that is
    // filled in from the environment: "Run ${repo:name}" becomes "Run project". The result is null
    // for an action that starts no job, as with a URL.
    std::shared_ptr<Job> run(const Action& action, const QString& name = QStringLiteral("Run ${repo:name}")) {
        return CustomCommandActionRunner::execute([this] { return controller.get(); }, queue, action,
                                                  environment, name,
                                                  [this](const QUrl& url) { opened.push_back(url); });
    }
    // Any recorded refresh satisfies this wait, so a test that runs several actions must clear
    // `refreshes` before each one. Otherwise the entry of an earlier run would end the wait at
    // once.
    bool refreshed() {
        return tarn::test::waitUntil([&] { return !controller->refreshes.empty(); });
    }

    tarn::test::InstalledErrorProvider errors;
    tarn::test::TestWindow window;
    // The controller keeps a plain pointer to this tab as its host. Members are destroyed in
    // reverse order, so the tab must stay declared before the controller to outlive it.
    std::unique_ptr<tarn::test::PlainTab> tab;
    std::unique_ptr<tarn::test::FakeRepositoryController> controller;
    std::shared_ptr<const CustomCommandEnvironment> environment;
    std::shared_ptr<JobQueue> queue = JobQueue::create();
    QList<QUrl> opened;
};

TEST_F(CustomCommandActionRunnerTest, TheEndOfARunDecidesTheSheet) {
    struct Case {
        Action action;
        bool errorSheet;
        bool outputSheet;
    };
    // The two flags of a shell action are whether to show its output and whether to wait for its
    // end. An exit code of 3 gives the error sheet although output was asked for, a run that
    // succeeds gives the output sheet only when the first flag is set, and a program that cannot
    // be started gives an error sheet.
    const Case cases[] = {
        {Action::Sh{"/bin/sh", "echo one; echo two; exit 3", true, true}, true, false},
        {Action::Sh{"/bin/sh", "echo out; echo err >&2", true, true}, false, true},
        {Action::Sh{"/bin/sh", "echo quiet", false, true}, false, false},
        {Action::Process{"/no/such/program", "", true, true}, true, false},
    };
    for (const Case& test : cases) {
        // Both records are emptied for each row, since the checks below count the error sheets and
        // read the first refresh.
        controller->refreshes.clear();
        errors.provider->sheets.clear();
        ASSERT_NE(run(test.action), nullptr);
        ASSERT_TRUE(refreshed());
        EXPECT_EQ(controller->refreshes.front().subdomains, Subdomain::all);
        ASSERT_EQ(errors.provider->sheets.size(), test.errorSheet ? 1U : 0U);
        auto* output = dynamic_cast<CustomCommandResultController*>(tab->sheetPresenter().currentSheet());
        EXPECT_EQ(output != nullptr, test.outputSheet);
        if (output) {
            EXPECT_EQ(output->messageText(), QStringLiteral("Run project"));
            EXPECT_EQ(output->informativeText(), QStringLiteral("Run project completed"));
            // The second row is the only one that reaches this block, so the check can name its
            // text, "out".
            EXPECT_TRUE(output->response()->stdOut.contains("out\n"));
            output->chooseButton(0);
            // The next row looks at the current sheet again, so this one has to be gone first.
            ASSERT_TRUE(
                tarn::test::waitUntil([&] { return tab->sheetPresenter().currentSheet() == nullptr; }));
        }
        // The row with the missing program is left out because it is not a shell action. For the
        // script that exits with 3, the error has to carry both lines written before the exit.
        if (test.errorSheet && test.action.as<Action::Sh>()) {
            const ResultError& error = errors.provider->sheets.front()->error;
            EXPECT_EQ(error.kind(), ResultError::Kind::gitCallbackUnknownError);
            EXPECT_TRUE(error.fullOutput().contains("one\n") && error.fullOutput().contains("two\n"));
        }
        // Whatever is still presented is canceled here, so that a sheet found in the next row can
        // only come from that row's run.
        while (tab->sheetPresenter().currentSheet()) {
            tab->sheetPresenter().currentSheet()->cancel();
            tarn::test::waitUntil([&] { return tab->sheetPresenter().currentSheet() == nullptr; });
        }
    }
}

// The refresh after a run reads first what the tab shows: the repository data under the commit list, the
// status under the local changes.
TEST_F(CustomCommandActionRunnerTest, TheRefreshAfterARunFollowsWhatTheTabShows) {
    for (const bool localChanges : {false, true}) {
        controller->showingLocalChanges = localChanges;
        controller->refreshes.clear();
        ASSERT_NE(run(Action::Sh{"/bin/sh", "true", false, true}), nullptr);
        ASSERT_TRUE(refreshed());
        // The two values are opposites: with local changes showing, `dataFirst` is false, and with
        // the commit list it is true. The streamed value names the failing case.
        EXPECT_EQ(controller->refreshes.front().dataFirst, !localChanges) << localChanges;
    }
}

TEST_F(CustomCommandActionRunnerTest, CancelingEndsTheChildAndShowsNothing) {
    const std::string pidFile = path("sleeper.pid");
    // The shell starts the sleeper in the background, writes its process id and waits for it, so
    // the job lasts until it is canceled. The watched process is a child of the shell, which means
    // that ending the shell alone would not pass this test.
    const auto job = run(Action::Sh{
        "/bin/sh", QString::fromStdString("sleep 1000 & echo $! > '" + pidFile + "'; wait"), true, true});
    ASSERT_NE(job, nullptr);
    // The redirection creates the file before echo writes into it, so its existence is not enough:
    // the loop goes on until a positive number can be read.
    ASSERT_TRUE(tarn::test::eventually([&] {
        std::ifstream in(pidFile);
        pid_t pid = 0;
        return static_cast<bool>(in >> pid) && pid > 0;
    }));
    pid_t sleeper = 0;
    std::ifstream(pidFile) >> sleeper;
    EXPECT_FALSE(tarn::test::processEnded(sleeper));
    job->monitor().cancel();
    // A canceled run asks for a refresh too, and waiting for it gives the cancellation time to
    // take effect before the process is checked.
    ASSERT_TRUE(refreshed());
    EXPECT_TRUE(tarn::test::processEnded(sleeper));
    EXPECT_TRUE(errors.provider->sheets.empty());
    EXPECT_EQ(tab->sheetPresenter().currentSheet(), nullptr);
}

// A branch named as an option, which a fetch can bring: a script that hands it to git is refused with a
// message that names it, and nothing is written; after "--end-of-options" git reads it as a revision.
TEST_F(CustomCommandActionRunnerTest, ABranchNamedAsAnOptionNeverReachesGitAsOne) {
    const std::string written = path("written");
    // Given to `git show` as a bare argument, this name would be read as the option that writes
    // the output to a file, here `written`. The existence of that file is therefore the sign that
    // git took the name as an option.
    const std::string name = "--output=" + written;
    // `git branch` refuses a name that begins with a dash, so the reference is written directly.
    git("project", {"update-ref", "refs/heads/" + name, "HEAD"});
    const std::string head = git("project", {"rev-parse", "HEAD"});
    environment = std::make_shared<const CustomCommandEnvironment>(
        controller->settings.gitModule,
        std::vector<CustomCommandEnvironment::Parameter>{CustomCommandEnvironment::ReferenceParameter{
            Reference::make(QString::fromStdString("refs/heads/" + name), OidHandle{}, QDateTime()),
            Sha::parsing(QString::fromStdString(head).trimmed())}},
        QStringLiteral("/usr/bin/git"));
    // The second script places the value inside the quotes of a nested shell, where the outer
    // command's own argument does not begin with a dash. It has to be refused just like the first.
    for (const QString& script : {"git show ${ref}", "bash -c 'git show ${ref}'"}) {
        controller->refreshes.clear();
        errors.provider->sheets.clear();
        ASSERT_NE(run(Action::Sh{"/bin/bash", script, true, true}), nullptr);
        ASSERT_TRUE(refreshed());
        ASSERT_EQ(errors.provider->sheets.size(), 1U) << script.toStdString();
        const QString shown = errors.provider->sheets.front()->error.description();
        EXPECT_TRUE(
            shown.contains(QString::fromStdString("\u201C" + name + "\u201D begins with \u201C-\u201D")))
            << shown.toStdString();
        EXPECT_FALSE(std::filesystem::exists(written));
        while (tab->sheetPresenter().currentSheet()) {
            tab->sheetPresenter().currentSheet()->cancel();
            tarn::test::waitUntil([&] { return tab->sheetPresenter().currentSheet() == nullptr; });
        }
    }
    controller->refreshes.clear();
    errors.provider->sheets.clear();
    ASSERT_NE(run(Action::Sh{"/bin/bash", "git show --stat --end-of-options ${ref}", true, true}), nullptr);
    ASSERT_TRUE(refreshed());
    EXPECT_TRUE(errors.provider->sheets.empty());
    auto* output = dynamic_cast<CustomCommandResultController*>(tab->sheetPresenter().currentSheet());
    ASSERT_NE(output, nullptr);
    // `git show --stat` prints the full commit id in its header, so finding it proves that the
    // name was resolved as a revision. The id is trimmed because the output of rev-parse ends in a
    // newline.
    EXPECT_TRUE(output->response()->stdOut.contains(QString::fromStdString(head).trimmed()));
    EXPECT_FALSE(std::filesystem::exists(written));
}

TEST_F(CustomCommandActionRunnerTest, AUrlOpensWithItsValuesEncoded) {
    environment = std::make_shared<const CustomCommandEnvironment>(
        std::make_shared<const GitModule>("/w/My Repo", "/w/My Repo/.git"),
        std::vector<CustomCommandEnvironment::Parameter>{CustomCommandEnvironment::DummyParameter{}}, "git");
    // Only the inserted values are encoded: the space in "My Repo" becomes %20 and the slashes of
    // the path become %2F, while the address's own slashes, "?" and "&" stay. No job is started,
    // hence the null result.
    EXPECT_EQ(run(Action::Url{"https://example.com/?r=${repo:name}&p=${repo}"}), nullptr);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.front().toString(QUrl::FullyEncoded),
              QStringLiteral("https://example.com/?r=My%20Repo&p=%2Fw%2FMy%20Repo"));
    opened.clear();
    // Text that makes no valid address and the cancel action both open nothing, and neither asks
    // for a refresh, since no command has run.
    run(Action::Url{"::not a url"});
    run(Action::Cancel{});
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(controller->refreshes.empty());
}

TEST(CustomCommandResultContentTest, WhatTheOutputSheetShows) {
    using C = CustomCommandResultController;
    struct Case {
        ShellStringResponse response;
        QString informative;
        QString icon;
        QString output;
    };
    // Output and error text are joined by a newline, but an empty output adds no blank line before
    // "err". The message for a program that cannot be run names the path passed to `content`,
    // "/bin/lint", and not the "/other" held by the error. A failed run still shows what it
    // printed, "o" and "e".
    const Case cases[] = {
        {GitOutput{"out", "err"}, "Lint completed", "icon_128x128", "out\nerr"},
        {GitOutput{"", "err"}, "Lint completed", "icon_128x128", "err"},
        {std::unexpected(ProcessError::launchPathIsNotExecutable("/other")), "Lint failed", "NSCaution",
         "'/bin/lint' doesn't exist or file is not executable"},
        {std::unexpected(ProcessError::workingDirectoryNotExists("/w")), "Lint failed", "NSCaution",
         "Working directory doesn't exist"},
        {std::unexpected(ProcessError::unknownError(3, "o", "e")), "Lint failed", "NSCaution", "o\ne"},
        {std::unexpected(ProcessError::generic("broken")), "Lint failed", "NSCaution", "broken"},
        {std::unexpected(ProcessError::decodeError()), "Lint failed", "NSCaution", "Cannot encode output"},
    };
    for (const Case& test : cases) {
        const C::Content content = C::content("Lint", "/bin/lint", test.response);
        EXPECT_EQ(content.informativeText, test.informative);
        EXPECT_EQ(content.iconName, test.icon);
        EXPECT_EQ(content.output, test.output);
    }
}

} // namespace
