/*
 * Takes each line from the wrapped reader and moves its trailing separator, if any, into
 * lineBreak_.
 */
#include "Git/PushStreamLineReader.h"

PushStreamLineReader::PushStreamLineReader(std::unique_ptr<QIODevice> fileHandle,
                                           QStringConverter::Encoding encoding, qint64 chunkSize)
    : reader_(std::move(fileHandle), encoding, chunkSize) {}

PushStreamLineReader::PushStreamLineReader(QStringConverter::Encoding encoding)
    : reader_(encoding) {}

std::optional<QString> PushStreamLineReader::nextLine() {
    std::optional<QString> line = reader_.nextLine();
    // Cleared on each call, so neither an unterminated last line nor the end reports an earlier
    // separator.
    lineBreak_.clear();
    if (line && (line->endsWith(u'\n') || line->endsWith(u'\r'))) {
        lineBreak_ = line->right(1);
        line->chop(1);
    }
    return line;
}
