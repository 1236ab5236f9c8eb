// The clone and edit-remote sheets: their rules as tables, and the sheets run end to end against bare
// repositories on this machine (by file URL and through git's daemon on 127.0.0.1), checked with git.

#include <filesystem>

#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "Commands/EditRemote.h"
#include "Controllers/Shared/RemoteUrlForms.h"
#include "Controllers/SheetFramework/SheetJob.h"
#include "Controllers/SheetFramework/SheetPresenter.h"
#include "Controllers/Sheets/Accounts/AccountRepositoriesController.h"
#include "Controllers/Sheets/Accounts/AddServiceWindowController.h"
#include "Controllers/Sheets/Errors/ErrorWindowController.h"
#include "Controllers/Sheets/Remotes/CloneController.h"
#include "Controllers/Sheets/Remotes/ConnectionTestRow.h"
#include "Controllers/Sheets/Remotes/EditRemoteController.h"
#include "Jobs/JobQueue.h"
#include "Models/GitArguments.h"
#include "Platform/NotificationCenter.h"
#include "Platform/UserDefaultsByKey.h"
#include "RefreshControllerSupport.h"
#include "RemoteTestSupport.h"
#include "SheetTestSupport.h"
#include "WidgetEvents.h"

namespace {

namespace fs = std::filesystem;
using tarn::test::waitUntil;
using namespace RemoteUrlForms;

std::shared_ptr<Account> account(const QString& server, const QString& user, RemoteType type) {
    return std::make_shared<Account>(QUrl(server), user, nullptr, type);
}

class CloneAndEditRemoteTest : public tarn::test::RemoteTest {
protected:
    void SetUp() override {
        RemoteTest::SetUp();
        tab_ = window_.addTab(QStringLiteral("tab"));
        window_.window.show();
    }
    void TearDown() override {
        if (controller_) {
            EXPECT_TRUE(waitUntil([&] { return !controller_->jobQueue()->hasRunningJobs(); }));
        }
        EXPECT_TRUE(waitUntil([&] { return !tab_->sheetJobQueue()->hasRunningJobs(); }));
        controller_.reset();
        RemoteTest::TearDown();
    }

    // "lib" and "app", which has "lib" as a submodule; both bare under "served".
    void makeSuperproject() {
        git(root(), {"config", "--global", "protocol.file.allow", "always"});
        init_repository("lib");
        commit_file("lib", "lib.txt", "library\n", "Library");
        git(root(), {"clone", "-q", "--bare", path("lib"), path("served/lib.git")});
        init_repository("app");
        commit_file("app", "app.txt", "app\n", "App");
        git("app", {"submodule", "--quiet", "add", "file://" + path("served/lib.git"), "lib"});
        git("app", {"commit", "--quiet", "-m", "Add lib"});
        git(root(), {"clone", "-q", "--bare", path("app"), path("served/app.git")});
    }

    // Presents a clone sheet whose end is recorded.
    std::shared_ptr<CloneController> presentClone(std::optional<QString> defaultUrl = std::nullopt,
                                                  std::vector<std::shared_ptr<Account>> accounts = {}) {
        auto sheet = std::make_shared<CloneController>(std::move(defaultUrl), qpath("clones"), &defaults());
        sheet->pasteboardText = [] { return std::optional<QString>(); };
        sheet->accounts = std::move(accounts);
        sheet->cloneDidEnd = [this](const QString&, const QString& destination,
                                    const GitResult<CloneGitCommand::Cloned>& result) {
            ended_.push_back({destination, result});
        };
        EXPECT_TRUE(tab_->showSheet(sheet, false, [](CloneController&) {}));
        return sheet;
    }
    void cloneThroughSheet(const QString& url, const std::string& folder) {
        const auto sheet = presentClone();
        sheet->repositoryUrlTextField->setText(url);
        sheet->urlDidChange();
        EXPECT_EQ(sheet->repositoryPathTextField->text(), qpath("clones/") + QString::fromStdString(folder));
        ASSERT_TRUE(sheet->submitButton().isEnabled());
        sheet->submitButton().click();
        EXPECT_FALSE(tab_->sheetPresenter().hasSheets());
        ASSERT_TRUE(waitUntil([&] { return !ended_.empty(); }));
    }
    std::string tree(const std::string& folder) { return git(folder, {"ls-tree", "-r", "HEAD"}); }

