/*
 * Checks how the handler deals with a credential request, from its JSON text to the reply and the
 * keyring. The tests enter at different depths: execute takes the raw text, presentPrompt a
 * request already accepted, answerWithEntry what the user typed, and loadKeychainCredentials a
 * request that storage may answer. Replies land in a ResponderLog that the test shares with its
 * responder. An entry to be remembered is tied by a token to a CredentialGrants::Grant and is
 * found in the keyring only after that grant has ended with success. The prompt presenter and the
 * keyring entries outlive a single test, so the fixture clears both.
 */
#include <unistd.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "AskPassTestSupport.h"
#include "Commands/TabControllerCommands/HandleAskPassCommand.h"
#include "Git/CredentialGrants.h"
#include "Platform/Keychain.h"
#include "Services/KeychainManager.h"

namespace {

using tarn::test::enteredValue;
using tarn::test::RecordingResponder;
using tarn::test::ResponderLog;
using tarn::test::TestPromptPresenter;
using tarn::test::waitUntil;

QString requestText(int64_t tarnProcessId, int64_t askPassProcessId, bool noPrompt,
                    const QStringList& arguments) {
    // The casts are needed where int64_t is long, as on 64-bit Linux: qint64 is long long, and a
    // plain long would fit several QJsonValue constructors equally well.
    QJsonObject object{{QStringLiteral("tarnProcessId"), static_cast<qint64>(tarnProcessId)},
                       {QStringLiteral("askPassProcessId"), static_cast<qint64>(askPassProcessId)},
                       {QStringLiteral("noPrompt"), noPrompt},
                       {QStringLiteral("arguments"), QJsonArray::fromStringList(arguments)}};
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

struct Answer {
    QString name;
    int64_t tarnProcessId = 0;
    int64_t askPassProcessId = 0;
    QString value;
};

// The pair holds the reply's name and its JSON text. Missing fields or unreadable JSON give 0 and
// an empty string, so an empty value alone does not tell a missing field from an empty one.
Answer decodeAnswer(const std::pair<QString, QString>& reply) {
    const QJsonObject object = QJsonDocument::fromJson(reply.second.toUtf8()).object();
    return Answer{reply.first, object.value(QStringLiteral("tarnProcessId")).toInteger(),
                  object.value(QStringLiteral("askPassProcessId")).toInteger(),
                  object.value(QStringLiteral("value")).toString()};
}

class HandleAskPassCommandTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(tarn::test::requireSecretService()); }
    // Also runs when an assertion has ended the test early. The presenter is reset because it is
    // static state, and a test that expects no window would otherwise find the one left by its
    // predecessor.
    void TearDown() override {
        HandleAskPassCommand::setPromptPresenter(nullptr);
        for (const auto& [service, account] : stored_)
            (void)Keychain::remove(service, account);
    }

    // The process id keeps the keyring entries of test programs running side by side apart:
    // process 4711 uses handler-4711.test.
    QString host() const { return QStringLiteral("handler-%1.test").arg(::getpid()); }
    // Call it before anything is stored, so that the entry is removed even if the test stops
    // halfway.
    void willStore(const QString& service, const QString& account) { stored_.emplace_back(service, account); }

    // A request of the git run that holds grant (none: a run with no grant).
    HandleAskPassCommand::PendingRequest pending(const AskPassRequest& request,
                                                 std::shared_ptr<ResponderLog> log,
                                                 int64_t askPassProcessId = 9312,
                                                 const CredentialGrants::Grant* grant = nullptr) {
        // Bears this process's id as the instance asked. The default 9312 need not be a running
        // process: it is only looked for again in the answer. Without a grant the token is empty,
        // which stands for a run that may not store anything.
        return {AskPassRequestMessage{::getpid(), askPassProcessId, false, {}},
                request,
                std::make_shared<RecordingResponder>(std::move(log)),
                grant ? grant->token() : QByteArray(),
                {}};
    }

private:
    std::vector<std::pair<QString, QString>> stored_;
};

