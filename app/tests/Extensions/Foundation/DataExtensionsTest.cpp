/*
 * Checks the decoding of bytes to text, with Latin-1 for what is not UTF-8, and two line readers
 * that take their device in chunks and keep the line endings. One ends a line at a carriage return
 * or a line feed, the other at a line feed here, and can go back to a byte offset.
 */
#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "Extensions/Foundation/DataExtensions.h"
#include "Extensions/Foundation/LineReader.h"

#include <QBuffer>

namespace {

TEST(DataExtensionsTest, DecodesUtf8AndFallsBackToLatin1) {
    EXPECT_EQ(DataExtensions::decodeString(QByteArray("gr\xc3\xbc\xc3\x9f")), QString::fromUtf8("grüß"));
    // "\xfc" is no UTF-8: read as ISO Latin 1 it is "ü".
    EXPECT_EQ(DataExtensions::decodeString(QByteArray("gr\xfc\xdf")), QString::fromUtf8("grüß"));
    // A byte-order mark at the start is text, not dropped.
    EXPECT_EQ(DataExtensions::decodeString(QByteArray("\xef\xbb\xbfx"))->size(), 2);
    EXPECT_EQ(decodeStderr(QByteArray()), QString());
    EXPECT_EQ(decodeStderr(QByteArray("fatal: \xff\n")), QString::fromUtf8("fatal: ÿ\n"));
}

TEST(LineReaderTest, SplitsAtCarriageReturnsAndLineFeeds) {
    struct Case {
        QByteArray stream;
        qint64 chunkSize;
        QStringList lines;
    };
    for (const Case& test : {
             // Each break character ends a line of its own, so CRLF yields "one\r" and then "\n".
             // Chunks of two bytes put that pair into different reads.
             Case{"one\r\ntwo\rthree", 2, {"one\r", "\n", "two\r", "three"}},
             Case{"last line without a break", 4096, {"last line without a break"}},
             Case{"a\n\xe9\n", 1, {"a\n", QString::fromUtf8("é\n")}},
             Case{"", 4096, {}},
         }) {
        auto buffer = std::make_unique<QBuffer>();
        buffer->setData(test.stream);
        buffer->open(QIODevice::ReadOnly);
        LineReader reader(std::move(buffer), QStringConverter::Utf8, test.chunkSize);
        QStringList lines;
        while (std::optional<QString> line = reader.nextLine())
            lines.append(*line);
        EXPECT_EQ(lines, test.lines) << test.stream.toStdString();
        // Asking again after the end keeps giving nothing.
        EXPECT_FALSE(reader.nextLine());
    }
}

TEST(LineReaderTest, StreamReaderEndsLinesAtItsDelimiterAndRestartsAtAnOffset) {
    auto buffer = std::make_unique<QBuffer>();
    buffer->setData("x\ry\nz");
    buffer->open(QIODevice::ReadOnly);
    StreamLineReader reader(std::move(buffer), QStringConverter::Utf8, 4096);
    EXPECT_EQ(reader.nextLine(), "x\ry\n");
    EXPECT_EQ(reader.nextLine(), "z");
    EXPECT_FALSE(reader.nextLine());
    EXPECT_EQ(reader.position(), 5);
    // Byte 2 is the y. The reader is already at its end, so seeking has to drop that state along
    // with any buffered text.
    ASSERT_TRUE(reader.seek(2));
    EXPECT_EQ(reader.nextLine(), "y\n");
}

} // namespace
