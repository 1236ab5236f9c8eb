// The lines a streamed run hands its handlers, from the pieces the process spawner delivers.

#include <gtest/gtest.h>

#include <QStringList>

#include "Git/StreamedLines.h"

namespace {

struct Piece {
    uint8_t kind;
    const char* bytes;
};

// Each delivered line as "<kind>:<line>", line breaks written as \r and \n.
QStringList delivered(bool outputLinesEndAtCarriageReturns, std::initializer_list<Piece> pieces) {
    QStringList lines;
    const StreamedLines::Deliver deliver = [&lines](uint8_t kind, const QString& line) {
        QString shown = line;
        shown.replace(QLatin1Char('\r'), QStringLiteral("\\r"))
            .replace(QLatin1Char('\n'), QStringLiteral("\\n"));
        lines.append(QString::number(kind) + QLatin1Char(':') + shown);
    };
    StreamedLines streamed(outputLinesEndAtCarriageReturns);
    for (const Piece& piece : pieces)
        streamed.take(piece.kind, piece.bytes, deliver);
    streamed.finish(deliver);
    return lines;
}

TEST(StreamedLinesTest, PiecesBecomeLinesWithTheirBreaks) {
    // git's progress on standard error: each report goes on when written, one that stays on screen (not
    // a progress report) when a line feed or the end shows that it stays.
    EXPECT_EQ(delivered(true, {{1, "Writing objects:  50% (1/2)\r"},
                               {1, "Writing objects: 100% (2/2), done.\n"},
                               {1, "remote: Resolving\r"},
                               {0, "ok refs/heads/main\r\n"},
                               {0, "Done"}}),
              (QStringList{"1:Writing objects:  50% (1/2)\\r", "1:Writing objects: 100% (2/2), done.\\n",
                           "0:ok refs/heads/main\\r", "0:\\n", "0:Done", "1:remote: Resolving\\n"}));
    // A line over two pieces comes whole, two lines in one piece come apart.
    EXPECT_EQ(delivered(true, {{1, "fatal: one"}, {1, " line\nsecond\n"}}),
              (QStringList{"1:fatal: one line\\n", "1:second\\n"}));
    // Without carriage returns ending them, standard output's lines go on as the spawner ended them.
    EXPECT_EQ(delivered(false, {{0, "a\r\n"}, {0, "b\rc\n"}, {1, "x\r\n"}}),
              (QStringList{"0:a\\r\\n", "0:b\\rc\\n", "1:x\\r", "1:\\n"}));
}

} // namespace
