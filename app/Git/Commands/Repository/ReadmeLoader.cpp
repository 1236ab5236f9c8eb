#include "Git/Commands/Repository/ReadmeLoader.h"

#include <optional>

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QTextBoundaryFinder>

#include "Extensions/Bt/MarkdownHtml.h"

namespace {

// UTF-8 unless a byte-order mark names another Unicode encoding; text that does not decode is unreadable.
std::optional<QString> decodedText(const QByteArray& bytes) {
    const std::optional<QStringConverter::Encoding> marked = QStringConverter::encodingForData(bytes);
    QStringDecoder decoder(marked.value_or(QStringConverter::Utf8), QStringConverter::Flag::Stateless);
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

} // namespace

GitResult<QString> loadReadme(const GitModule& gitModule) {
    const QString path = gitModule.path() + QStringLiteral("/README.md");
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return gitFailure(ResultError::notFound());
    const std::optional<QString> text = decodedText(file.readAll());
    if (!text)
        return gitFailure(ResultError::notFound());

    if (const std::optional<qsizetype> cut = cutPosition(*text, kReadmeCharacterLimit))
        return QStringLiteral("<pre>") + text->left(*cut).toHtmlEscaped() + QStringLiteral("</pre>");

    return renderMarkdownToHtml(*text);
}
