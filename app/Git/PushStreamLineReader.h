#pragma once

// The lines of what a git child process writes into a pipe, read while it runs: a line ends at a carriage
// return or at a line feed, whichever comes first, so that each progress report that git rewrites in place
// (ended by a bare carriage return) comes out as a line of its own. A carriage return followed by a line
// feed ends two lines, the second one empty. Lines come without their separator, decoded with the stream's
// encoding (ISO Latin 1 when that fails, so every line yields text); the bytes after the last separator
// are the last line. The reader reads a device that it owns and closes when destroyed, or is fed the
// bytes as the process spawner hands them over (the streamed git runs read their pipes so). One reading
// thread.

#include <memory>
#include <optional>

#include <QByteArrayView>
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
    // Fed through append(); end() when the stream has ended.
    explicit PushStreamLineReader(QStringConverter::Encoding encoding = QStringConverter::Utf8);

    void append(QByteArrayView bytes) { reader_.append(bytes); }
    void end() { reader_.end(); }

    // The next line, blocking while the pipe has none complete; none once the stream has ended and every
    // byte was handed out, and from then on without reading again. Fed, none also while no line is
    // complete before end().
    std::optional<QString> nextLine();
    // The separator that ended the line nextLine() gave last: "\r", "\n", or nothing for the last bytes.
    const QString& lineBreak() const { return lineBreak_; }

private:
    LineReader reader_;
    QString lineBreak_;
};
