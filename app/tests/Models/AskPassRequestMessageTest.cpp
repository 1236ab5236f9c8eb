/*
 * Pins the JSON text of a credential prompt in both directions: decode turns a request into a
 * struct or an empty optional, and askPassReplyText builds the answer. Answers are parsed again
 * before they are compared, so member order and the style of escaping may vary. Notification names
 * are compared with literal strings, so a renamed one fails here.
 */
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include "Models/AskPassRequestMessage.h"
#include "UI/DistributedNotificationNames.h"

namespace {

TEST(AskPassRequestMessageTest, DecodesTheFourMembers) {
    const std::optional<AskPassRequestMessage> message = AskPassRequestMessage::decode(
        QStringLiteral(R"({"tarnProcessId":501,"askPassProcessId":9312,"noPrompt":false,)"
                       R"("arguments":["Username for 'https://server': "],"extra":{"ignored":true}})"));
    ASSERT_TRUE(message);
    EXPECT_EQ(*message,
              (AskPassRequestMessage{501, 9312, false, {QStringLiteral("Username for 'https://server': ")}}));

    // An empty arguments array is a complete request; the member has to be there, but it may hold
    // nothing.
    const std::optional<AskPassRequestMessage> empty = AskPassRequestMessage::decode(
        QStringLiteral(R"({"tarnProcessId":1,"askPassProcessId":2,"noPrompt":true,"arguments":[]})"));
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->noPrompt);
    EXPECT_TRUE(empty->arguments.isEmpty());
}

TEST(AskPassRequestMessageTest, AnyMissingOrMistypedMemberFailsTheWholeRequest) {
    // Apart from the last three texts, each breaks one member: 501.5 is a number but no integer, 0
    // does not pass for false, one non-string element spoils the whole list, and
    // 18446744073709551615 lies beyond a signed 64-bit integer. The two literals without a comma
    // between them join into one text.
    for (const char* text : {
             R"({"tarnProcessId":501,"askPassProcessId":9312,"arguments":[]})",
             R"({"tarnProcessId":"501","askPassProcessId":9312,"noPrompt":false,"arguments":[]})",
             R"({"tarnProcessId":501.5,"askPassProcessId":9312,"noPrompt":false,"arguments":[]})",
             R"({"tarnProcessId":501,"askPassProcessId":9312,"noPrompt":0,"arguments":[]})",
             R"({"tarnProcessId":501,"askPassProcessId":9312,"noPrompt":false,"arguments":["a",1]})",
             R"({"tarnProcessId":501,"askPassProcessId":9312,"noPrompt":false,"arguments":"a"})",
             R"({"tarnProcessId":18446744073709551615,"askPassProcessId":9312,"noPrompt":false,)"
             R"("arguments":[]})",
             R"([501,9312,false,[]])",
             "not json",
             "",
         })
        EXPECT_FALSE(AskPassRequestMessage::decode(QString::fromUtf8(text))) << text;
}

TEST(AskPassRequestMessageTest, AnswerTextHoldsExactlyTheIdsAndTheValue) {
    const std::optional<QString> text = askPassReplyText(777, 9312, QString());
    ASSERT_TRUE(text);
    // None of the values contains a space, so a space here could only come from indented output.
    EXPECT_FALSE(text->contains(' '));
    const QJsonObject answer = QJsonDocument::fromJson(text->toUtf8()).object();
    EXPECT_EQ(answer, (QJsonObject{{QStringLiteral("tarnProcessId"), 777},
                                   {QStringLiteral("askPassProcessId"), 9312},
                                   {QStringLiteral("value"), QString()}}));

    // Quote, newline, backslash and a non-ASCII letter must come back unchanged after one round of
    // escaping and parsing.
    const QJsonObject quoted =
        QJsonDocument::fromJson(askPassReplyText(1, 2, QStringLiteral("p\"w\n\\ü"))->toUtf8()).object();
    EXPECT_EQ(quoted.value(QStringLiteral("value")).toString(), QStringLiteral("p\"w\n\\ü"));
}

TEST(AskPassRequestMessageTest, NamesAreTheCompanionProgramsOwn) {
    EXPECT_EQ(DistributedNotificationName::askPasswdRequest(), QStringLiteral("askPasswdRequest"));
    EXPECT_EQ(DistributedNotificationName::askPasswdResponseUsername(),
              QStringLiteral("askPasswdResponse_Username"));
    EXPECT_EQ(DistributedNotificationName::askPasswdResponsePassword(),
              QStringLiteral("askPasswdResponse_Password"));
    EXPECT_EQ(DistributedNotificationName::askPasswdResponseCancel(),
              QStringLiteral("askPasswdResponse_Cancel"));
    EXPECT_EQ(DistributedNotificationName::tarnApiRequest(), QStringLiteral("tarnApi_Request"));
}

} // namespace
