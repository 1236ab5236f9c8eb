/*
 * Checks the password prompt program in two ways: its parsing functions are called directly, and
 * the built program is run as a child process while this process plays Tarn on the session bus. In
 * such a run the child sends its request to FakeTarn, which records it and hands it to the test's
 * onRequest, and the reply travels back as a second bus message. The tests then judge the run by
 * exit code, standard output and the recorded requests. One FakeTarn serves the whole test
 * process, so SetUp must empty it before each test that uses the fixture.
 */
#include <limits>
#include <map>
#include <optional>
#include <thread>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusContext>
#include <QDBusMessage>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QObject>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include "AskPasswordApplication.h"
#include "Consts.h"

namespace {

// Path of the built program, set by the build through a macro.
const QString kProgram = QStringLiteral(TARN_ASKPASSWD_PATH);

// A stand-in for Tarn on the session bus: it records each request and replies as the test says.
class FakeTarn : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.oskelo.Tarn.AskPass")
public:
    // Decides the reply to one request; without it the request stays unanswered.
    std::function<void(const QJsonObject& request, const QDBusMessage& call)> onRequest;
    // Requests in order of arrival. The count matters as much as the content: an empty list shows
    // that the program gave up before it asked.
    QList<QJsonObject> requests;

public slots:
    // Qt D-Bus takes the trailing non-const references as output arguments, so the exported method
    // has one string in and two strings out. They stay unset here because the real values go out
    // through reply().
    void askPasswdRequest(const QString& request, QString& name, QString& answer) {
        (void)name;
        (void)answer;
        // Without this Qt would answer with two empty strings as soon as the slot returns. With
        // it, the caller hears nothing until onRequest sends a reply, and the timeout test relies
        // on that silence.
        setDelayedReply(true);
        const QJsonObject object = QJsonDocument::fromJson(request.toUtf8()).object();
        // Text that is no JSON object is recorded too, as an empty object, so the count stays
        // right.
        requests.append(object);
        if (onRequest)
            onRequest(object, message());
    }
};

// Builds the JSON text of an answer. Ids 501 and 9312 with "x" give
// {"askPassProcessId":9312,"tarnProcessId":501,"value":"x"}. With nullopt the value member is left
// out, which is a different case from an empty string.
QString answerText(qint64 tarnProcessId, qint64 askPassProcessId, const std::optional<QString>& value) {
    QJsonObject object{{QStringLiteral("tarnProcessId"), tarnProcessId},
                       {QStringLiteral("askPassProcessId"), askPassProcessId}};
    if (value)
        object.insert(QStringLiteral("value"), *value);
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// Sends the two output arguments of askPasswdRequest. The call must be the message of that very
// request, since createReply takes the receiver and the serial number from it.
void reply(const QDBusMessage& call, const QString& name, const QString& text) {
    QDBusConnection::sessionBus().send(call.createReply(QVariantList{name, text}));
}

// The test process plays Tarn, so its own process id is the Tarn id that the program is told and
// that the answers carry.
qint64 ownPid() {
    return QCoreApplication::applicationPid();
}

struct ProgramRun {
    // Stays -1 when the program could not be started, so a check for 0 or 1 fails then.
    int exitCode = -1;
    bool crashed = false;
    QByteArray out;
    // Measured from just before the start, so it includes the program's start-up time.
    qint64 milliseconds = 0;
};

using Environment = std::map<QString, std::optional<QString>>;

// Runs the program with the prompt arguments while the event loop serves the stand-in Tarn. The variables
// of the program are removed from the inherited environment unless env sets them.
ProgramRun runAskPass(const QStringList& arguments, const Environment& env) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Values set in the shell that runs the tests would otherwise reach the program and change its
    // wait or its target.
    for (const char* name : {Consts::Env::tarnProcessId, Consts::Env::noPrompt, Consts::Env::timeout})
        environment.remove(QString::fromLatin1(name));
    // A nullopt leaves the variable unset, while an empty string sets it to empty text. The test
    // of unusable process ids needs both.
    for (const auto& [name, value] : env) {
        if (value)
            environment.insert(name, *value);
    }
    QProcess process;
    process.setProcessEnvironment(environment);
    // Keeps standard error out of run.out, so a message there does not break the checks for empty
    // output.
    process.setProcessChannelMode(QProcess::SeparateChannels);
    QElapsedTimer clock;
    clock.start();
    process.start(kProgram, arguments);
    ProgramRun run;
    if (!process.waitForStarted(10000))
        return run;
    while (process.state() != QProcess::NotRunning && clock.elapsed() < 60000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        process.waitForFinished(1);
    }
    run.milliseconds = clock.elapsed();
    run.crashed = process.exitStatus() != QProcess::NormalExit;
    run.exitCode = process.exitCode();
    run.out = process.readAllStandardOutput();
    return run;
}

