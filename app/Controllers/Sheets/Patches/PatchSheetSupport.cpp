/*
 * Supplies the patch sheets with plain values computed from a revision, a count or the first bytes
 * of a patch. The functions share no state and can be called in any order.
 */
#include "Controllers/Sheets/Patches/PatchSheetSupport.h"

#include <algorithm>

#include <QFile>
#include <QFileInfo>

#include "Platform/Log.h"

namespace PatchSheetSupport {

namespace {

QString shortId(const Sha& sha) {
    return sha.hexString().left(7);
}

} // namespace

// For "/work/demo", a commit starting abc1234 and the message "Fix a/b\n\nBody", the result is
// "demo-abc1234-Fix a-b.patch".
QString suggestedFileName(const QString& repositoryPath, const Revision& dst, const std::optional<Sha>& src) {
    QString name = QFileInfo(repositoryPath).fileName() + '-' + shortId(dst.sha()) + '-';
    if (src) {
        name += shortId(*src);
    } else {
        const QString& message = dst.header().message;
        const qsizetype feed = message.indexOf(QLatin1Char('\n'));
        QString subject = feed < 0 ? message : message.left(feed);
        // A message with CRLF line ends still has its "\r" after the cut at "\n", and it must not
        // end up in the file name.
        while (subject.endsWith(QLatin1Char('\n')) || subject.endsWith(QLatin1Char('\r')))
            subject.chop(1);
        while (subject.startsWith(QLatin1Char('\n')))
            subject.remove(0, 1);
        // A "/" in the subject would make the save panel read the name as a folder and a file in it.
        name += subject.replace(QLatin1Char('/'), QLatin1Char('-'));
    }
    return name + QStringLiteral(".patch");
}

QString revisionsLabel(size_t count) {
    return count == 1 ? QStringLiteral("Revision:") : QStringLiteral("Revisions:");
}

int listHeight(size_t count) {
    // Five commits need 105 points and fit, while six would need 126 and are held at 115.
    return static_cast<int>(std::min<size_t>(count * 21, 115));
}

bool containsCommitHeader(const QByteArray& text) {
    return text.startsWith("From ");
}

bool fileContainsCommitHeader(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        TARN_LOG_ERROR("Cannot apply patch:\n'{}'", file.errorString());
        return false;
    }
    // Five bytes are exactly the length of "From ", so a large patch is not read whole. A shorter
    // file simply fails the comparison.
    return containsCommitHeader(file.read(5));
}

} // namespace PatchSheetSupport
