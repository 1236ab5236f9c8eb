#include "Git/Commands/Repository/ReadmeLoader.h"

#include <cstdlib>
#include <optional>

#include <stdlib.h>

#include <QStringDecoder>
#include <QTextBoundaryFinder>

#include "Extensions/Bt/MarkdownHtml.h"
#include "Extensions/Foundation/FileManagerExtensions.h"
#include "Utils/FileNameBytes.h"

namespace {

// The bytes read of a README: enough for the longest text shown, in any Unicode encoding.
constexpr qint64 kReadmeByteLimit = kReadmeCharacterLimit * 16;

// UTF-8 unless a byte-order mark names another Unicode encoding; text that does not decode is unreadable.
// The beginning of a longer file (cutShort) may end inside a character, which is left out.
std::optional<QString> decodedText(const QByteArray& bytes, bool cutShort) {
    const std::optional<QStringConverter::Encoding> marked = QStringConverter::encodingForData(bytes);
    QStringDecoder decoder(marked.value_or(QStringConverter::Utf8),
                           cutShort ? QStringConverter::Flag::Default : QStringConverter::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    if (text.startsWith(QChar::ByteOrderMark))
        text.remove(0, 1);
    return text;
}

// The length in UTF-16 units of the first limit user-perceived characters; none when there are no more.
std::optional<qsizetype> cutPosition(const QString& text, qsizetype limit) {
    if (text.size() <= limit)
        return std::nullopt;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    while (finder.toNextBoundary() != -1) {
        if (++count == limit)
            return finder.position() < text.size() ? std::optional<qsizetype>(finder.position())
                                                   : std::nullopt;
    }
    return std::nullopt;
}

// The README's file: "README.md" of the working tree, or the file a link there names when that file lies in
// the working tree too. A committed link could name any file of the user's, which the pane would show.
std::optional<QString> readmeFile(const GitModule& gitModule) {
    const auto real = [](const QString& path) -> std::optional<QByteArray> {
        char* resolved = ::realpath(FileNameBytes::encode(path).constData(), nullptr);
        if (!resolved)
            return std::nullopt;
        QByteArray bytes(resolved);
        std::free(resolved);
        return bytes;
    };
    const std::optional<QByteArray> tree = real(gitModule.path());
    const std::optional<QByteArray> file = real(gitModule.path() + QStringLiteral("/README.md"));
    if (!tree || !file || !file->startsWith(*tree == "/" ? *tree : *tree + '/'))
        return std::nullopt;
    return FileNameBytes::decode(*file);
}

} // namespace

GitResult<QString> loadReadme(const GitModule& gitModule) {
    const std::optional<QString> file = readmeFile(gitModule);
    if (!file)
        return gitFailure(ResultError::notFound());
    // Never a blocking read (a FIFO in place of the file) and never more than the shown text can take.
    std::optional<QByteArray> bytes =
        FileManager::readRegularFile(*file, nullptr, FileManager::Links::refuse, kReadmeByteLimit + 1);
    if (!bytes)
        return gitFailure(ResultError::notFound());
    const bool cutShort = bytes->size() > kReadmeByteLimit;
    if (cutShort)
        bytes->truncate(kReadmeByteLimit);
    const std::optional<QString> text = decodedText(*bytes, cutShort);
    if (!text)
        return gitFailure(ResultError::notFound());

    const std::optional<qsizetype> cut = cutPosition(*text, kReadmeCharacterLimit);
    if (cut || cutShort)
        return QStringLiteral("<pre>") + text->left(cut.value_or(text->size())).toHtmlEscaped() +
               QStringLiteral("</pre>");

    return renderMarkdownToHtml(*text);
}