class AskPasswordApplicationTest : public ::testing::Test {
protected:
    // Created and registered on the first call, then kept until the process ends, because the bus
    // names and the object path belong to the connection and not to one test.
    static FakeTarn& fake() {
        static FakeTarn* tarn = [] {
            auto* created = new FakeTarn;
            QDBusConnection bus = QDBusConnection::sessionBus();
            bus.registerService(Consts::tarnInstanceServiceName(ownPid()));
            // A name that claims another process's id: the program must not talk to it.
            bus.registerService(Consts::tarnInstanceServiceName(1));
            bus.registerObject(Consts::tarnObjectPath, created, QDBusConnection::ExportAllSlots);
            return created;
        }();
        return *tarn;
    }

    void SetUp() override {
        // Comes first because a failed ASSERT leaves SetUp at once, before fake() tries to
        // register anything on a dead connection.
        ASSERT_TRUE(QDBusConnection::sessionBus().isConnected())
            << "These tests need a D-Bus session bus: run them with scripts/test";
        fake().requests.clear();
        fake().onRequest = nullptr;
    }

    Environment tarnEnvironment() const {
        return {{QString::fromLatin1(Consts::Env::tarnProcessId), QString::number(ownPid())}};
    }
};

TEST(AskPasswordApplicationParsing, ProcessIdAcceptsOnlyASignAndDigitsWithinRange) {
    // Covers both ends of the signed 64-bit range. One above the maximum, 9223372036854775808,
    // must give nullopt and not wrap to a negative id. Zero and negative numbers do parse, while
    // spaces, a second sign, a hexadecimal prefix or trailing letters do not.
    const std::vector<std::pair<QByteArray, std::optional<qint64>>> cases = {
        {"42", 42},
        {"+42", 42},
        {"-7", -7},
        {"0", 0},
        {"9223372036854775807", std::numeric_limits<qint64>::max()},
        {"-9223372036854775808", std::numeric_limits<qint64>::min()},
        {"9223372036854775808", std::nullopt},
        {"", std::nullopt},
        {"+", std::nullopt},
        {"-", std::nullopt},
        {"12a", std::nullopt},
        {" 12", std::nullopt},
        {"1 2", std::nullopt},
        {"+-1", std::nullopt},
        {"0x10", std::nullopt},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(AskPasswordApplication::parseProcessId(text), expected) << text.constData();
}

TEST(AskPasswordApplicationParsing, ResponseNeedsIntegerIdsAndAStringValue) {
    const std::optional<AskPassResponse> good = AskPasswordApplication::parseResponse(
        QStringLiteral(R"({"tarnProcessId":501,"askPassProcessId":9312,"value":"x"})"));
    ASSERT_TRUE(good);
    EXPECT_EQ(good->tarnProcessId, 501);
    EXPECT_EQ(good->askPassProcessId, 9312);
    EXPECT_EQ(good->value, QStringLiteral("x"));

    // Each text breaks one rule: value missing, value a number, an id given as text, an id with a
    // fraction, an array in place of the object, and no JSON at all.
    for (const char* text : {
             R"({"tarnProcessId":501,"askPassProcessId":9312})",
             R"({"tarnProcessId":501,"askPassProcessId":9312,"value":5})",
             R"({"tarnProcessId":"501","askPassProcessId":9312,"value":"x"})",
             R"({"tarnProcessId":501.5,"askPassProcessId":9312,"value":"x"})",
             R"([501,9312,"x"])",
             "not json",
         })
        EXPECT_FALSE(AskPasswordApplication::parseResponse(QString::fromUtf8(text))) << text;
}

// Anything but a positive number below the limit falls back to the full 120 seconds. So "0" or
// "soon" does not make the wait end at once, and "500" does not lengthen it.
TEST(AskPasswordApplicationParsing, TimeoutSettingOnlyShortensTheWait) {
    EXPECT_EQ(AskPasswordApplication::timeoutFrom(""), 120.0);
    EXPECT_EQ(AskPasswordApplication::timeoutFrom("0.5"), 0.5);
    EXPECT_EQ(AskPasswordApplication::timeoutFrom("3"), 3.0);
    EXPECT_EQ(AskPasswordApplication::timeoutFrom("0"), 120.0);
    EXPECT_EQ(AskPasswordApplication::timeoutFrom("-1"), 120.0);
    EXPECT_EQ(AskPasswordApplication::timeoutFrom("500"), 120.0);
    EXPECT_EQ(AskPasswordApplication::timeoutFrom("soon"), 120.0);
}

TEST_F(AskPasswordApplicationTest, PrintsTheAnswerAndSendsTheWholeArgumentVector) {
    // The handler takes the program's process id from the request, because it is not known before
    // the child runs and the answer must carry it.
    fake().onRequest = [](const QJsonObject& request, const QDBusMessage& call) {
        reply(call, Consts::askPasswdResponseUsername,
              answerText(ownPid(), request.value(QStringLiteral("askPassProcessId")).toInteger(), "dev"));
    };
    const QString prompt = QStringLiteral("Username for 'https://server': ");
    const ProgramRun run = runAskPass({prompt}, tarnEnvironment());
    EXPECT_EQ(run.exitCode, 0);
    // The program ends the value with one line feed of its own, so "dev" arrives as four bytes.
    EXPECT_EQ(run.out, QByteArray("dev\n"));

    ASSERT_EQ(fake().requests.size(), 1);
    const QJsonObject& request = fake().requests.first();
    EXPECT_EQ(request.value(QStringLiteral("tarnProcessId")).toInteger(), ownPid());
    // runAskPass does not report the child's process id, so the test can only check that a
    // positive one was sent.
    EXPECT_GT(request.value(QStringLiteral("askPassProcessId")).toInteger(), 0);
    // Compared as a QJsonValue so that a missing member fails as well; toBool() would turn it into
    // false.
    EXPECT_EQ(request.value(QStringLiteral("noPrompt")), QJsonValue(false));
    const QJsonArray arguments = request.value(QStringLiteral("arguments")).toArray();
    // The program's own path comes first and the prompt second. The directory depends on the
    // build, so only the end of the path is compared.
    ASSERT_EQ(arguments.size(), 2);
    EXPECT_TRUE(arguments.at(0).toString().endsWith(QStringLiteral("tarn_askpasswd")));
    EXPECT_EQ(arguments.at(1).toString(), prompt);
}

// A line feed inside the value neither cuts the output nor gets escaped: "a\nb" is printed as
// "a\nb" plus the closing line feed.
TEST_F(AskPasswordApplicationTest, ValueWithALineFeedIsPrintedAsItIs) {
    fake().onRequest = [](const QJsonObject& request, const QDBusMessage& call) {
        reply(call, Consts::askPasswdResponsePassword,
              answerText(ownPid(), request.value(QStringLiteral("askPassProcessId")).toInteger(), "a\nb"));
    };
    const ProgramRun run =
        runAskPass({QStringLiteral("Password for 'https://dev@server': ")}, tarnEnvironment());
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, QByteArray("a\nb\n"));
}

