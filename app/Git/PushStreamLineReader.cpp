#include "Git/PushStreamLineReader.h"

PushStreamLineReader::PushStreamLineReader(std::unique_ptr<QIODevice> fileHandle,
                                           QStringConverter::Encoding encoding, qint64 chunkSize)
    : reader_(std::move(fileHandle), encoding, chunkSize) {}

std::optional<QString> PushStreamLineReader::nextLine() {
    std::optional<QString> line = reader_.nextLine();
    if (line && (line->endsWith(u'\n') || line->endsWith(u'\r')))
        line->chop(1);
    return line;
}