    void openController(const std::string& repository) {
        const auto opened = tarn::test::openRepository(path(repository));
        controller_ =
            std::make_shared<tarn::test::TestRepositoryController>(opened.module, opened.store, &center_);
        controller_->setUserDefaults(&defaults());
    }
    std::shared_ptr<EditRemoteController> presentEditRemote(std::optional<Remote> remote,
                                                            std::optional<QString> pasted = std::nullopt) {
        auto sheet = std::make_shared<EditRemoteController>(controller_, std::move(remote));
        sheet->pasteboardText = [pasted] { return pasted; };
        sheet->accounts = std::vector<std::shared_ptr<Account>>{};
        EXPECT_TRUE(tab_->showSheet(sheet, false, [this](EditRemoteController& done) {
            EditRemote::finishEditRemote(done, *controller_);
        }));
        return sheet;
    }
    void submitAndWait(EditRemoteController& sheet) {
        ASSERT_TRUE(sheet.submitButton().isEnabled());
        sheet.submitButton().click();
        ASSERT_TRUE(waitUntil([&] { return !tab_->sheetPresenter().hasSheets(); }));
    }

    struct Ended {
        QString destination;
        GitResult<CloneGitCommand::Cloned> result;
    };
    std::vector<Ended> ended_;
    NotificationCenter center_;
    std::shared_ptr<tarn::test::TestRepositoryController> controller_;
    tarn::test::TestWindow window_;
    std::unique_ptr<tarn::test::PlainTab> tab_;
};

} // namespace

TEST(RemoteUrlFormsTest, UrlsFromTextProtocolsUsersAndRedaction) {
    const struct {
        const char* text;
        std::optional<const char*> url;
        std::optional<const char*> path;
    } texts[] = {
        {"git clone https://host/owner/repo.git", "https://host/owner/repo.git", "/src/repo"},
        {"git@host:owner/repo.git", "git@host:owner/repo.git", "/src/repo"},
        {"word", std::nullopt, std::nullopt},
        {"--upload-pack=touch x", std::nullopt, std::nullopt},
        {"git clone -u x https://host/a.git", std::nullopt, std::nullopt},
    };
    for (const auto& t : texts) {
        SCOPED_TRACE(t.text);
        const auto parsed = urlFromText(QString::fromUtf8(t.text), QStringLiteral("/src"));
        ASSERT_EQ(parsed.has_value(), t.url.has_value());
        if (parsed) {
            EXPECT_EQ(parsed->url, QString::fromUtf8(*t.url));
            EXPECT_EQ(parsed->path, QString::fromUtf8(*t.path));
        }
    }
    const struct {
        const char* url;
        bool visible;
        const char* title;
    } protocols[] = {{"git@host:owner/repo.git", true, "SSH"},
                     {"http://host/owner/repo", true, "HTTP"},
                     {"https://host/owner/repo", true, "HTTPS"},
                     {"ftp://host/repo", false, ""}};
    for (const auto& p : protocols) {
        SCOPED_TRACE(p.url);
        const ProtocolChoice choice = protocolChoice(QString::fromUtf8(p.url));
        EXPECT_EQ(choice.visible, p.visible);
        EXPECT_EQ(choice.title, QString::fromUtf8(p.title));
    }
    // The SSH form offered for an ssh URL on a port of its own keeps that port.
    EXPECT_EQ(protocolChoice(QStringLiteral("ssh://git@host:2222/owner/repo.git")).sshUrl,
              std::optional<QString>(QStringLiteral("ssh://git@host:2222/owner/repo.git")));
    EXPECT_EQ(protocolChoice(QStringLiteral("ssh://git@host/owner/repo.git")).sshUrl,
              std::optional<QString>(QStringLiteral("git@host:owner/repo.git")));
    EXPECT_EQ(addUserToUrl("https://host/owner/repo.git", QStringLiteral("octo")),
              "https://octo@host/owner/repo.git");
    EXPECT_EQ(addUserToUrl("https://octo:pw@host/owner/repo.git", std::nullopt),
              "https://host/owner/repo.git");
    EXPECT_EQ(addUserToUrl("not a url", QStringLiteral("octo")), "not a url");

    const struct {
        const char* text;
        const char* redacted;
    } redactions[] = {
        {"$ git clone -- https://dev:s3cret@host/r.git /x", "$ git clone -- https://***@host/r.git /x"},
        {"fatal: 'http://tok@h:1/a' x https://u@b/c", "fatal: 'http://***@h:1/a' x https://***@b/c"},
        {"git@host:owner/repo.git and https://host/a@b", "git@host:owner/repo.git and https://host/a@b"},
        {"mail me@example.com", "mail me@example.com"},
    };
    for (const auto& r : redactions)
        EXPECT_EQ(redactUrlUserInfo(QString::fromUtf8(r.text)), QString::fromUtf8(r.redacted)) << r.text;
}