TEST_F(AskPasswordApplicationTest, NoPromptIsSetOnlyByTheTextOne) {
    for (const auto& [value, expected] : std::vector<std::pair<QString, bool>>{
             {QStringLiteral("1"), true}, {QStringLiteral("true"), false}, {QStringLiteral("0"), false}}) {
        // SetUp runs once for the whole test, not once per value, and the size check below expects
        // exactly one request per round.
        fake().requests.clear();
        fake().onRequest = [](const QJsonObject& request, const QDBusMessage& call) {
            // A cancel ends each run quickly. Its exit code is not checked because only the
            // request matters here.
            reply(call, Consts::askPasswdResponseCancel,
                  answerText(ownPid(), request.value(QStringLiteral("askPassProcessId")).toInteger(), ""));
        };
        Environment env = tarnEnvironment();
        env[QString::fromLatin1(Consts::Env::noPrompt)] = value;
        runAskPass({QStringLiteral("Username for 'https://server': ")}, env);
        ASSERT_EQ(fake().requests.size(), 1) << value.toStdString();
        EXPECT_EQ(fake().requests.first().value(QStringLiteral("noPrompt")), QJsonValue(expected))
            << value.toStdString();
    }
}

// Whatever does not answer this very instance ends the program with a failure and no output, so that git
// and ssh never go on with an empty answer.
TEST_F(AskPasswordApplicationTest, EveryReplyThatIsNoAnswerFailsSilently) {
    using Reply = std::function<void(qint64 askPassProcessId, const QDBusMessage& call)>;
    // Each entry receives the program's process id, so it can build a reply that is right except
    // for the one part under test.
    const std::vector<std::pair<const char*, Reply>> cases = {
        {"cancel",
         [](qint64 id, const QDBusMessage& call) {
             reply(call, Consts::askPasswdResponseCancel, answerText(ownPid(), id, ""));
         }},
        {"cancel without value",
         [](qint64 id, const QDBusMessage& call) {
             // The value is missing, which parseResponse rejects, yet the outcome for the caller
             // must be the same as for a complete cancel.
             reply(call, Consts::askPasswdResponseCancel, answerText(ownPid(), id, std::nullopt));
         }},
        {"answer for another instance",
         [](qint64 id, const QDBusMessage& call) {
             // Name, Tarn id and value are right, and only the addressee is wrong: a request from
             // 9312 would get an answer meant for 9313.
             reply(call, Consts::askPasswdResponsePassword, answerText(ownPid(), id + 1, "secret"));
         }},
        {"answer from another Tarn",
         [](qint64 id, const QDBusMessage& call) {
             reply(call, Consts::askPasswdResponsePassword, answerText(ownPid() + 1, id, "secret"));
         }},
        {"unknown answer name",
         [](qint64 id, const QDBusMessage& call) {
             // Ids and value are valid, so only the unknown name can make the program refuse.
             reply(call, QStringLiteral("askPasswdResponse_Other"), answerText(ownPid(), id, "secret"));
         }},
        {"malformed answer",
         [](qint64, const QDBusMessage& call) {
             reply(call, Consts::askPasswdResponsePassword, QStringLiteral("{not json"));
         }},
        {"error reply",
         [](qint64, const QDBusMessage& call) {
             // A D-Bus error carries no output arguments, so this run takes the error path instead
             // of the parsing of an answer.
             QDBusConnection::sessionBus().send(call.createErrorReply(
                 QStringLiteral("com.oskelo.Tarn.Error.NoAnswer"), QStringLiteral("refused")));
         }},
    };
    for (const auto& [name, answer] : cases) {
        // The init capture copies the function under the same name, since a structured binding
        // cannot be captured directly before C++20.
        fake().onRequest = [answer = answer](const QJsonObject& request, const QDBusMessage& call) {
            answer(request.value(QStringLiteral("askPassProcessId")).toInteger(), call);
        };
        const ProgramRun run =
            runAskPass({QStringLiteral("Password for 'https://dev@server': ")}, tarnEnvironment());
        // Checked apart from the exit code, which has no meaning for a process that crashed.
        EXPECT_FALSE(run.crashed) << name;
        EXPECT_EQ(run.exitCode, 1) << name;
        EXPECT_TRUE(run.out.isEmpty()) << name;
    }
}

