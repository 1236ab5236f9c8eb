#include "Git/Commands/Merge/GetMergeConflictDiffGitCommand.h"

#include <limits>

#include <QDir>
#include <QFile>
#include <QStringDecoder>

#include "Git/GitRequestFactory.h"
#include "Git/GitWorkTree.h"
#include "Models/GitArguments.h"

MergeConflictText::Encoding MergeConflictText::encodingOf(const QByteArray& bytes) {
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString decoded = decoder.decode(bytes);
    return decoder.hasError() ? Encoding::latin1 : Encoding::utf8;
}

QString MergeConflictText::decode(const QByteArray& bytes, Encoding encoding) {
    return encoding == Encoding::utf8 ? QString::fromUtf8(bytes) : QString::fromLatin1(bytes);
}

QByteArray MergeConflictText::encode(const QString& text, Encoding encoding) {
    return encoding == Encoding::utf8 ? text.toUtf8() : text.toLatin1();
}

GitResult<MergeConflictText> GetMergeConflictDiffGitCommand::execute(const GitModule& gitModule,
                                                                     const QString& path) {
    // The largest context git takes covers any file whole.
    const GitRequest request = gitRequest(
        gitModule, {QStringLiteral("diff"), QStringLiteral("--no-color"), QStringLiteral("--no-ext-diff"),
                    QStringLiteral("--no-textconv"),
                    QStringLiteral("--unified=") + QString::number(std::numeric_limits<int32_t>::max()),
                    QStringLiteral("--"), literalPathspec(path)});
    const GitDataResponse response = request.executeData();
    if (!response)
        return response.error().toResult<MergeConflictText>();
    MergeConflictText text;
    text.encoding = MergeConflictText::encodingOf(response->stdoutData);
    text.diff = MergeConflictText::decode(response->stdoutData, text.encoding);
    QFile file(QDir(gitWorkTree(gitModule)).filePath(path));
    if (file.open(QIODevice::ReadOnly) && file.size() > 0) {
        file.seek(file.size() - 1);
        text.noNewLineAtEndOfFile = file.read(1) != "\n";
    }
    return text;
}
