// The git-flow commands and their sheets on a loaded repository tab, with the real git-flow, on the
// offscreen platform: the set-up sheet's defaults, checks and outcome, the start sheets and the finish
// sheets with their options.

#include <QTest>

#include <gtest/gtest.h>

#include "Commands/GitFlowCommands.h"
#include "Commands/WorkflowCommands.h"
#include "Controllers/Shared/TabCommands.h"
#include "Controllers/SheetFramework/SheetPresenter.h"
#include "Controllers/Sheets/GitFlow/GitFlowFinishController.h"
#include "Controllers/Sheets/GitFlow/GitFlowStartController.h"
#include "Controllers/Sheets/GitFlow/GitflowInitController.h"
#include "Jobs/JobQueue.h"
#include "LoadedRepositorySupport.h"
#include "Models/RepositoryData.h"
#include "Platform/UserDefaults.h"
#include "Platform/UserDefaultsByKey.h"
#include "SheetTestSupport.h"

using tarn::test::waitUntil;

namespace {

// Each test drives the same cycle: change the repository with git, open or reload the controller,
// let a command put its sheet on tab_, then submit or cancel and wait in sheetEnded(). The outcome
// is read from three places: the sheet's result, the errors the controller collected, and git
// itself. The controller sees what git did outside it only after a reload, so direct git calls are
// followed by one before a command relies on them.
class GitFlowCommandsTest : public tarn::test::LoadedRepositoryTest {
protected:
    void SetUp() override {
        LoadedRepositoryTest::SetUp();
        repo_ = init_repository("repo");
        git(repo_, {"config", "user.name", "Ada Author"});
        git(repo_, {"config", "user.email", "ada@example.com"});
        commit_file(repo_, "a.txt", "a\n", "First");
        tab_ = window_.addTab(QStringLiteral("repo"));
        window_.window.show();
        // The remembered name is static, so it outlives a sheet and a test. It is cleared here and
        // again in TearDown, otherwise a start refused in one test would fill the name field in
        // the next.
        GitFlowStartController::rememberedName().reset();
    }
    void TearDown() override {
        GitFlowStartController::rememberedName().reset();
        LoadedRepositoryTest::TearDown();
    }

    // The order matters: first the sheet must be gone, then the tab's job queue must be idle, and
    // only then is the repository read again, so that the data holds what git-flow wrote. The
    // comma expression turns the reload into true. If either wait runs out, the && stops there, no
    // reload happens and the caller's ASSERT_TRUE fails.
    bool sheetEnded() {
        return waitUntil([&] { return !tab_->sheetPresenter().hasSheets(); }) &&
               waitUntil([&] { return !tab_->sheetJobQueue()->hasRunningJobs(); }) && (reload(), true);
    }
    // Newest first.
    std::vector<QString> jobNames() {
        // The predicate accepts every logged job, so the list grows over a whole test. After
        // initialise() it already holds the set-up job, which is why later checks look at front()
        // and not at the whole list.
        std::vector<QString> names;
        for (const auto& job : tab_->sheetJobQueue()->loggedJobs([](const Job&) { return true; }))
            names.push_back(job->name());
        return names;
    }
    // Sets git-flow up through the set-up sheet with its defaults.
    void initialise() {
        // A fatal assertion leaves only this helper, not the test that called it. The last one
        // checks that the reload in sheetEnded() found the settings, since the start and finish
        // sheets build on them.
        const auto sheet = GitflowInit::shared().execute(*controller_, tab_.get());
        ASSERT_TRUE(sheet);
        sheet->submit();
        ASSERT_TRUE(sheetEnded());
        ASSERT_TRUE(controller_->repositoryData()->gitFlowSettings());
    }
    std::shared_ptr<const LocalBranch> localBranch(const QString& name) {
        for (const auto& branch : controller_->repositoryData()->references()->localBranches())
            if (branch->name() == name)
                return branch;
        // Puts the name that was looked for into the failure. The lookup goes through the loaded
        // references, so a branch made by git directly is found only after a reload.
        ADD_FAILURE() << name.toStdString();
        return nullptr;
    }
    static std::vector<QString> items(const QComboBox& popUp) {
        std::vector<QString> texts;
        for (int i = 0; i < popUp.count(); ++i)
            texts.push_back(popUp.itemText(i));
        return texts;
    }