TEST(RemoteUrlFormsTest, InputRulesOfBothSheets) {
    const struct {
        const char* url;
        const char* path;
        bool valid;
    } clones[] = {{"https://h/o/r.git", "/src/r", true}, {"", "/src/r", false},
                  {"https://h/o/r.git", "/src", false},  {"https://h/o/r.git", " ", false},
                  {"-oProxyCommand=x", "/src/r", false}, {" https://h/ ", "/src/", false}};
    for (const auto& c : clones)
        EXPECT_EQ(isCloneInputValid(c.url, c.path, QStringLiteral("/src")), c.valid)
            << c.url << " " << c.path;

    const Remote origin(QStringLiteral("origin"), RepositoryUrl(QStringLiteral("https://h/o/r.git")));
    const std::vector<Remote> remotes{origin};
    const struct {
        const char* name;
        const char* url;
        bool editing;
        bool valid;
    } remoteCases[] = {
        {"origin", "https://h/o/r.git", true, false},
        {"origin", "https://h/o/s.git", true, true},
        {"other", "https://h/o/r.git", true, true},
        {"Origin", "https://h/x.git", false, true},
        {"origin", "https://h/x.git", false, false},
        {"", "https://h/x.git", false, false},
        {"up", "-u", false, false},
        {"up", " ", false, false},
    };
    for (const auto& r : remoteCases)
        EXPECT_EQ(
            isRemoteInputValid(r.name, r.url, r.editing ? std::optional(origin) : std::nullopt, remotes),
            r.valid)
            << r.name << " " << r.url;

    EXPECT_EQ(proposeRemote(QStringLiteral(" https://host/owner/repo.git\n"), {}).name, "origin");
    // A taken name is never proposed, and the reason a name cannot be used is said.
    EXPECT_EQ(proposeRemote(std::nullopt, remotes).name, "upstream");
    EXPECT_EQ(
        proposeRemote(std::nullopt, {origin, Remote(QStringLiteral("upstream"), RepositoryUrl("x"))}).name,
        "");
    EXPECT_TRUE(remoteInputProblem("origin", "https://h/x.git", std::nullopt, remotes)
                    .value_or(QString())
                    .contains(QStringLiteral("'origin' is already a remote")));
    EXPECT_FALSE(remoteInputProblem("origin", "https://h/x.git", origin, remotes));
    EXPECT_FALSE(remoteInputProblem("", "", std::nullopt, remotes)) << "only incomplete";
    EXPECT_EQ(proposeRemote(QStringLiteral("https://host/owner/repo.git"), remotes).name, "host");
    EXPECT_EQ(proposeRemote(QStringLiteral("https://host/owner/repo.git"), remotes).url,
              "https://host/owner/repo.git");
    EXPECT_EQ(proposeRemote(QStringLiteral("-x"), remotes).url, "");

    const std::vector<std::shared_ptr<Account>> two{account("https://github.com", "octo", RemoteType::gitHub),
                                                    account("https://github.com", "cat", RemoteType::gitHub)};
    EXPECT_FALSE(accountChoice("git@github.com:o/r.git", two));
    EXPECT_FALSE(accountChoice("https://github.com/o/r.git", {two.front()}));
    const auto custom = accountChoice("https://mona@github.com/o/r.git", two);
    ASSERT_TRUE(custom);
    EXPECT_EQ(custom->titles,
              QStringList({"default (octo)", "GitHub (octo)", "GitHub (cat)", "custom (mona)"}));
    EXPECT_EQ(custom->selected, 3);
    EXPECT_EQ(accountChoice("https://CAT@github.com/o/r.git", two)->selected, 2);
    EXPECT_EQ(urlForAccount("https://github.com/o/r.git", two.back(), two), "https://cat@github.com/o/r.git");
    EXPECT_EQ(urlForAccount("https://cat@github.com/o/r.git", nullptr, two), "https://github.com/o/r.git");
    EXPECT_EQ(urlForAccount("git@github.com:o/r.git", two.back(), two), "git@github.com:o/r.git");
}

// By file URL with the submodule, and through the daemon: the trees match; the recent list keeps the
// newest six without duplicates.
TEST_F(CloneAndEditRemoteTest, ClonesByFileUrlAndThroughTheDaemonWithSubmodules) {
    makeSuperproject();
    byKey(defaults()).set(QStringLiteral("updateSubmodulesOnCheckout"), true);
    cloneThroughSheet(QStringLiteral("file://") + qpath("served/app.git"), "app");
    ASSERT_TRUE(ended_.back().result.has_value()) << ended_.back().result.error().message().toStdString();
    EXPECT_EQ(tree("clones/app"), tree("app"));
    EXPECT_EQ(read_file("clones/app/lib/lib.txt"), "library\n");

    EXPECT_EQ(recentCloneDirectories(defaults()).front(), qpath("clones/app"));

    makeRemote();
    const QString daemon = startDaemon();
    const QString appOverDaemon =
        QString(daemon).replace(QStringLiteral("remote.git"), QStringLiteral("app.git"));
    {
        // A default URL goes into the field; the clipboard is not read then.
        const auto sheet = presentClone(appOverDaemon);
        EXPECT_EQ(sheet->repositoryUrlTextField->text(), appOverDaemon);
        // "clones/app" holds the first clone: git would refuse it, so the next free name is proposed.
        EXPECT_EQ(sheet->repositoryPathTextField->text(), qpath("clones/app-2"));
        sheet->repositoryPathTextField->setText(qpath("clones/over-daemon"));
        sheet->submitButton().click();
        ASSERT_TRUE(waitUntil([&] { return ended_.size() == 2; }));
    }
    ASSERT_TRUE(ended_.back().result.has_value()) << ended_.back().result.error().message().toStdString();
    EXPECT_EQ(tree("clones/over-daemon"), tree("app"));
    EXPECT_EQ(read_file("clones/over-daemon/lib/lib.txt"), "library\n");
    EXPECT_EQ(recentCloneDirectories(defaults()),
              QStringList({qpath("clones/over-daemon"), qpath("clones/app")}));

    for (int index = 0; index < 7; ++index)
        addRecentCloneDirectory(defaults(), QStringLiteral("/r%1").arg(index));
    addRecentCloneDirectory(defaults(), QStringLiteral("/r3"));
    EXPECT_EQ(recentCloneDirectories(defaults()), QStringList({"/r3", "/r6", "/r5", "/r4", "/r2", "/r1"}));
}

