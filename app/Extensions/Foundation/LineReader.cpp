#include "Extensions/Foundation/LineReader.h"

#include <algorithm>

#include "Extensions/Foundation/DataExtensions.h"

namespace {

QByteArray encoded(QStringConverter::Encoding encoding, QChar character) {
    QStringEncoder encoder(encoding);
    const QByteArray bytes = encoder.encode(QString(character));
    // Every encoding the readers are used with (UTF-8, ISO Latin 1) has both control characters.
    Q_ASSERT(!encoder.hasError() && !bytes.isEmpty());
    return bytes;
}

// Where the first line of buffer ends (just after its delimiter), or -1 when no delimiter is in it.
qsizetype lineEnd(const QByteArray& buffer, const QByteArray& first, const QByteArray& second) {
    const qsizetype a = buffer.indexOf(first);
    const qsizetype b = second.isEmpty() ? -1 : buffer.indexOf(second);
    if (a < 0 && b < 0)
        return -1;
    if (a >= 0 && (b < 0 || a <= b))
        return a + first.size();
    return b + second.size();
}

std::optional<QString> takeLine(QByteArray& buffer, qsizetype end, QStringConverter::Encoding encoding) {
    const QByteArray line = buffer.left(end);
    buffer.remove(0, end);
    return DataExtensions::decodeString(line, encoding);
}

} // namespace

LineReader::LineReader(std::unique_ptr<QIODevice> fileHandle, QStringConverter::Encoding encoding,
                       qint64 chunkSize)
    : encoding_(encoding)
    , chunkSize_(std::max<qint64>(chunkSize, 1))
    , crData_(encoded(encoding, QLatin1Char('\r')))
    , lfData_(encoded(encoding, QLatin1Char('\n')))
    , fileHandle_(std::move(fileHandle)) {
    buffer_.reserve(chunkSize_);
}

LineReader::LineReader(QStringConverter::Encoding encoding)
    : encoding_(encoding)
    , chunkSize_(1)
    , crData_(encoded(encoding, QLatin1Char('\r')))
    , lfData_(encoded(encoding, QLatin1Char('\n')))
    , fed_(true) {}

void LineReader::append(QByteArrayView bytes) {
    buffer_.append(bytes);
}

void LineReader::end() {
    ended_ = true;
}

std::optional<QString> LineReader::nextLine() {
    if (atEof_)
        return std::nullopt;
    while (true) {
        if (const qsizetype end = lineEnd(buffer_, crData_, lfData_); end >= 0)
            return takeLine(buffer_, end, encoding_);
        // Fed, the rest waits for more bytes until the stream has ended.
        if (fed_ && !ended_)
            return std::nullopt;
        const QByteArray chunk = fileHandle_ ? fileHandle_->read(chunkSize_) : QByteArray();
        if (!chunk.isEmpty()) {
            buffer_.append(chunk);
            continue;
        }
        atEof_ = true;
        if (buffer_.isEmpty())
            return std::nullopt;
        return takeLine(buffer_, buffer_.size(), encoding_);
    }
}

StreamLineReader::StreamLineReader(std::unique_ptr<QIODevice> fileHandle, QStringConverter::Encoding encoding,
                                   qint64 chunkSize, char delimiter)
    : encoding_(encoding)
    , chunkSize_(std::max<qint64>(chunkSize, 1))
    , delimData_(encoded(encoding, QLatin1Char(delimiter)))
    , fileHandle_(std::move(fileHandle)) {
    buffer_.reserve(chunkSize_);
}

std::optional<QString> StreamLineReader::nextLine(bool completeOnly) {
    if (atEof_)
        return std::nullopt;
    while (true) {
        if (const qsizetype end = lineEnd(buffer_, delimData_, QByteArray()); end >= 0)
            return takeLine(buffer_, end, encoding_);
        const QByteArray chunk = fileHandle_ ? fileHandle_->read(chunkSize_) : QByteArray();
        if (!chunk.isEmpty()) {
            buffer_.append(chunk);
            continue;
        }
        atEof_ = true;
        if (buffer_.isEmpty() || completeOnly)
            return std::nullopt;
        return takeLine(buffer_, buffer_.size(), encoding_);
    }
}

bool StreamLineReader::seek(qint64 offset) {
    buffer_.clear();
    atEof_ = false;
    return fileHandle_ && fileHandle_->seek(offset);
}

qint64 StreamLineReader::position() const {
    return fileHandle_ ? fileHandle_->pos() : 0;
}