    std::string repo_;
    tarn::test::TestWindow window_;
    std::unique_ptr<tarn::test::PlainTab> tab_;
};

TEST_F(GitFlowCommandsTest, InitSheetOffersDefaultsChecksTheTextsAndWritesThem) {
    open(repo_);
    // Set-up and start exclude each other: before the set-up only the first can run, and the two
    // checks at the end of this test show both answers reversed.
    EXPECT_TRUE(GitflowInit::shared().canExecute(*controller_));
    EXPECT_FALSE(GitflowStartFeature::shared().canExecute(*controller_));
    const auto sheet = GitflowInit::shared().execute(*controller_, tab_.get());
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->submitButton().text(), QStringLiteral("Initialize Git Flow"));
    EXPECT_EQ(sheet->enteredSettings(),
              (GitFlowSettings{"main", "develop", "feature/", "release/", "hotfix/", ""}));
    EXPECT_TRUE(sheet->submitButton().isEnabled());

    // The rows run in order on one sheet, so each starts from the texts the earlier ones left. A
    // false with no message means the button is disabled while the status label stays hidden. For
    // example "dev." disables the button and shows the rule about the dot, and "dev" in the next
    // row enables it and hides the label again. The last text of each field is what gets
    // submitted: hot/, dev and v.
    const struct {
        QPointer<QLineEdit> field;
        const char* typed;
        bool enabled;
        const char* message;
    } cases[] = {
        {sheet->hotfixPrefixTextField, "", false, nullptr},
        {sheet->hotfixPrefixTextField, "hot/", true, nullptr},
        {sheet->versionTagPrefixTextField, "", true, nullptr},
        {sheet->developmentBranchTextField, "dev.", false, "Name cannot end with '.'"},
        {sheet->developmentBranchTextField, "dev", true, nullptr},
        {sheet->versionTagPrefixTextField, "v", true, nullptr},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.typed);
        item.field->setText(QString::fromUtf8(item.typed));
        EXPECT_EQ(sheet->submitButton().isEnabled(), item.enabled);
        EXPECT_EQ(!sheet->statusLabel->isHidden(), item.message != nullptr);
        if (item.message) {
            EXPECT_EQ(sheet->statusLabel->text(), QString::fromUtf8(item.message));
        }
    }
    sheet->submit();
    ASSERT_TRUE(sheetEnded());
    EXPECT_TRUE(sheet->result.isSuccess());
    EXPECT_EQ(jobNames(), std::vector<QString>{QStringLiteral("GitFlow Init")});
    // The pattern keeps the output to the branch and prefix keys, so other git-flow keys do not
    // matter here. git prints them in the order they stand in the configuration, so the expected
    // text fixes that order too. The bugfix and support prefixes are not among the values the
    // sheet was compared with above, yet they are written as well.
    EXPECT_EQ(git(repo_, {"config", "--get-regexp", "^gitflow\\.(branch|prefix)\\."}),
              "gitflow.branch.develop dev\ngitflow.branch.master main\ngitflow.prefix.feature feature/\n"
              "gitflow.prefix.release release/\ngitflow.prefix.hotfix hot/\ngitflow.prefix.versiontag v\n"
              "gitflow.prefix.bugfix bugfix/\ngitflow.prefix.support support/\n");
    EXPECT_TRUE(controller_->errors.empty());
    ASSERT_TRUE(controller_->repositoryData()->gitFlowSettings());
    EXPECT_EQ(controller_->repositoryData()->gitFlowSettings()->hotfixPrefix, QStringLiteral("hot/"));
    EXPECT_FALSE(GitflowInit::shared().canExecute(*controller_));
    EXPECT_TRUE(GitflowStartFeature::shared().canExecute(*controller_));
}

TEST_F(GitFlowCommandsTest, InitOfADirtyTreeEndsWithGitFlowsRefusal) {
    // The file is never added, so an untracked file alone is enough for git-flow to refuse.
    write_file("repo/new.txt", "n\n");
    open(repo_);
    const auto sheet = GitflowInit::shared().execute(*controller_, tab_.get());
    ASSERT_TRUE(sheet);
    sheet->submit();
    // The sheet goes away on a failure too; the refusal reaches the user through the controller's
    // errors.
    ASSERT_TRUE(sheetEnded());
    ASSERT_EQ(controller_->errors.size(), 1u);
    // The text is git-flow's own and is compared exactly, spelling included.
    EXPECT_EQ(controller_->errors[0].stdErr(),
              QStringLiteral("error: Repository contains uncommited changes. Aborting"));
    // The refusal came before anything was made: there is still no develop branch.
    EXPECT_EQ(git(repo_, {"branch", "--format=%(refname:short)"}), "main\n");
}