// A clone sheet on a window that has no job queue clones nothing: it stays up, says why on its status line
// and keeps what the user typed, so that the user can cancel; the folder is not remembered either.
TEST_F(CloneAndEditRemoteTest, ACloneWithoutAJobQueueStaysUpAndSaysWhy) {
    init_repository("lib");
    commit_file("lib", "lib.txt", "library\n", "Library");
    tarn::test::QueuelessHost host;
    host.page->resize(800, 500);
    host.page->show();
    auto sheet = std::make_shared<CloneController>(std::nullopt, qpath("clones"), &defaults());
    sheet->pasteboardText = [] { return std::optional<QString>(); };
    sheet->accounts = std::vector<std::shared_ptr<Account>>{};
    sheet->cloneDidEnd = [this](const QString&, const QString& destination,
                                const GitResult<CloneGitCommand::Cloned>& result) {
        ended_.push_back({destination, result});
    };
    ASSERT_TRUE(host.showSheet(sheet, false, [](CloneController&) {}));
    const QString url = QStringLiteral("file://") + qpath("lib");
    sheet->repositoryUrlTextField->setText(url);
    sheet->urlDidChange();
    ASSERT_TRUE(sheet->submitButton().isEnabled());
    sheet->submitButton().click();
    QCoreApplication::processEvents();

    EXPECT_EQ(sheet->presentation(), TarnSheetController::Presentation::shown);
    ASSERT_TRUE(sheet->statusLabel);
    EXPECT_FALSE(sheet->statusLabel->isHidden());
    EXPECT_EQ(sheet->statusLabel->text(), sheetJobCannotRunText());
    EXPECT_EQ(sheet->repositoryUrlTextField->text(), url);
    EXPECT_TRUE(ended_.empty());
    EXPECT_FALSE(fs::exists(path("clones/lib")));
    EXPECT_TRUE(recentCloneDirectories(defaults()).isEmpty());
    sheet->cancel();
    EXPECT_EQ(sheet->presentation(), TarnSheetController::Presentation::ended);
}

// A cancel takes away the folder the clone made (with the parents it made) and nothing beside it; a
// folder that was there before stays. A URL that begins with "-" cannot be submitted.
TEST_F(CloneAndEditRemoteTest, ACanceledCloneRemovesOnlyWhatItMade) {
    tarn::test::SilentServer silent;
    ASSERT_GT(silent.port(), 0);
    const QString url = QStringLiteral("git://127.0.0.1:%1/remote.git").arg(silent.port());
    fs::create_directories(path("clones"));
    write_file("clones/beside.txt", "the user's\n");
    const auto sheet = presentClone();
    sheet->repositoryUrlTextField->setText(QStringLiteral("-uhttps://host/a.git"));
    sheet->urlDidChange();
    EXPECT_FALSE(sheet->submitButton().isEnabled());
    sheet->repositoryUrlTextField->setText(url);
    sheet->urlDidChange();
    sheet->repositoryPathTextField->setText(qpath("clones/new/remote"));
    sheet->submitButton().click();
    ASSERT_TRUE(waitUntil([&] { return fs::exists(path("clones/new/remote/.git")) || !ended_.empty(); }));
    for (const auto& job : tab_->sheetJobQueue()->loggedJobs([](const Job&) { return true; })) {
        EXPECT_EQ(job->name(), QStringLiteral("Clone remote"));
        job->monitor().cancel();
    }
    ASSERT_TRUE(waitUntil([&] { return !ended_.empty(); }));
    ASSERT_FALSE(ended_.back().result.has_value());
    EXPECT_TRUE(ended_.back().result.error().is(ResultError::Kind::canceled));
    EXPECT_FALSE(fs::exists(path("clones/new")));
    EXPECT_EQ(read_file("clones/beside.txt"), "the user's\n");
}

