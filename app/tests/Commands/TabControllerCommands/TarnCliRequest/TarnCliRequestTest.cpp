// tarn_cli's requests as the application reads them: the verb, the folder, and what a request does to
// the tabs of a window manager over repositories made by git.

#include <memory>
#include <optional>
#include <vector>

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "Commands/TabControllerCommands/TarnCliRequest/TarnCliRequest.h"
#include "Controllers/MainWindow/TarnWindowController.h"
#include "Controllers/WindowManager/WindowManager.h"
#include "FakeWindowHost.h"
#include "GitFixture.h"
#include "Models/GitModule.h"

namespace {

using Kind = CliCommandType::Kind;

// Empty parts are dropped, so "" gives an empty list, meaning no arguments at all, not a list with
// one empty word. An argument that itself contains a space cannot be written in these tables.
QStringList words(const char* text) {
    return QString::fromUtf8(text).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

TEST(TarnCliRequestWordsTest, VerbOfTheArguments) {
    struct Case {
        const char* arguments;
        CliCommandType expected;
    };
    // The rows pin down which word counts as the verb. In "-C log open" the word after -C is that
    // option's value, so the verb is open. A path is kept only when exactly one word follows "--":
    // "log README.md" and "log -- a b" both give a plain log.
    const Case cases[] = {
        {"", CliCommandType::open()},
        {".", CliCommandType::open()},
        {"open .", CliCommandType::open()},
        {"status", CliCommandType::status()},
        {"commit", CliCommandType::status()},
        {"STATUS", CliCommandType::status()},
        {"Status", CliCommandType::status()},
        {"-C sub status", CliCommandType::status()},
        {"--verbose log", CliCommandType::log()},
        {"log README.md", CliCommandType::log()},
        {"log -- README.md", CliCommandType::log(QStringLiteral("README.md"))},
        {"--git-dir=/r log -- a b", CliCommandType::log()},
        {"-C log open", CliCommandType::open()},
        {"frobnicate", CliCommandType::open()},
    };
    for (const Case& testCase : cases)
        EXPECT_EQ(TarnCliRequest::parseCommandType(words(testCase.arguments)), testCase.expected)
            << testCase.arguments;
}

TEST(TarnCliRequestWordsTest, FolderOfTheArguments) {
    // The tests below only compare paths as text: this folder is never created, and "../other"
    // must come out as "/work/other" with the dots folded away.
    const QString wd = QStringLiteral("/work/app");
    struct Case {
        const char* arguments;
        const char* expected;
    };
    // The path after "--" belongs to the log and leaves the folder alone, so "log -- lib/file.c"
    // stays at the working directory. A relative --git-dir or -C value is resolved against it, and
    // a -C with no value falls back to it.
    const Case cases[] = {
        {"", "/work/app"},
        {".", "/work/app"},
        {"open .", "/work/app"},
        {"../other", "/work/other"},
        {"/elsewhere/repo", "/elsewhere/repo"},
        {"-C sub status", "/work/app/sub"},
        {"--git-dir=/abs/repo log", "/abs/repo"},
        {"--git-dir=rel log", "/work/app/rel"},
        {"log -- lib/file.c", "/work/app"},
        {"frobnicate", "/work/app/frobnicate"},
        // Options are never folder names, whatever their place.
        {"--verbose", "/work/app"},
        {"--verbose sub", "/work/app/sub"},
        {"-C", "/work/app"},
    };
    for (const Case& testCase : cases) {
        const QStringList params = words(testCase.arguments);
        // The verb passed in is parsed from the same words, so a row here can also fail because
        // parseCommandType read it differently.
        EXPECT_EQ(TarnCliRequest::repositoryPath(params, wd, TarnCliRequest::parseCommandType(params)),
                  QString::fromUtf8(testCase.expected))
            << testCase.arguments;
    }
}

// One separator splits the text into two parts, the folder and the command line. None gives one
// part and two give three, and both are refused.
TEST(TarnCliRequestWordsTest, OnlyTextWithOneWorkingDirectorySeparatorIsARequest) {
    const TarnCliRequest& request = TarnCliRequest::shared();
    EXPECT_TRUE(request.isRequest(QStringLiteral("/w#!_sep_w!#tarn")));
    EXPECT_FALSE(request.isRequest(QStringLiteral("/w")));
    EXPECT_FALSE(request.isRequest(QStringLiteral("/w#!_sep_w!#tarn#!_sep_w!#x")));
}

// Runs requests in-process against a real window manager on a fake host. The views are replaced by
// recorders, so shown_ lists in order what each request asked to see, while the tabs themselves
// are the manager's own.
class TarnCliRequestTest : public tarn::test::GitFixture {
protected:
    void SetUp() override {
        GitFixture::SetUp();
        repository_ = QString::fromStdString(init_repository("repo"));
        commit_file("repo", "README.md", "hello\n", "first");
        write_file("repo/sub/inner.txt", "inner\n");
        write_file("outside/file.txt", "not a repository\n");
        manager_ = std::make_unique<WindowManager>(host_, std::nullopt, 3600);
        // The request gets a plain pointer while manager_ keeps ownership, so requests can be run
        // only between SetUp and TearDown.
        request_.setWindowManager(manager_.get());
        request_.setViews({
            [this](RepositoryTabHost&) { shown_.append(QStringLiteral("local changes")); },
            [this](RepositoryTabHost&) { shown_.append(QStringLiteral("revision list")); },
            [this](RepositoryTabHost&, const QString& path) {
                shown_.append(QStringLiteral("history ") + path);
            },
        });
    }
    void TearDown() override {
        // The manager and its tabs go first, while the base fixture they were opened on is still
        // set up.
        manager_.reset();
        GitFixture::TearDown();
    }

    // Carries out a request made the way tarn_cli makes it, run in the folder relative of the fixture.
    std::optional<QString> run(const std::string& relative, const QStringList& arguments) {
        // The text is the folder, the working directory separator, then the program path and its
        // arguments joined by the argument separator. The program path takes the first place, as
        // in a real command line, so the verb is looked for after it.
        const QString text =
            QString::fromStdString(path(relative)) + request_.workingDirectorySeparator +
            (QStringList{QStringLiteral("/usr/bin/tarn")} + arguments).join(request_.argumentSeparator);
        // An empty optional means the request was carried out; otherwise the string is the error
        // to report.
        return request_.process(text.split(request_.workingDirectorySeparator));
    }
    QString toplevel(const std::string& relative) {
        // Git's own spelling of the path is used for comparison, as it may differ from the
        // fixture's, for instance where a symbolic link was resolved. Trimming removes the newline
        // git prints after it.
        return QString::fromStdString(git(relative, {"rev-parse", "--show-toplevel"})).trimmed();
    }
    // With no tab, or a tab without a repository, this is an empty string, so a comparison with a
    // real path fails instead of crashing.
    QString shownRepository() const {
        TarnWindowController* tab = manager_->currentWindowController();
        return tab && tab->gitModule() ? tab->gitModule()->path() : QString();
    }

    tarn::test::FakeWindowHost host_;
    std::unique_ptr<WindowManager> manager_;
    TarnCliRequest request_;
    QString repository_;
    QStringList shown_;
};

TEST_F(TarnCliRequestTest, OpensTheRepositoryOfTheFolderAndShowsTheViewAskedFor) {
    EXPECT_EQ(run("repo/sub", {QStringLiteral("open"), QStringLiteral(".")}), std::nullopt);
    EXPECT_EQ(shownRepository(), toplevel("repo/sub"));
    // A plain open calls none of the three view hooks.
    EXPECT_TRUE(shown_.isEmpty());

    EXPECT_EQ(run("", {QStringLiteral("-C"), QStringLiteral("repo/sub"), QStringLiteral("status")}),
              std::nullopt);
    EXPECT_EQ(run("", {QStringLiteral("--git-dir=") + repository_, QStringLiteral("log")}), std::nullopt);
    // The file is named relative to the folder the request was made in: "inner.txt" from repo/sub
    // reaches the history hook as the full path ending in /sub/inner.txt.
    EXPECT_EQ(run("repo/sub", {QStringLiteral("log"), QStringLiteral("--"), QStringLiteral("inner.txt")}),
              std::nullopt);
    EXPECT_EQ(shown_,
              (QStringList{QStringLiteral("local changes"), QStringLiteral("revision list"),
                           QStringLiteral("history ") + repository_ + QStringLiteral("/sub/inner.txt")}));
    // One tab shows the repository, whichever folder of it was named.
    EXPECT_EQ(manager_->managedWindows().size(), 1u);
    EXPECT_EQ(shownRepository(), toplevel("repo"));
}

TEST_F(TarnCliRequestTest, AFolderOutsideAnyRepositoryOrAnUnknownWordIsAClearError) {
    const std::optional<QString> outside = run("outside", {});
    ASSERT_TRUE(outside.has_value());
    EXPECT_TRUE(outside->contains(QString::fromStdString(path("outside")))) << outside->toStdString();
    // An unknown word names a subfolder, which does not exist here.
    const std::optional<QString> unknown = run("repo", {QStringLiteral("frobnicate")});
    ASSERT_TRUE(unknown.has_value());
    EXPECT_TRUE(unknown->contains(QStringLiteral("/repo/frobnicate"))) << unknown->toStdString();
    // Neither failed request may leave an empty tab behind.
    EXPECT_TRUE(manager_->managedWindows().empty());
    EXPECT_TRUE(request_.process({QStringLiteral("only one part")}).has_value());
}

TEST_F(TarnCliRequestTest, HandleCarriesTheRequestOutOnALaterTurnOfTheEventLoop) {
    // The outer optional tells whether the callback has run, the inner one carries its error. A
    // successful request therefore ends as a set outer value holding an empty inner one.
    std::optional<std::optional<QString>> outcome;
    const QString text =
        QString::fromStdString(path("repo")) + request_.workingDirectorySeparator + QStringLiteral("tarn");
    request_.handle(text, [&](const std::optional<QString>& error) { outcome = error; });
    // Still unset right after the call, which shows that the callback did not run inside handle.
    // It runs once waitUntil lets the event loop turn.
    EXPECT_FALSE(outcome.has_value());
    ASSERT_TRUE(tarn::test::waitUntil([&] { return outcome.has_value(); }));
    EXPECT_EQ(*outcome, std::nullopt);
    EXPECT_EQ(shownRepository(), toplevel("repo"));
}

} // namespace
