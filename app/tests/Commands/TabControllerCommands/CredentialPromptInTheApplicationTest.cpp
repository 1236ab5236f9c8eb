// The credential prompt as the user meets it in the composed application: the Repository menu's Fetch…
// over a clone whose remote is the test's HTTP server, which asks for a password; git runs
// tarn_askpasswd, which asks the application over its own session bus, and the application's prompt sheet
// opens on the tab. What the user asks to remember is checked in the session's Secret Service.

#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

#include "AppDelegateMenu.h"
#include "AskPassTestSupport.h"
#include "ComposedApplication.h"
#include "Controllers/SheetFramework/SheetPresenter.h"
#include "Controllers/Sheets/AskPassController.h"
#include "Controllers/Sheets/Errors/ErrorWindowController.h"
#include "Controllers/Sheets/Remotes/FetchWindowController.h"
#include "RemoteTestSupport.h"
#include "Services/KeychainManager.h"
#include "TestPaths.h"
#include "WidgetTestSupport.h"

namespace {

using tarn::test::waitUntil;

const QString kUser = QStringLiteral("dev");
const QString kPassword = QStringLiteral("s3cret-in-the-app");

class CredentialPromptInTheApplicationTest : public tarn::test::ComposedApplicationTest {
protected:
    void SetUp() override {
        // The keyring is reached before the session bus of git's children changes below.
        ASSERT_NO_FATAL_FAILURE(tarn::test::requireSecretService());
        ComposedApplicationTest::SetUp();
        init_repository("work");
        commit_file("work", "a.txt", "one\n", "First");
        git(root(), {"clone", "--quiet", "--bare", path("work"), path("served/remote.git")});
        git(root(), {"clone", "--quiet", path("served/remote.git"), path("local")});
        // The remote moves on: a fetch has something to bring.
        commit_file("work", "a.txt", "two\n", "Second");
        git(path("work"), {"push", "--quiet", path("served/remote.git"), "main"});
        const QString python = tarn::test::findPython();
        ASSERT_FALSE(python.isEmpty()) << "python3 is needed for the test's HTTP server";
        server_.start(python, {QStringLiteral(TARN_APP_TEST_SCRIPTS_DIR "/git_http_server.py"),
                               qpath("served"), kUser, kPassword});
        ASSERT_TRUE(server_.waitForStarted(10000));
        ASSERT_TRUE(waitUntil([&] { return server_.canReadLine() || server_.waitForReadyRead(10); }));
        port_ = server_.readLine().trimmed().toInt();
        ASSERT_GT(port_, 0);
        git(path("local"), {"remote", "set-url", "origin", remoteUrl().toStdString() + "/remote.git"});
        // git's credential prompt program asks the application where it listens: on the test's own bus.
        savedBus_ = qgetenv("DBUS_SESSION_BUS_ADDRESS");
        qputenv("DBUS_SESSION_BUS_ADDRESS", bus_.address().toUtf8());
    }
    void TearDown() override {
        ComposedApplicationTest::TearDown();
        qputenv("DBUS_SESSION_BUS_ADDRESS", savedBus_);
        if (server_.state() != QProcess::NotRunning) {
            server_.kill();
            server_.waitForFinished();
        }
        if (port_ != 0)
            (void)Keychain::remove(QStringLiteral("Tarn.127.0.0.1:%1.http").arg(port_), kUser);
    }

    QString remoteUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(port_); }
    std::optional<QString> storedPassword() const {
        return KeychainManager::getInternetPassword(QUrl(remoteUrl()), kUser);
    }

    // Chooses Fetch… in the main menu and submits the fetch sheet; at the prompt sheets that open, types
    // the user name, and the password with "Remember" ticked. Waits until the tab's jobs are done.
    void fetchTyping(Window& tab, const QString& password) {
        QMenuBar& bar = *mainWindow(tab).menuBar();
        delegate_->mainMenu()->updateTabItems(&bar);
        QMenu* repository = tarn::test::topMenu(bar, QStringLiteral("&Repository"));
        ASSERT_TRUE(repository);
        ASSERT_TRUE(tarn::test::triggerItem(*repository, QStringLiteral("Fetch\u2026")));
        FetchWindowController* fetch = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            fetch = dynamic_cast<FetchWindowController*>(tab.sheetPresenter().currentSheet());
            return fetch != nullptr;
        }));
        QTest::mouseClick(&fetch->submitButton(), Qt::LeftButton);
        int prompts = 0;
        ASSERT_TRUE(waitUntil(
            [&] {
                auto* sheet = dynamic_cast<AskPassController*>(tab.sheetPresenter().currentSheet());
                if (sheet && sheet->presentation() == TarnSheetController::Presentation::shown) {
                    ++prompts;
                    if (sheet->requestMode() == AskPassController::RequestMode::repositoryUsername) {
                        QTest::keyClicks(sheet->inputTextField.data(), kUser);
                    } else {
                        QTest::keyClicks(sheet->inputSecureTextField.data(), password);
                        EXPECT_TRUE(sheet->rememberInKeychainCheckBox->isVisibleTo(sheet->window()));
                        sheet->rememberInKeychainCheckBox->click();
                        EXPECT_TRUE(sheet->rememberInKeychainCheckBox->isChecked());
                    }
                    QTest::mouseClick(&sheet->submitButton(), Qt::LeftButton);
                }
                return prompts == 2 && loaded(tab);
            },
            std::chrono::seconds(60)));
    }

    QProcess server_;
    int port_ = 0;
    QByteArray savedBus_;
};

} // namespace

// A password mistyped with "Remember" ticked fails the fetch and is not kept, so that the error offers
// nothing to forget; the password typed right, remembered, is kept once git has fetched with it.
TEST_F(CredentialPromptInTheApplicationTest, ARememberedPasswordIsKeptOnlyWhenTheFetchSucceedsWithIt) {
    Window& tab = open("local");
    ASSERT_TRUE(tarn::test::showWithFocus(&mainWindow(tab), tab.view()));

    ASSERT_NO_FATAL_FAILURE(fetchTyping(tab, QStringLiteral("nope")));
    QPointer<ErrorWindowController> error;
    ASSERT_TRUE(waitUntil(
        [&] { return (error = dynamic_cast<ErrorWindowController*>(tab.sheetPresenter().currentSheet())); }));
    EXPECT_TRUE(error->errorTextView->toPlainText().contains(QStringLiteral("Authentication failed")))
        << error->errorTextView->toPlainText().toStdString();
    EXPECT_NE(error->firstButton->text(), QStringLiteral("Forget Stored Password"));
    EXPECT_EQ(storedPassword(), std::nullopt);
    error->cancelAction();
    ASSERT_TRUE(waitUntil([&] { return !error; }));

    ASSERT_NO_FATAL_FAILURE(fetchTyping(tab, kPassword));
    EXPECT_FALSE(dynamic_cast<ErrorWindowController*>(tab.sheetPresenter().currentSheet()));
    EXPECT_EQ(git(path("local"), {"rev-parse", "origin/main"}), git(path("work"), {"rev-parse", "HEAD"}));
    EXPECT_EQ(storedPassword(), kPassword);
}