// Adding and editing agree with git remote -v; a URL's user information never reaches the job's output.
// The account pop-up lists the signed-in accounts and "Add Account…"; an account of a service whose
// repositories Tarn lists shows them, and a repository picked there becomes the URL.
TEST_F(CloneAndEditRemoteTest, TheCloneSheetOffersTheAccountsRepositoriesAndAddsAnAccount) {
    auto sheet = std::make_shared<CloneController>(std::nullopt, qpath("clones"), &defaults());
    sheet->pasteboardText = [] { return std::optional<QString>(); };
    sheet->accounts =
        std::vector<std::shared_ptr<Account>>{account("https://github.com", "octo", RemoteType::gitHub),
                                              account("https://github.com", "cat", RemoteType::gitHub),
                                              account("https://dev.azure.com", "az", RemoteType::azure)};
    ASSERT_TRUE(tab_->showSheet(sheet, false, [](CloneController&) {}));
    QComboBox& popUp = *sheet->accountsPopUpButton;
    QStringList titles;
    for (int index = 0; index < popUp.count(); ++index)
        titles.push_back(popUp.itemText(index));
    EXPECT_EQ(titles,
              (QStringList{"-", "", "GitHub (octo)", "GitHub (cat)", "Azure (az)", "", "Add Account\u2026"}));
    EXPECT_FALSE(sheet->accountRepositoriesContainer->isVisibleTo(sheet->window()));

    // A GitHub account shows its repositories; picking one fills the URL, with the user name as two
    // accounts of that service are signed in, and proposes its folder.
    emit popUp.activated(2);
    EXPECT_EQ(sheet->selectedAccount->username(), "octo");
    EXPECT_TRUE(sheet->accountRepositoriesContainer->isVisibleTo(sheet->window()));
    EXPECT_EQ(sheet->accountRepositoriesController->account->username(), "octo");
    const GitServiceRepository picked{"tool", "owner", std::nullopt,
                                      QUrl("https://github.com/owner/tool.git"),
                                      QUrl("ssh://git@github.com/owner/tool.git")};
    sheet->accountRepositoriesController->repositorySelected(picked);
    EXPECT_EQ(sheet->repositoryUrlTextField->text(), "https://octo@github.com/owner/tool.git");
    EXPECT_EQ(sheet->repositoryPathTextField->text(), qpath("clones/tool"));
    // An account whose repositories are not listed hides the list.
    emit popUp.activated(4);
    EXPECT_FALSE(sheet->accountRepositoriesContainer->isVisibleTo(sheet->window()));

    // "Add Account…" opens the sign-in sheet on top; the account it adds becomes the chosen one.
    emit popUp.activated(popUp.count() - 1);
    auto* add = dynamic_cast<AddServiceWindowController*>(tab_->sheetPresenter().currentSheet());
    ASSERT_TRUE(add);
    add->outAccount = account("https://gitlab.com", "lab", RemoteType::gitLab);
    add->endSheet(TarnSheetResult::success());
    ASSERT_TRUE(waitUntil([&] { return tab_->sheetPresenter().currentSheet() == sheet.get(); }));
    ASSERT_TRUE(sheet->selectedAccount);
    EXPECT_EQ(sheet->selectedAccount->username(), "lab");
    EXPECT_EQ(popUp.currentText(), "GitLab (lab)");
    EXPECT_TRUE(sheet->accountRepositoriesContainer->isVisibleTo(sheet->window()));
    sheet->cancelAction();
}

// Double-clicking a repository in the account's list clones it as Clone does.
TEST_F(CloneAndEditRemoteTest, ADoubleClickedRepositoryOfTheAccountIsCloned) {
    makeRemote();
    const auto sheet =
        presentClone(std::nullopt, {account("https://github.com", "octo", RemoteType::gitHub)});
    emit sheet->accountsPopUpButton->activated(2);
    AccountRepositoriesController& list = *sheet->accountRepositoriesController;
    ASSERT_TRUE(waitUntil([&] { return !list.isLoading(); }));
    list.allRepositories = {GitServiceRepository{"remote", "owner", std::nullopt,
                                                 QUrl::fromLocalFile(qpath("served/remote.git")),
                                                 QUrl("ssh://git@github.com/owner/remote.git")}};
    list.applyFilter();
    int row = -1;
    for (size_t index = 0; index < list.items.size(); ++index)
        if (list.items[index].repository)
            row = static_cast<int>(index);
    ASSERT_GE(row, 0);
    QListWidget& table = *list.tableView;
    const QPoint center = table.visualItemRect(table.item(row)).center();
    tarn::test::WidgetEvents().doubleClick(table.viewport(), center);
    EXPECT_EQ(sheet->repositoryPathTextField->text(), qpath("clones/remote"));
    ASSERT_TRUE(waitUntil([&] { return !ended_.empty(); }));
    ASSERT_TRUE(ended_.back().result.has_value()) << ended_.back().result.error().message().toStdString();
    EXPECT_EQ(ended_.back().destination, qpath("clones/remote"));
    EXPECT_EQ(tree("clones/remote"), tree("work"));
    EXPECT_FALSE(tab_->sheetPresenter().hasSheets());
}