TEST_F(GitFlowCommandsTest, StartSheetsPreselectTheirBaseAndRememberAFailedFeature) {
    // Names picked for the order of the start points: by plain character comparison feature10
    // would come before feature9, while the list is expected to count 9 before 10.
    git(repo_, {"branch", "feature10"});
    git(repo_, {"branch", "feature9"});
    git(repo_, {"branch", "Alpha"});
    open(repo_);
    initialise();
    // A reference to the controller's table, not a copy, so the same variable shows the entry
    // empty before the installation and filled after it.
    const WorkflowSheets& sheets = controller_->commands().workflowSheets;
    EXPECT_TRUE(sheets.gitflowStartRelease == nullptr);
    installGitFlowCommands(controller_->commands());
    EXPECT_TRUE(sheets.gitflowStartRelease != nullptr);

    auto sheet = GitflowStartFeature::shared().execute(*controller_, tab_.get());
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->submitButton().text(), QStringLiteral("Start Feature"));
    EXPECT_EQ(sheet->branchPrefixTextField->text(), QStringLiteral("feature/"));
    EXPECT_EQ(items(*sheet->startPointPopUpButton),
              (std::vector<QString>{"Alpha", "develop", "feature9", "feature10", "main"}));
    EXPECT_EQ(sheet->startPointPopUpButton->currentText(), QStringLiteral("develop"));
    EXPECT_FALSE(sheet->submitButton().isEnabled());
    // The leading space does not block the button and is gone from the job's name and from the
    // branch, which are 'login' and feature/login.
    sheet->nameTextField->setText(QStringLiteral(" login"));
    EXPECT_TRUE(sheet->submitButton().isEnabled());
    sheet->submit();
    ASSERT_TRUE(sheetEnded());
    EXPECT_TRUE(sheet->result.isSuccess());
    EXPECT_EQ(jobNames().front(), QStringLiteral("Start Git Flow Feature 'login'"));
    EXPECT_EQ(git(repo_, {"rev-parse", "--abbrev-ref", "HEAD"}), "feature/login\n");
    // A start that succeeded leaves no name behind; the refused one below does.
    EXPECT_FALSE(GitFlowStartController::rememberedName());

    // The same feature again: git-flow refuses, the error is shown and the name kept for the next sheet.
    sheet = GitflowStartFeature::shared().execute(*controller_, tab_.get());
    ASSERT_TRUE(sheet);
    sheet->nameTextField->setText(QStringLiteral("login"));
    sheet->submit();
    ASSERT_TRUE(sheetEnded());
    EXPECT_EQ(controller_->errors.size(), 1u);
    EXPECT_EQ(GitFlowStartController::rememberedName(), QStringLiteral("login"));
    sheet = GitflowStartFeature::shared().execute(*controller_, tab_.get());
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->nameTextField->text(), QStringLiteral("login"));
    sheet->cancel();
    ASSERT_TRUE(sheetEnded());

    // A hotfix starts from the production branch; a release's own rules speak without blocking.
    const auto hotfix = GitflowStartHotfix::shared().execute(*controller_, tab_.get());
    ASSERT_TRUE(hotfix);
    EXPECT_EQ(hotfix->startPointPopUpButton->currentText(), QStringLiteral("main"));
    hotfix->cancel();
    ASSERT_TRUE(sheetEnded());
    ASSERT_TRUE(GitflowStartRelease::shared().execute(*controller_, tab_.get()));
    // The sheet is taken from the tab's presenter this time, which shows that the command put it
    // on this tab. The cast gives null for a sheet of another type.
    auto* release = dynamic_cast<GitFlowStartController*>(tab_->sheetPresenter().currentSheet());
    ASSERT_TRUE(release);
    EXPECT_EQ(release->kind, GitFlowBranchKind::release);
    // Unlike "dev." in the set-up sheet, a name that breaks a rule here only brings up the
    // message, and the button stays enabled. A dot inside the name, as in 1.0, goes through to the
    // branch.
    release->nameTextField->setText(QStringLiteral(".1"));
    EXPECT_TRUE(release->submitButton().isEnabled());
    EXPECT_EQ(release->statusLabel->text(), QStringLiteral("Name cannot start with '.'"));
    release->nameTextField->setText(QStringLiteral("1.0"));
    release->submit();
    ASSERT_TRUE(sheetEnded());
    EXPECT_EQ(git(repo_, {"rev-parse", "--abbrev-ref", "HEAD"}), "release/1.0\n");
}

