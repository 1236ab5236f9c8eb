/*
 * Checks that a digest made from bytes, its hex text, its raw bytes and the digest parsed back
 * from text all agree, and that malformed text parses to no digest.
 */
#include <gtest/gtest.h>

#include "Utils/MD5Digest.h"

namespace {

TEST(MD5DigestTest, TheTestSuiteOfTheStandard) {
    const std::vector<std::pair<QByteArray, QString>> suite{
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto& [bytes, text] : suite) {
        const MD5Digest digest(bytes);
        EXPECT_EQ(digest.description(), text) << bytes.toStdString();
        EXPECT_EQ(digest.data().toHex(), text.toLatin1());
        EXPECT_EQ(MD5Digest::fromRawValue(text), digest);
        // Upper-case hex parses to an equal digest, so letter case carries no meaning.
        EXPECT_EQ(MD5Digest::fromRawValue(text.toUpper()), digest);
    }
    // Text is hashed as its UTF-8 bytes, here two bytes for one character.
    EXPECT_EQ(MD5Digest(QStringLiteral("ä")), MD5Digest(QStringLiteral("ä").toUtf8()));
}

TEST(MD5DigestTest, TextsThatAreNoDigest) {
    // Lengths 31 and 33 miss the required 32 on either side. The last two texts have 32 characters
    // and fail only on the final one.
    EXPECT_EQ(MD5Digest::fromRawValue(QString(31, 'a')), std::nullopt);
    EXPECT_EQ(MD5Digest::fromRawValue(QString(33, 'a')), std::nullopt);
    EXPECT_EQ(MD5Digest::fromRawValue(QString(31, 'a') + 'g'), std::nullopt);
    EXPECT_EQ(MD5Digest::fromRawValue(QString(31, 'a') + QChar(0x00e4)), std::nullopt);
}

} // namespace