TEST_F(CloneAndEditRemoteTest, AddAndEditRemotesAgreeWithGit) {
    makeRemote();
    openController("work");
    git("work", {"remote", "remove", "origin"});
    // A server that refuses at once: the fetch that follows the add fails there.
    const QString secretUrl =
        QStringLiteral("https://dev:s3cret@127.0.0.1:%1/r.git").arg(tarn::test::freePort());
    {
        const auto sheet = presentEditRemote(std::nullopt, secretUrl);
        EXPECT_EQ(sheet->submitButton().text(), QStringLiteral("Add New Remote"));
        EXPECT_EQ(sheet->remoteNameTextField->text(), QStringLiteral("origin"));
        EXPECT_EQ(sheet->remoteUrlTextField->text(), secretUrl);
        submitAndWait(*sheet);
    }
    EXPECT_EQ(git("work", {"remote", "-v"}), "origin\t" + secretUrl.toStdString() + " (fetch)\norigin\t" +
                                                 secretUrl.toStdString() + " (push)\n");
    const auto jobs = tab_->sheetJobQueue()->loggedJobs([](const Job&) { return true; });
    ASSERT_FALSE(jobs.empty());
    EXPECT_EQ(jobs.front()->name(), QStringLiteral("Add remote 'origin'"));
    EXPECT_TRUE(jobs.front()->monitor().output().contains(QStringLiteral("https://***@127.0.0.1:")));
    EXPECT_FALSE(jobs.front()->monitor().output().contains(QStringLiteral("s3cret")));
    // The added remote was fetched; that fetch's own failure is what the tab shows, the secret kept out.
    EXPECT_TRUE(waitUntil([&] { return controller_->errors.size() == 1; }));
    for (const auto& job : controller_->jobQueue()->loggedJobs([](const Job&) { return true; }))
        EXPECT_FALSE(job->monitor().output().contains(QStringLiteral("s3cret")));
    controller_->errors.clear();

    const Remote origin(QStringLiteral("origin"), RepositoryUrl(secretUrl));
    const QString served = QStringLiteral("file://") + qpath("served/remote.git");
    {
        const auto sheet = presentEditRemote(origin);
        EXPECT_EQ(sheet->submitButton().text(), QStringLiteral("Edit"));
        EXPECT_FALSE(sheet->submitButton().isEnabled());
        EXPECT_TRUE(sheet->syncCheckBoxContainer->isHidden());
        sheet->remoteUrlTextField->setText(served);
        sheet->remoteNameTextField->setText(QStringLiteral("served"));
        sheet->urlDidChange();
        submitAndWait(*sheet);
        EXPECT_TRUE(sheet->result.isSuccess());
    }
    EXPECT_EQ(git("work", {"remote", "-v"}),
              "served\t" + served.toStdString() + " (fetch)\nserved\t" + served.toStdString() + " (push)\n");
    {
        // A name that is taken cannot be added; one that differs in case can.
        const auto sheet = presentEditRemote(std::nullopt);
        sheet->remoteNameTextField->setText(QStringLiteral("served"));
        sheet->remoteUrlTextField->setText(served);
        sheet->urlDidChange();
        EXPECT_FALSE(sheet->submitButton().isEnabled());
        sheet->remoteNameTextField->setText(QStringLiteral("Served"));
        sheet->urlDidChange();
        submitAndWait(*sheet);
    }
    EXPECT_EQ(git("work", {"remote"}), "Served\nserved\n");
    EXPECT_TRUE(controller_->errors.empty());
}

// The add sheet of a repository that has "origin" proposes another name, says why a taken one cannot be
// added, and fetches the remote it added, so that its branches are there at once.
TEST_F(CloneAndEditRemoteTest, AnAddedRemoteIsFetchedAndATakenNameSaysWhy) {
    makeRemote();
    openController("work");
    const QString served = QStringLiteral("file://") + qpath("served/remote.git");
    const auto sheet = presentEditRemote(std::nullopt);
    EXPECT_EQ(sheet->remoteNameTextField->text(), QStringLiteral("upstream"));
    sheet->remoteNameTextField->setText(QStringLiteral("origin"));
    sheet->remoteUrlTextField->setText(served);
    sheet->urlDidChange();
    EXPECT_FALSE(sheet->submitButton().isEnabled());
    EXPECT_TRUE(sheet->statusLabel->isVisibleTo(sheet->window()));
    EXPECT_TRUE(sheet->statusLabel->text().contains(QStringLiteral("'origin' is already a remote")))
        << sheet->statusLabel->text().toStdString();
    sheet->remoteNameTextField->setText(QStringLiteral("backup"));
    sheet->urlDidChange();
    EXPECT_FALSE(sheet->statusLabel->isVisibleTo(sheet->window()));
    submitAndWait(*sheet);
    EXPECT_TRUE(waitUntil([&] {
        return git_result("work", {"rev-parse", "--verify", "--quiet", "refs/remotes/backup/main"})
                   .exit_code == 0;
    }));
    const auto fetches = controller_->jobQueue()->loggedJobs(
        [](const Job& job) { return job.name() == QStringLiteral("Fetch 'backup'"); });
    EXPECT_EQ(fetches.size(), 1u);
    EXPECT_TRUE(controller_->errors.empty());
}