// A name typed with a space gets what the branch sheets make of it, so git-flow never sees the space.
TEST_F(GitFlowCommandsTest, AStartSheetTakesATypedSpaceAsTheBranchSheetsDo) {
    open(repo_);
    initialise();
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        const auto sheet = GitflowStartFeature::shared().execute(*controller_, tab_.get());
        ASSERT_TRUE(sheet);
        // The keys are sent one at a time, as typing would, and the field already shows the hyphen
        // before the sheet is submitted.
        QTest::keyClicks(sheet->nameTextField.data(), QStringLiteral("login page"));
        EXPECT_EQ(sheet->nameTextField->text(), QStringLiteral("login-page"));
        ASSERT_TRUE(sheet->submitButton().isEnabled());
        sheet->submit();
        ASSERT_TRUE(sheetEnded());
        // A name kept from a refused start would already stand in the next sheet's field, and the
        // typed keys would be added to it.
        GitFlowStartController::rememberedName().reset();
    }
    EXPECT_EQ(git(repo_, {"rev-parse", "--abbrev-ref", "HEAD"}), "feature/login-page\n");
    // The second start of the same feature: git-flow refused it, and said so.
    EXPECT_EQ(controller_->errors.size(), 1u);
}

TEST_F(GitFlowCommandsTest, FinishSheetsListTheirKindAndRunWithTheChosenOptions) {
    open(repo_);
    // The four names test the list: a2 comes before a10 because numbers are compared as numbers, B
    // comes after both because case does not decide the order, and Feature/x is left out because
    // the prefix must match in case.
    initialise();
    for (const char* name : {"feature/a10", "feature/a2", "feature/B", "Feature/x"})
        git(repo_, {"branch", name, "develop"});
    git(repo_, {"checkout", "-q", "feature/a2"});
    // Gives the feature a commit that develop lacks, so the log of develop can show later that the
    // finish brought it over.
    commit_file(repo_, "b.txt", "b\n", "Feature work");
    reload();

    auto sheet = GitflowFinishFeature::shared().execute(*controller_, *localBranch("feature/a2"), tab_.get());
    ASSERT_TRUE(sheet);
    // The sheet is pointed at the test's own defaults after the command returned it, so it has to
    // be refreshed for its options to come from there. This must precede the submit, which saves
    // the chosen options to the same store.
    sheet->defaults = &defaults();
    sheet->refreshContent(true);
    EXPECT_EQ(items(*sheet->gitflowBranchesPopUpButton),
              (std::vector<QString>{"feature/a2", "feature/a10", "feature/B"}));
    EXPECT_EQ(sheet->gitflowBranchesPopUpButton->currentText(), QStringLiteral("feature/a2"));
    EXPECT_EQ(sheet->flowName(QStringLiteral("feature/a2")), QStringLiteral("a2"));
    // Both options leave a trace to check: the kept branch is still listed after the finish, and
    // both values are found in the defaults under the feature sheet's own keys.
    sheet->deleteBranchesCheckbox->setChecked(false);
    sheet->rebaseCheckbox->setChecked(true);
    sheet->submit();
    ASSERT_TRUE(sheetEnded());
    EXPECT_TRUE(sheet->result.isSuccess())
        << (controller_->errors.empty() ? "" : controller_->errors[0].description().toStdString());
    EXPECT_EQ(jobNames().front(), QStringLiteral("Finish Git Flow Feature 'a2'"));
    EXPECT_EQ(git(repo_, {"rev-parse", "--abbrev-ref", "HEAD"}), "develop\n");
    EXPECT_NE(git(repo_, {"log", "--format=%s", "-1"}).find("Feature work"), std::string::npos);
    EXPECT_EQ(git(repo_, {"branch", "--list", "feature/a2", "--format=%(refname:short)"}), "feature/a2\n");
    EXPECT_TRUE(byKey(defaults()).boolForKey(QStringLiteral("gitFlowFinishFeatureRebase")));
    EXPECT_FALSE(byKey(defaults()).boolForKey(QStringLiteral("gitFlowFinishFeatureDeleteBranches")));

    // The next feature sheet remembers; a branch that is not listed leaves the first one chosen.
    sheet = GitflowFinishFeature::shared().execute(*controller_, *localBranch("main"), tab_.get());
    ASSERT_TRUE(sheet);
    sheet->defaults = &defaults();
    sheet->refreshContent(true);
    EXPECT_TRUE(sheet->rebaseCheckbox->isChecked());
    EXPECT_FALSE(sheet->deleteBranchesCheckbox->isChecked());
    EXPECT_EQ(sheet->selectedIndex, 0);
    sheet->cancel();
    ASSERT_TRUE(sheetEnded());

    // A release with its tag message, without the back-merge.
    git(repo_, {"checkout", "-q", "develop"});
    git(repo_, {"flow", "release", "start", "1.0"});
    reload();
    const auto release =
        GitflowFinishRelease::shared().execute(*controller_, *localBranch("release/1.0"), tab_.get());
    ASSERT_TRUE(release);
    release->backMergeIntoDevelopCheckbox->setChecked(false);
    release->messageTextView->setPlainText(QStringLiteral("Release one"));
    release->submit();
    ASSERT_TRUE(sheetEnded());
    EXPECT_TRUE(release->result.isSuccess());
    EXPECT_EQ(jobNames().front(), QStringLiteral("Finish Git Flow Release '1.0'"));
    EXPECT_EQ(git(repo_, {"tag", "-l", "--format=%(contents:subject)", "1.0"}), "Release one\n");
}

