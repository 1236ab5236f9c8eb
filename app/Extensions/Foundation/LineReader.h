#pragma once

// Splitting a byte stream into decoded lines. Git rewrites its progress lines with carriage returns, so
// LineReader ends a line at a carriage return as well as at a line feed; StreamLineReader ends lines at
// one delimiter only (git-lfs's progress file uses line feeds). Both keep the delimiter in the line and
// decode each line with the stream's encoding, ISO Latin 1 as fallback. They own their device and close
// it when they are destroyed; a LineReader may also be fed the bytes as they arrive, without a device.

#include <memory>
#include <optional>

#include <QByteArray>
#include <QByteArrayView>
#include <QIODevice>
#include <QString>
#include <QStringConverter>

class LineReader {
public:
    LineReader(std::unique_ptr<QIODevice> fileHandle, QStringConverter::Encoding encoding, qint64 chunkSize);
    // Fed: the bytes come through append() as they arrive, and end() tells that no more will.
    explicit LineReader(QStringConverter::Encoding encoding);
    LineReader(const LineReader&) = delete;
    LineReader& operator=(const LineReader&) = delete;

    void append(QByteArrayView bytes);
    void end();

    // The next line with its delimiter; at the end the rest without one; then nothing. A fed reader gives
    // nothing also while no line is complete and end() has not been called.
    std::optional<QString> nextLine();

private:
    QStringConverter::Encoding encoding_;
    qint64 chunkSize_;
    QByteArray crData_;
    QByteArray lfData_;
    std::unique_ptr<QIODevice> fileHandle_;
    QByteArray buffer_;
    bool atEof_ = false;
    bool fed_ = false;
    bool ended_ = false;
};

class StreamLineReader {
public:
    StreamLineReader(std::unique_ptr<QIODevice> fileHandle, QStringConverter::Encoding encoding,
                     qint64 chunkSize, char delimiter = '\n');
    StreamLineReader(const StreamLineReader&) = delete;
    StreamLineReader& operator=(const StreamLineReader&) = delete;

    // The next line with its delimiter; at the end of what the device holds now, the rest without one
    // (unless completeOnly is set: the rest then stays buffered); then nothing until seek().
    std::optional<QString> nextLine(bool completeOnly = false);
    // Bytes read from the device but not handed out.
    qsizetype pendingBytes() const { return buffer_.size(); }

    // Moves the device to offset and forgets what was buffered, so that reading starts again there (the
    // file may have grown since the last end).
    bool seek(qint64 offset);
    // The device's position after the bytes read so far.
    qint64 position() const;
    QIODevice* fileHandle() const { return fileHandle_.get(); }

private:
    QStringConverter::Encoding encoding_;
    qint64 chunkSize_;
    QByteArray delimData_;
    std::unique_ptr<QIODevice> fileHandle_;
    QByteArray buffer_;
    bool atEof_ = false;
};
