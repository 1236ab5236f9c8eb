#pragma once

// The lines of what a git child process writes into a pipe, read while it runs: a line ends at a carriage
// return or at a line feed, whichever comes first, so that each progress report that git rewrites in place
// (ended by a bare carriage return) comes out as a line of its own. A carriage return followed by a line
// feed ends two lines, the second one empty. Lines come without their separator, decoded with the stream's
// encoding (ISO Latin 1 when that fails, so every line yields text); the bytes after the last separator
// are the last line. The reader owns the device and closes it when destroyed. One reading thread.

#include <memory>
#include <optional>

#include <QIODevice>
#include <QString>
#include <QStringConverter>

#include "Extensions/Foundation/LineReader.h"

class PushStreamLineReader {
public:
    // The runner reads pipes with UTF-8 and chunks of 4096 bytes.
    static constexpr qint64 defaultChunkSize = 4096;

    PushStreamLineReader(std::unique_ptr<QIODevice> fileHandle,
                         QStringConverter::Encoding encoding = QStringConverter::Utf8,
                         qint64 chunkSize = defaultChunkSize);

    // The next line, blocking while the pipe has none complete; none once the stream has ended and every
    // byte was handed out, and from then on without reading again.
    std::optional<QString> nextLine();

private:
    LineReader reader_;
};