// Return makes new lines in the tag message; Control-Return finishes a hotfix from there, while the
// release sheet keeps to its Finish button.
TEST_F(GitFlowCommandsTest, ControlReturnFinishesAHotfixFromItsTagMessage) {
    open(repo_);
    initialise();
    // The text view can take the keyboard focus only in an active window, so the window is
    // activated before any key is sent.
    ASSERT_TRUE(window_.showActive());
    // Both branches are started before the loop, so each case only has to open its finish sheet;
    // the single reload makes them both known to localBranch().
    git(repo_, {"flow", "release", "start", "1.0"});
    git(repo_, {"flow", "hotfix", "start", "0.9.1"});
    reload();

    const struct {
        GitFlowBranchKind kind;
        const char* branch;
        bool finishes;
    } cases[] = {{GitFlowBranchKind::release, "release/1.0", false},
                 {GitFlowBranchKind::hotfix, "hotfix/0.9.1", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.branch);
        const auto sheet = finishGitFlowBranch(c.kind, *controller_, tab_.get(), *localBranch(c.branch));
        ASSERT_TRUE(sheet);
        sheet->messageTextView->setFocus();
        QTest::keyClicks(sheet->messageTextView.data(), QStringLiteral("Fix"));
        QTest::keyClick(sheet->messageTextView.data(), Qt::Key_Return);
        QTest::keyClick(sheet->messageTextView.data(), Qt::Key_Return, Qt::ControlModifier);
        if (!c.finishes) {
            // That nothing happens cannot be waited for as a condition, so events are processed
            // for a fixed time. A sheet that wrongly took the key would have the chance to end
            // before the check. The cancel then frees the tab for the hotfix case.
            QTest::qWait(250);
            EXPECT_TRUE(tab_->sheetPresenter().hasSheets());
            sheet->cancel();
            ASSERT_TRUE(sheetEnded());
            continue;
        }
        // No submit() is called on this path, so the sheet can have ended only through
        // Control-Return. The plain Return before it went into the text as a line break, which
        // leaves "Fix" as the subject of the tag.
        ASSERT_TRUE(sheetEnded());
        EXPECT_TRUE(sheet->result.isSuccess());
        EXPECT_EQ(jobNames().front(), QStringLiteral("Finish Git Flow Hotfix '0.9.1'"));
        EXPECT_EQ(git(repo_, {"tag", "-l", "--format=%(contents:subject)", "0.9.1"}), "Fix\n");
    }
}

} // namespace