TEST_F(CloneAndEditRemoteTest, TheConnectionTestOfBothSheetsAsksTheRemote) {
    makeRemote();
    const QString served = QStringLiteral("file://") + qpath("served/remote.git");
    {
        const auto sheet = presentClone();
        ConnectionTestRow& row = *sheet->connectionTestRow;
        EXPECT_TRUE(row.statusMessageLabel->isHidden());
        sheet->repositoryUrlTextField->setText(served);
        sheet->urlDidChange();
        row.testConnectionLink->click();
        EXPECT_EQ(row.statusMessageLabel->text(), QStringLiteral("Connecting..."));
        EXPECT_FALSE(sheet->repositoryUrlTextField->isEnabled()) << "the sheet waits for the answer";
        ASSERT_TRUE(waitUntil([&] { return !row.statusIcon->isHidden(); }));
        EXPECT_EQ(row.statusMessageLabel->text(), QStringLiteral("Connection succeeded"));
        EXPECT_TRUE(row.testConnectionLink->isHidden());
        EXPECT_TRUE(sheet->repositoryUrlTextField->isEnabled());
        // Another URL wants a test of its own.
        sheet->repositoryUrlTextField->setText(served + QStringLiteral("x"));
        sheet->urlDidChange();
        EXPECT_FALSE(row.testConnectionLink->isHidden());
        EXPECT_TRUE(row.statusIcon->isHidden());
        sheet->cancel();
    }
    openController("work");
    // A refused key and a missing repository are named in the row, git's report kept as its tool tip, and
    // no window takes the sheet's place: the typed URL stays to be corrected.
    git(root(), {"config", "--global", "core.sshCommand",
                 "sh -c 'echo \"git@127.0.0.1: Permission denied (publickey).\" >&2; exit 255'"});
    const QString http = startHttpServer();
    struct Failure {
        QString url;
        QString message;
    };
    for (const Failure& failure :
         {Failure{QStringLiteral("ssh://git@127.0.0.1/remote.git"),
                  QStringLiteral("Permission denied (publickey)")},
          Failure{QString(http).replace(QStringLiteral("http://"), QStringLiteral("http://dev:s3cret@")) +
                      QStringLiteral("/missing.git"),
                  QStringLiteral("Repository not found")}}) {
        SCOPED_TRACE(failure.url.toStdString());
        const auto sheet = presentEditRemote(std::nullopt);
        ConnectionTestRow& row = *sheet->connectionTestRow;
        sheet->remoteUrlTextField->setText(failure.url);
        sheet->urlDidChange();
        row.testConnectionLink->click();
        EXPECT_TRUE(row.testConnectionLink->isHidden());
        ASSERT_TRUE(waitUntil([&] { return !row.statusIcon->isHidden(); }));
        EXPECT_FALSE(row.statusMessageLabel->isHidden());
        EXPECT_EQ(row.statusMessageLabel->text(), failure.message);
        EXPECT_FALSE(row.statusMessageLabel->toolTip().isEmpty()) << "git's report is kept";
        EXPECT_EQ(tab_->sheetPresenter().currentSheet(), sheet.get()) << "no error window on top";
        EXPECT_EQ(sheet->remoteUrlTextField->text(), failure.url);
        EXPECT_TRUE(sheet->remoteUrlTextField->isEnabled());
        sheet->cancel();
    }
}