TEST_F(AskPasswordApplicationTest, HostKeyQuestionGoesToTarnAndOnlyTheUsersAnswerIsPrinted) {
    const QString question = QStringLiteral(
        "The authenticity of host '[127.0.0.1]:2222 ([127.0.0.1]:2222)' can't be established.\n"
        "ED25519 key fingerprint is SHA256:47DEQpj8HBSa+/TImW+5JCeuQeRkm5NMpJWZG3hSuFU.\n"
        "This key is not known by any other names.\n"
        "Are you sure you want to continue connecting (yes/no/[fingerprint])? ");
    // The host-key question is answered under the password name, like a hidden input, and "no"
    // must come out unchanged.
    fake().onRequest = [](const QJsonObject& request, const QDBusMessage& call) {
        reply(call, Consts::askPasswdResponsePassword,
              answerText(ownPid(), request.value(QStringLiteral("askPassProcessId")).toInteger(), "no"));
    };
    const ProgramRun run = runAskPass({question}, tarnEnvironment());
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, QByteArray("no\n"));
    ASSERT_EQ(fake().requests.size(), 1);
    // The line feeds and brackets of the question must survive the way through the argument vector
    // and JSON.
    EXPECT_EQ(fake().requests.first().value(QStringLiteral("arguments")).toArray().at(1).toString(),
              question);

    // Without a Tarn to ask, the question is not answered at all.
    const ProgramRun alone = runAskPass({question}, {});
    EXPECT_EQ(alone.exitCode, 1);
    EXPECT_TRUE(alone.out.isEmpty());
}

