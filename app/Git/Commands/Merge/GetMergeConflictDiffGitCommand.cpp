#include "Git/Commands/Merge/GetMergeConflictDiffGitCommand.h"

#include <limits>
#include <tuple>
#include <utility>

#include <QDir>
#include <QFile>
#include <QStringDecoder>

#include "Git/GitRequestFactory.h"
#include "Git/GitWorkTree.h"
#include "Models/GitArguments.h"
#include "Utils/FileNameBytes.h"

namespace {

// Whether the versions of path in the index stages 2 and 3 end without a line feed, read in one run: each
// object comes as "<id> <type> <size>", its content and a line feed, or as "<name> missing". A side that
// cannot be read counts as ending with one.
std::pair<bool, bool> sidesEndingWithoutLineFeed(const GitModule& gitModule, const QString& path) {
    // One object name a line: a path with a line break cannot be asked about this way.
    if (path.contains(QLatin1Char('\n')) || path.contains(QLatin1Char('\r')))
        return {false, false};
    const QByteArray input = FileNameBytes::encode(QStringLiteral(":2:%1\n:3:%1\n").arg(path));
    const GitDataResponse response =
        gitRequest(gitModule, {QStringLiteral("cat-file"), QStringLiteral("--batch")}, {.stdIn = input})
            .executeData();
    if (!response)
        return {false, false};
    const QByteArray& output = response->stdoutData;
    bool ends[2] = {false, false};
    qsizetype at = 0;
    for (bool& endsWithout : ends) {
        const qsizetype header = output.indexOf('\n', at);
        if (header < 0)
            break;
        const QList<QByteArray> fields = output.mid(at, header - at).split(' ');
        at = header + 1;
        bool number = false;
        const qsizetype size = fields.size() == 3 && fields[1] == "blob" ? fields[2].toLongLong(&number) : 0;
        if (!number || size < 0 || at + size > output.size())
            continue;
        endsWithout = size > 0 && output.at(at + size - 1) != '\n';
        at += size + 1;
    }
    return {ends[0], ends[1]};
}

} // namespace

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
    std::tie(text.localEndsWithoutLineFeed, text.remoteEndsWithoutLineFeed) =
        sidesEndingWithoutLineFeed(gitModule, path);
    return text;
}