// Any other refusal of git's opens the error window over the sheet, with git's report; once it is closed
// the row offers the test again, and the edit sheet has read the remotes again.
TEST_F(CloneAndEditRemoteTest, AnUnexpectedFailureOfTheConnectionTestOpensTheErrorWindow) {
    ErrorWindowController::install();
    makeRemote();
    openController("work");
    const QString missing = QStringLiteral("file://") + qpath("served/missing.git");
    const QString closed = QStringLiteral("git://127.0.0.1:%1/remote.git").arg(tarn::test::freePort());
    const auto errorWindowOver = [&](TarnSheetController& sheet) -> ErrorWindowController* {
        ErrorWindowController* error = nullptr;
        EXPECT_TRUE(waitUntil([&] {
            return (error = dynamic_cast<ErrorWindowController*>(tab_->sheetPresenter().currentSheet()));
        }));
        const auto shown = tab_->sheetPresenter().shownSheets();
        EXPECT_EQ(shown.size(), 2u);
        EXPECT_EQ(shown.front(), &sheet) << "the sheet waits under the error window";
        return error;
    };
    const auto expectTestOffered = [](ConnectionTestRow& row) {
        EXPECT_FALSE(row.testConnectionLink->isHidden());
        EXPECT_TRUE(row.statusIcon->isHidden());
        EXPECT_TRUE(row.statusMessageLabel->isHidden());
    };
    {
        const auto sheet = presentClone();
        ConnectionTestRow& row = *sheet->connectionTestRow;
        sheet->repositoryUrlTextField->setText(missing);
        sheet->urlDidChange();
        row.testConnectionLink->click();
        ErrorWindowController* error = errorWindowOver(*sheet);
        ASSERT_TRUE(error);
        EXPECT_EQ(error->error().kind(), ResultError::Kind::gitUnknownError);
        EXPECT_TRUE(error->errorTextView->toPlainText().contains(
            QStringLiteral("does not appear to be a git repository")))
            << error->errorTextView->toPlainText().toStdString();
        error->cancelButton->click();
        ASSERT_TRUE(waitUntil([&] { return tab_->sheetPresenter().currentSheet() == sheet.get(); }));
        expectTestOffered(row);
        EXPECT_EQ(sheet->repositoryUrlTextField->text(), missing);
        EXPECT_TRUE(sheet->repositoryUrlTextField->isEnabled());
        sheet->cancel();
    }
    const auto sheet = presentEditRemote(std::nullopt);
    ConnectionTestRow& row = *sheet->connectionTestRow;
    sheet->remoteNameTextField->setText(QStringLiteral("backup"));
    sheet->remoteUrlTextField->setText(closed);
    sheet->urlDidChange();
    EXPECT_TRUE(sheet->submitButton().isEnabled());
    row.testConnectionLink->click();
    ErrorWindowController* error = errorWindowOver(*sheet);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->error().kind(), ResultError::Kind::gitUnknownError);
    // Meanwhile the remote is added elsewhere: the sheet learns of it once the window has closed.
    git("work", {"remote", "add", "backup", path("served/remote.git")});
    error->cancelButton->click();
    ASSERT_TRUE(waitUntil([&] { return tab_->sheetPresenter().currentSheet() == sheet.get(); }));
    expectTestOffered(row);
    EXPECT_FALSE(sheet->submitButton().isEnabled());
    EXPECT_TRUE(sheet->statusLabel->text().contains(QStringLiteral("'backup' is already a remote")))
        << sheet->statusLabel->text().toStdString();
    sheet->cancel();
}

// Both sheets' protocol pop-ups: the URL's forms in the menu, the chosen one put into the URL field.
TEST_F(CloneAndEditRemoteTest, TheProtocolPopUpOfBothSheetsPutsTheChosenFormIntoTheField) {
    const QString ssh = QStringLiteral("git@github.com:owner/repo.git");
    const QString https = QStringLiteral("https://github.com/owner/repo.git");
    const ProtocolChoice choice = protocolChoice(ssh);
    ASSERT_TRUE(choice.visible);
    ASSERT_EQ(choice.httpsUrl, std::optional<QString>(https));
    const auto check = [&](NetworkProtocolPopUp& popUp, QLineEdit& field,
                           const std::function<void()>& changed) {
        field.setText(ssh);
        changed();
        EXPECT_FALSE(popUp.isHidden());
        EXPECT_EQ(popUp.text(), choice.title);
        EXPECT_TRUE(popUp.showsSsh());
        EXPECT_EQ(popUp.httpsMenuItem->text(), https);
        EXPECT_EQ(popUp.sshMenuItem->text(), choice.sshUrl.value_or(QString()));
        popUp.httpsMenuItem->trigger();
        EXPECT_EQ(field.text(), https);
        EXPECT_FALSE(popUp.showsSsh());
        EXPECT_EQ(popUp.text(), protocolChoice(https).title);
        // A URL without other forms hides the pop-up.
        field.setText(QStringLiteral("ftp://host/repo"));
        changed();
        EXPECT_TRUE(popUp.isHidden());
    };
    {
        const auto sheet = presentClone();
        check(*sheet->networkProtocolPopUpButton, *sheet->repositoryUrlTextField,
              [&] { sheet->urlDidChange(); });
        sheet->cancel();
    }
    makeRemote();
    openController("work");
    {
        const auto sheet = presentEditRemote(std::nullopt);
        check(*sheet->networkProtocolPopUpButton, *sheet->remoteUrlTextField, [&] { sheet->urlDidChange(); });
        sheet->cancel();
    }
}