// Requests that are not for this instance or not from its own prompt program get no answer and leave no
// log line.
TEST_F(HandleAskPassCommandTest, RequestsFromElsewhereAreRefusedSilently) {
    tarn::test::LogCapture capture;
    const QStringList prompt{QStringLiteral("/bin/tarn_askpasswd"),
                             QStringLiteral("Username for 'https://server': ")};
    // Each row fails at a later check than the one before: the first text is cut-off JSON, the
    // second names the process id of another instance, and the third has the right instance but
    // the wrong sender.
    const std::vector<std::pair<const char*, QString>> cases = {
        {"not a request", QStringLiteral("{\"tarnProcessId\":")},
        {"another instance", requestText(::getpid() + 1, ::getpid(), false, prompt)},
        // The sender is this test program, not the credential prompt program under a git run.
        {"not the prompt program", requestText(::getpid(), ::getpid(), false, prompt)},
    };
    for (const auto& [name, text] : cases) {
        auto log = std::make_shared<ResponderLog>();
        HandleAskPassCommand::shared().execute(text, std::make_shared<RecordingResponder>(log));
        EXPECT_TRUE(log->snapshot().empty()) << name;
        // The responder must hear of the refusal exactly once, so that the asking side is not left
        // waiting.
        EXPECT_EQ(log->refused(), 1) << name;
    }
    // Read after the loop, so it covers all rows together.
    EXPECT_TRUE(capture.lines().empty());
}

// The process claimed is this test program throughout. What varies is what the responder reports
// about the sender: its defaults, then another process id with the right user, then neither id.
TEST_F(HandleAskPassCommandTest, SenderMustBeTheProcessTheBusNames) {
    auto log = std::make_shared<ResponderLog>();
    EXPECT_FALSE(HandleAskPassCommand::isOwnCredentialPromptProgram(::getpid(), RecordingResponder(log)));
    EXPECT_FALSE(HandleAskPassCommand::isOwnCredentialPromptProgram(
        ::getpid(), RecordingResponder(log, ::getpid() + 1, ::getuid())));
    EXPECT_FALSE(HandleAskPassCommand::isOwnCredentialPromptProgram(
        ::getpid(), RecordingResponder(log, std::nullopt, std::nullopt)));
}

TEST_F(HandleAskPassCommandTest, UserNameIsAnsweredButNeverStored) {
    const QUrl url(QStringLiteral("https://%1").arg(host()));
    auto log = std::make_shared<ResponderLog>();
    // Passes true for remembering, so it is the kind of request that prevents storing, not the
    // user's choice.
    HandleAskPassCommand::shared().answerWithEntry(pending(AskPassRequest::repositoryUsername(url), log),
                                                   QStringLiteral("dev"), true);
    ASSERT_EQ(log->snapshot().size(), 1u);
    const Answer answer = decodeAnswer(log->snapshot().front());
    EXPECT_EQ(answer.name, QStringLiteral("askPasswdResponse_Username"));
    EXPECT_EQ(answer.value, QStringLiteral("dev"));
    EXPECT_TRUE(KeychainManager::getUsernames(url).isEmpty());
}

TEST_F(HandleAskPassCommandTest, RememberedPassphraseAnswersTheNextRequestFromStorage) {
    const QString keyPath = QStringLiteral("/home/dev/.ssh/id_%1").arg(host());
    // The entry's service is "Tarn.ssh." followed by the key path, and its account is the path
    // itself. The path contains host(), which keeps it unique to this process.
    willStore(QStringLiteral("Tarn.ssh.") + keyPath, keyPath);
    const AskPassRequest request = AskPassRequest::sshPassphrase(keyPath);

    auto log = std::make_shared<ResponderLog>();
    {
        CredentialGrants::Grant run(QStringList{QStringLiteral("ssh://git@") + host() + "/r.git"});
        HandleAskPassCommand::shared().answerWithEntry(pending(request, log, 9312, &run),
                                                       QStringLiteral("phrase"), true);
        // The answer goes out while the run is still open; git could not go on to succeed without
        // it.
        ASSERT_EQ(log->snapshot().size(), 1u);
        EXPECT_EQ(decodeAnswer(log->snapshot().front()).name, QStringLiteral("askPasswdResponse_Password"));
        // Not before ssh has taken it.
        EXPECT_EQ(KeychainManager::getSshPassphrase(keyPath), std::nullopt);
        // Releases the held passphrase into the keyring. Had the run ended with false, the lookup
        // below would find nothing.
        run.ended(true);
    }

    auto next = std::make_shared<ResponderLog>();
    RecordingResponder responder(next);
    // True means that storage answered the request, with no prompt involved.
    EXPECT_TRUE(HandleAskPassCommand::shared().loadKeychainCredentials(request, 1, responder));
    EXPECT_EQ(decodeAnswer(next->snapshot().front()).value, QStringLiteral("phrase"));
}