TEST_F(AskPasswordApplicationTest, UnusableTarnProcessIdEndsBeforeAsking) {
    // In order: variable unset, variable empty, a sign without digits, and digits followed by a
    // letter.
    for (const std::optional<QString>& value :
         {std::optional<QString>(), std::optional<QString>(QString()),
          std::optional<QString>(QStringLiteral("+")), std::optional<QString>(QStringLiteral("12a"))}) {
        const ProgramRun run = runAskPass({QStringLiteral("Username for 'https://server': ")},
                                          {{QString::fromLatin1(Consts::Env::tarnProcessId), value}});
        EXPECT_EQ(run.exitCode, 1) << value.value_or(QStringLiteral("(unset)")).toStdString();
        EXPECT_TRUE(run.out.isEmpty());
    }
    EXPECT_TRUE(fake().requests.isEmpty());

    fake().onRequest = [](const QJsonObject& request, const QDBusMessage& call) {
        reply(call, Consts::askPasswdResponseUsername,
              answerText(ownPid(), request.value(QStringLiteral("askPassProcessId")).toInteger(), "dev"));
    };
    // A leading plus is part of the accepted form, so "+501" must reach the same instance as
    // "501".
    const ProgramRun signedId = runAskPass(
        {QStringLiteral("Username for 'https://server': ")},
        {{QString::fromLatin1(Consts::Env::tarnProcessId), QStringLiteral("+") + QString::number(ownPid())}});
    EXPECT_EQ(signedId.exitCode, 0);
    EXPECT_EQ(signedId.out, QByteArray("dev\n"));
}

TEST_F(AskPasswordApplicationTest, NoRunningTarnOrANameHeldByAnotherProcessFailsAtOnce) {
    // Answers with Tarn id 1, which is the id the second run is told to expect. The reply would
    // therefore match, and only a refusal before the request can make that run fail.
    fake().onRequest = [](const QJsonObject& request, const QDBusMessage& call) {
        reply(call, Consts::askPasswdResponsePassword,
              answerText(1, request.value(QStringLiteral("askPassProcessId")).toInteger(), "phished"));
    };
    // No instance owns this name.
    const ProgramRun none =
        runAskPass({QStringLiteral("Username for 'https://server': ")},
                   {{QString::fromLatin1(Consts::Env::tarnProcessId), QStringLiteral("999999999")}});
    EXPECT_EQ(none.exitCode, 1);
    EXPECT_TRUE(none.out.isEmpty());
    // The name of process 1 is held by this test's process, which is not process 1.
    const ProgramRun squatted =
        runAskPass({QStringLiteral("Password for 'https://dev@server': ")},
                   {{QString::fromLatin1(Consts::Env::tarnProcessId), QStringLiteral("1")}});
    EXPECT_EQ(squatted.exitCode, 1);
    EXPECT_TRUE(squatted.out.isEmpty());
    EXPECT_TRUE(fake().requests.isEmpty());
}

// No handler is set, so the request is recorded but never answered.
TEST_F(AskPasswordApplicationTest, TimeOutEndsTheProgramWithAFailureAndNoOutput) {
    Environment env = tarnEnvironment();
    env[QString::fromLatin1(Consts::Env::timeout)] = QStringLiteral("1");
    const ProgramRun run = runAskPass({QStringLiteral("Username for 'https://server': ")}, env);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.out.isEmpty());
    // Shows that the program did ask and then waited, and did not fail early for another reason.
    EXPECT_EQ(fake().requests.size(), 1);
    // Allows 100 ms below the set second for timer inaccuracy. The upper bound is far under the
    // default of 120 seconds, so it shows that the setting took effect.
    EXPECT_GE(run.milliseconds, 900);
    EXPECT_LT(run.milliseconds, 30000);
}

} // namespace

#include "AskPasswordApplicationTest.moc"
