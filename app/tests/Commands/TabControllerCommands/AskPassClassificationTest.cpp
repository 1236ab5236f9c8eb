#include <vector>

#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "Commands/TabControllerCommands/HandleAskPassCommand.h"

namespace {

const QString kUnknownHost =
    QStringLiteral("The authenticity of host '[127.0.0.1]:2222 ([127.0.0.1]:2222)' can't be established.\n"
                   "ED25519 key fingerprint is SHA256:47DEQpj8HBSa+/TImW+5JCeuQeRkm5NMpJWZG3hSuFU.\n"
                   "This key is not known by any other names.\n"
                   "Are you sure you want to continue connecting (yes/no/[fingerprint])? ");
const QString kChangedAddressKey = QStringLiteral(
    "Warning: the ECDSA host key for 'server' differs from the key for the IP address '10.0.0.5'\n"
    "Offending key for IP in /home/dev/.ssh/known_hosts:3\n"
    "Matching host key in /home/dev/.ssh/known_hosts:7\n"
    "Are you sure you want to continue connecting (yes/no)? ");

struct Case {
    const char* name;
    QStringList arguments;
    AskPassRequest expected;
};

// The prompt texts as git 2.39 and OpenSSH 9.2 write them (git's "%s for '%s': ", ssh's
// "%s@%s's password: " and "Enter passphrase for key '%.100s': ", and ssh's host-key questions).
TEST(AskPassClassificationTest, RealPromptTextsOfGitAndSsh) {
    const std::vector<Case> cases = {
        {"user name",
         {QStringLiteral("Username for 'https://server': ")},
         AskPassRequest::repositoryUsername(QUrl(QStringLiteral("https://server")))},
        {"user name with a port and the program's own path first",
         {QStringLiteral("/usr/lib/tarn/tarn_askpasswd"),
          QStringLiteral("Username for 'http://127.0.0.1:8080': ")},
         AskPassRequest::repositoryUsername(QUrl(QStringLiteral("http://127.0.0.1:8080")))},
        {"password for a URL with user-info",
         {QStringLiteral("Password for 'https://dev@server': ")},
         AskPassRequest::internetPassword(QStringLiteral("dev"), QUrl(QStringLiteral("https://dev@server")))},
        {"password for a URL without a user",
         {QStringLiteral("Password for 'https://server': ")},
         AskPassRequest::genericPassword()},
        {"key passphrase",
         {QStringLiteral("Enter passphrase for key '/home/dev/.ssh/id_ed25519': ")},
         AskPassRequest::sshPassphrase(QStringLiteral("/home/dev/.ssh/id_ed25519"))},
        {"ssh password",
         {QStringLiteral("dev@server's password: ")},
         AskPassRequest::internetPassword(QStringLiteral("dev"), QUrl(QStringLiteral("ssh://dev@server")))},
        {"unknown host key",
         {kUnknownHost},
         AskPassRequest::sshHostKey(QStringLiteral("[127.0.0.1]:2222 ([127.0.0.1]:2222)"),
                                    QStringLiteral("SHA256:47DEQpj8HBSa+/TImW+5JCeuQeRkm5NMpJWZG3hSuFU"))},
        {"host key that differs from the address's",
         {kChangedAddressKey},
         AskPassRequest::sshHostKey(QStringLiteral("server (10.0.0.5)"), QString())},
        {"a host-key warning that asks nothing",
         {QStringLiteral("Warning: the ECDSA host key for 'server' differs from the key for the IP address "
                         "'10.0.0.5'")},
         AskPassRequest::genericPassword()},
        {"other kind word",
         {QStringLiteral("Token for 'https://server': ")},
         AskPassRequest::genericPassword()},
        {"unknown prompt", {QStringLiteral("Enter PIN for 'YubiKey': ")}, AskPassRequest::genericPassword()},
        {"an unparsable URL ends the search",
         {QStringLiteral("Username for 'not a url': "), QStringLiteral("Enter passphrase for key '/k': ")},
         AskPassRequest::genericPassword()},
        {"an unrelated text before a passphrase prompt",
         {QStringLiteral("unrelated"), QStringLiteral("Enter passphrase for key '/k': ")},
         AskPassRequest::sshPassphrase(QStringLiteral("/k"))},
        {"no texts", {}, AskPassRequest::genericPassword()},
    };
    for (const Case& test : cases) {
        const AskPassRequest request = HandleAskPassCommand::parse(test.arguments);
        EXPECT_EQ(request, test.expected) << test.name << ": " << request.description().toStdString();
    }
}

TEST(AskPassClassificationTest, UserNameWithAnAtSignSurvivesWhole) {
    const AskPassRequest request =
        HandleAskPassCommand::parse({QStringLiteral("Password for 'https://dev%40corp@server': ")});
    ASSERT_EQ(request.kind(), AskPassRequest::Kind::internetPassword);
    EXPECT_EQ(request.username(), QStringLiteral("dev@corp"));
    EXPECT_EQ(request.url().host(), QStringLiteral("server"));
    EXPECT_EQ(request.url().userInfo(QUrl::FullyEncoded), QStringLiteral("dev%40corp"));
}

TEST(AskPassClassificationTest, UrlParsing) {
    const std::optional<QUrl> split =
        HandleAskPassCommand::parseUrl(QStringLiteral("https://dev:pa:ss w@server/x"));
    ASSERT_TRUE(split);
    EXPECT_EQ(split->userName(), QStringLiteral("dev"));
    EXPECT_EQ(split->password(), QStringLiteral("pa:ss w"));
    EXPECT_EQ(split->host(), QStringLiteral("server"));

    EXPECT_FALSE(HandleAskPassCommand::parseUrl(QStringLiteral("server:path")));
    EXPECT_FALSE(HandleAskPassCommand::parseUrl(QStringLiteral("https://")));
    EXPECT_FALSE(HandleAskPassCommand::parseUrl(QStringLiteral("no url")));
    EXPECT_EQ(HandleAskPassCommand::parseUrl(QStringLiteral("https://server:8443/repo.git")),
              QUrl(QStringLiteral("https://server:8443/repo.git")));
}

TEST(AskPassClassificationTest, NoLogLineShowsThePasswordOfAPromptUrl) {
    tarn::test::LogCapture capture;
    const spdlog::level::level_enum level = Log::logger().level();
    Log::logger().set_level(spdlog::level::trace);
    HandleAskPassCommand::parse({QStringLiteral("Password for 'https://dev:hunter2@server': ")});
    HandleAskPassCommand::parse({QStringLiteral("Username for 'https://dev:hunter2@ser ver': ")});
    Log::logger().set_level(level);
    EXPECT_FALSE(capture.linesContaining("Parsing url").empty());
    EXPECT_FALSE(capture.linesContaining("Cannot parse").empty());
    EXPECT_TRUE(capture.linesContaining("hunter2").empty());
}

} // namespace
