// Lines of a git pipe: ended at a carriage return or a line feed, handed out without them.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <thread>

#include <QBuffer>
#include <QFile>

#include "Git/PushStreamLineReader.h"

namespace {

// A buffer that counts the reads asked of it.
class CountingBuffer : public QBuffer {
public:
    int reads = 0;

protected:
    qint64 readData(char* data, qint64 maxSize) override {
        ++reads;
        return QBuffer::readData(data, maxSize);
    }
};

QStringList allLines(PushStreamLineReader& reader) {
    QStringList lines;
    while (std::optional<QString> line = reader.nextLine())
        lines.append(*line);
    return lines;
}

TEST(PushStreamLineReaderTest, LinesEndAtEitherSeparator) {
    const QByteArray longLine(5000, 'x');
    struct Case {
        const char* name;
        QByteArray stream;
        qint64 chunkSize;
        QStringList lines;
    };
    const std::vector<Case> cases{
        {"line feeds", "a\nb\n", 4096, {"a", "b"}},
        {"carriage return then line feed", "a\r\nb", 4096, {"a", "", "b"}},
        {"progress rewritten in place", "10%\r20%\rdone\n", 4096, {"10%", "20%", "done"}},
        {"no final separator", "one\ntwo", 3, {"one", "two"}},
        {"empty stream", "", 4096, {}},
        {"a line over several chunks", longLine + "\nend", 4096, {QString::fromLatin1(longLine), "end"}},
        {"bytes that are not UTF-8", "caf\xe9\n", 4096, {QString::fromLatin1("caf\xe9")}},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        auto buffer = std::make_unique<CountingBuffer>();
        buffer->setData(testCase.stream);
        buffer->open(QIODevice::ReadOnly);
        CountingBuffer* counted = buffer.get();
        PushStreamLineReader reader(std::move(buffer), QStringConverter::Utf8, testCase.chunkSize);
        EXPECT_EQ(allLines(reader), testCase.lines);
        // Once the end was reported, the device is not read again.
        const int reads = counted->reads;
        EXPECT_FALSE(reader.nextLine());
        EXPECT_EQ(counted->reads, reads);
    }
}

TEST(PushStreamLineReaderTest, ReadsAPipeWhileItsWriterWrites) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    auto file = std::make_unique<QFile>();
    ASSERT_TRUE(
        file->open(fds[0], QIODevice::ReadOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle));
    PushStreamLineReader reader(std::move(file));
    std::thread writer([fd = fds[1]] {
        for (const char* piece :
             {"Writing objects:  50%", "\rWriting objects: 100%", "\rdone.\n", "To remote\n"})
            (void)!::write(fd, piece, std::strlen(piece));
        ::close(fd);
    });
    EXPECT_EQ(allLines(reader),
              (QStringList{"Writing objects:  50%", "Writing objects: 100%", "done.", "To remote"}));
    writer.join();
}

// Fed the bytes as the spawner hands them over, in pieces that need not end at a separator: the lines
// come as the pieces complete them, each with the separator that ended it, and the rest after end().
TEST(PushStreamLineReaderTest, FedPiecesGiveTheirLinesAsTheyComplete) {
    PushStreamLineReader reader;
    const auto take = [&reader] {
        QStringList lines;
        while (std::optional<QString> line = reader.nextLine())
            lines.append(*line + QLatin1Char('|') + reader.lineBreak());
        return lines;
    };
    EXPECT_TRUE(take().isEmpty());
    reader.append("Counting: 1%\rCount");
    EXPECT_EQ(take(), QStringList{"Counting: 1%|\r"});
    reader.append("ing: 2%\r\na\nb");
    EXPECT_EQ(take(), (QStringList{"Counting: 2%|\r", "|\n", "a|\n"}));
    reader.append("c");
    EXPECT_TRUE(take().isEmpty());
    reader.end();
    EXPECT_EQ(take(), QStringList{"bc|"});
    EXPECT_FALSE(reader.nextLine());
}

} // namespace