// A password is stored when the user asks and only once the git run that asked has succeeded with it:
// the answer of a run that fails, that the remote refuses, or that has no grant is never kept.
TEST_F(HandleAskPassCommandTest, PasswordIsStoredOnlyWhenTheUserAsksAndGitSucceedsWithIt) {
    const QUrl url(QStringLiteral("https://dev@%1").arg(host()));
    willStore(*KeychainManager::keychainServiceName(url), QStringLiteral("dev"));
    const AskPassRequest request = AskPassRequest::internetPassword(QStringLiteral("dev"), url);
    const QStringList remotes{QStringLiteral("https://%1/r.git").arg(host())};
    auto log = std::make_shared<ResponderLog>();
    // Plays one git run in its real order: the grant is opened, the entry answered, an error line
    // seen if the remote refuses, and the run ended. The outcome must come last, since it decides
    // whether the entry is kept.
    const auto answer = [&](const QString& entry, bool remember, bool succeeded, bool refused = false) {
        CredentialGrants::Grant run(remotes);
        HandleAskPassCommand::shared().answerWithEntry(pending(request, log, 9312, &run), entry, remember);
        if (refused)
            run.watchError("fatal: Authentication failed for 'https://server/r.git/'\n");
        run.ended(succeeded);
    };

    answer(QStringLiteral("not-kept"), false, true);
    EXPECT_EQ(KeychainManager::getInternetPassword(url, QStringLiteral("dev")), std::nullopt);
    answer(QStringLiteral("wrong"), true, false);
    EXPECT_EQ(KeychainManager::getInternetPassword(url, QStringLiteral("dev")), std::nullopt);
    // The run ends as succeeded, yet the error line seen before it is enough to drop the password.
    answer(QStringLiteral("refused"), true, true, true);
    EXPECT_EQ(KeychainManager::getInternetPassword(url, QStringLiteral("dev")), std::nullopt);
    // No grant is passed here, so there is no run whose success could confirm the entry.
    HandleAskPassCommand::shared().answerWithEntry(pending(request, log), QStringLiteral("no run"), true);
    EXPECT_EQ(KeychainManager::getInternetPassword(url, QStringLiteral("dev")), std::nullopt);
    // An empty password is a real one: it is stored and read back as an empty string, which
    // differs from std::nullopt for no entry.
    answer(QString(), true, true);
    EXPECT_EQ(KeychainManager::getInternetPassword(url, QStringLiteral("dev")), QString());
    answer(QStringLiteral("kept"), true, true);
    EXPECT_EQ(KeychainManager::getInternetPassword(url, QStringLiteral("dev")), QStringLiteral("kept"));
    // A later failure leaves what is stored as it is.
    answer(QStringLiteral("mistyped"), true, false);
    EXPECT_EQ(KeychainManager::getInternetPassword(url, QStringLiteral("dev")), QStringLiteral("kept"));

    // Git gets its answer in all seven cases, in order, whether or not the entry was stored.
    const auto replies = log->snapshot();
    const QStringList expected{"not-kept", "wrong", "refused", "no run", "", "kept", "mistyped"};
    // Has to stop the test on a mismatch, because the loop below indexes replies by the expected
    // list.
    ASSERT_EQ(replies.size(), size_t(expected.size()));
    for (qsizetype index = 0; index < expected.size(); ++index)
        EXPECT_EQ(decodeAnswer(replies[size_t(index)]).value, expected[index]);
}

TEST_F(HandleAskPassCommandTest, HostKeyDecisionIsAnsweredAndNeverStored) {
    auto log = std::make_shared<ResponderLog>();
    // The last argument asks to remember the decision, which must have no effect for a host key.
    HandleAskPassCommand::shared().answerWithEntry(
        pending(AskPassRequest::sshHostKey(host(), QStringLiteral("SHA256:x")), log), QStringLiteral("yes"),
        true);
    EXPECT_EQ(decodeAnswer(log->snapshot().front()).value, QStringLiteral("yes"));
    const std::expected<QStringList, KeychainError> entries =
        Keychain::accounts(QStringLiteral("Tarn.") + host() + ".ssh");
    // An error from the keyring must not pass for an empty list, so success is checked first.
    ASSERT_TRUE(entries.has_value());
    EXPECT_TRUE(entries->isEmpty());
}

TEST_F(HandleAskPassCommandTest, CancelledPromptAnswersCancelWithAnEmptyValue) {
    // A result without an entry means the user cancelled. This differs from returning no result at
    // all, which leaves the prompt open, as in the test with two prompts.
    auto presenter = std::make_shared<TestPromptPresenter>(
        [](const QStringList&, const AskPassRequest&) { return AskPassPromptResult{}; });
    HandleAskPassCommand::setPromptPresenter(presenter);
    auto log = std::make_shared<ResponderLog>();
    HandleAskPassCommand::shared().presentPrompt(
        pending(AskPassRequest::repositoryUsername(QUrl(QStringLiteral("https://server"))), log));
    ASSERT_TRUE(waitUntil([&] { return !log->snapshot().empty(); }));
    const Answer answer = decodeAnswer(log->snapshot().front());
    EXPECT_EQ(answer.name, QStringLiteral("askPasswdResponse_Cancel"));
    // Both ids are copied from the request, so that the answer finds the prompt program that
    // asked.
    EXPECT_EQ(answer.tarnProcessId, ::getpid());
    EXPECT_EQ(answer.askPassProcessId, 9312);
    EXPECT_EQ(answer.value, QString());
}

TEST_F(HandleAskPassCommandTest, WithoutAWindowTheRequestIsRefused) {
    tarn::test::LogCapture capture;
    auto log = std::make_shared<ResponderLog>();
    HandleAskPassCommand::shared().presentPrompt(pending(AskPassRequest::genericPassword(), log));
    // Unlike a request from elsewhere, this one is legitimate, so its refusal leaves one log line.
    EXPECT_EQ(capture.linesContaining("Cannot find active window controller").size(), 1u);
    EXPECT_TRUE(log->snapshot().empty());
    EXPECT_EQ(log->refused(), 1);
}

TEST_F(HandleAskPassCommandTest, TwoOpenPromptsEachAnswerTheirOwnRequest) {
    // Returning no result keeps each prompt in openPrompts, so the test can answer them later in
    // an order of its choice.
    auto presenter = std::make_shared<TestPromptPresenter>(
        [](const QStringList&, const AskPassRequest&) { return std::optional<AskPassPromptResult>(); });
    HandleAskPassCommand::setPromptPresenter(presenter);
    tarn::test::LogCapture capture;
    auto first = std::make_shared<ResponderLog>();
    auto second = std::make_shared<ResponderLog>();
    HandleAskPassCommand::shared().presentPrompt(pending(AskPassRequest::genericPassword(), first, 1));
    HandleAskPassCommand::shared().presentPrompt(pending(AskPassRequest::genericPassword(), second, 2));
    ASSERT_EQ(presenter->openPrompts.size(), 2u);
    EXPECT_EQ(capture.linesContaining("Test window: askPasswdRequest").size(), 2u);

    // Answered in reverse on purpose: a handler that remembered only the latest request, or
    // replied in the order of asking, would send "two" to process 1.
    presenter->openPrompts[1](enteredValue(QStringLiteral("two"), false));
    presenter->openPrompts[0](enteredValue(QStringLiteral("one"), false));
    ASSERT_TRUE(waitUntil([&] { return !first->snapshot().empty() && !second->snapshot().empty(); }));
    EXPECT_EQ(decodeAnswer(first->snapshot().front()).askPassProcessId, 1);
    EXPECT_EQ(decodeAnswer(first->snapshot().front()).value, QStringLiteral("one"));
    EXPECT_EQ(decodeAnswer(second->snapshot().front()).askPassProcessId, 2);
    EXPECT_EQ(decodeAnswer(second->snapshot().front()).value, QStringLiteral("two"));
}

} // namespace
