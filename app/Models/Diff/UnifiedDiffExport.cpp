/*
 * Turns a Diff into git-style patch text from two parts, the file header and the hunks, which the
 * two export functions join differently. unifiedDiffData() keeps the parts in separate strings
 * because they become bytes in different ways, then adds a trailer; unifiedDiffString() writes
 * both into one string. Hunk headers repeat the starts and lengths stored in the chunks without
 * recounting, so these must agree with the groups for git to accept the patch.
 */
#include "Models/Diff/UnifiedDiffExport.h"

#include <QStringEncoder>

#include "Platform/BundleResources.h"
#include "Platform/Log.h"
#include "Utils/FileNameBytes.h"

namespace {

using Option = SubChunk::NoNewLineAtEndOfFile;

// A FileMode holds the octal digits as a decimal number (100644 is written just so), hence %lld
// and not %o; 40000 becomes 040000.
QString modeText(const FileMode& mode) {
    return QString::asprintf("%06lld", static_cast<long long>(mode.rawValue));
}

void appendHunks(QString& text, const Diff& diff) {
    const QStringList& lines = diff.lines();
    const int64_t lineCount = lines.size();
    // Clamps the range to the lines that exist and tells whether the group had a line to write.
    const auto appendGroup = [&](const IndexRange& range, QChar prefix) {
        const int64_t end = std::min(range.upperBound, lineCount);
        for (int64_t index = std::max<int64_t>(range.lowerBound, 0); index < end; ++index) {
            text += prefix;
            text += lines[index];
            // The last line of a version without a final line break: the marker after it says so.
            if (!lines[index].endsWith(QLatin1Char('\n')))
                text += QLatin1Char('\n');
        }
        return range.lowerBound < end;
    };
    // The marker speaks of the line right above it, so an empty group must not write one: it would
    // land on the last line of an earlier group.
    const auto appendMarker = [&](bool wroteGroup, const SubChunk& subChunk, Option option) {
        if (wroteGroup && subChunk.noNewLineAtEndOfFile().contains(option))
            text += QStringLiteral("\\ No newline at end of file\n");
    };
    for (const Chunk& chunk : diff.chunks()) {
        text += QStringLiteral("@@ -%1,%2 +%3,%4 @@\n")
                    .arg(chunk.fromStart())
                    .arg(chunk.fromLength())
                    .arg(chunk.toStart())
                    .arg(chunk.toLength());
        for (const SubChunk& subChunk : chunk.subChunks()) {
            // No marker here: an unchanged last line without a line break is marked through the
            // post-context group.
            appendGroup(subChunk.preContext(), QLatin1Char(' '));
            appendMarker(appendGroup(subChunk.deleted(), QLatin1Char('-')), subChunk, Option::deleted);
            appendMarker(appendGroup(subChunk.added(), QLatin1Char('+')), subChunk, Option::added);
            appendMarker(appendGroup(subChunk.postContext(), QLatin1Char(' ')), subChunk, Option::context);
        }
    }
}

} // namespace

void extractHeader(QString& text, const Diff& diff, bool showFileIndex) {
    const std::optional<QString>& oldPath = diff.oldFilepath();
    const std::optional<QString>& newPath = diff.newFilepath();
    if (!oldPath && !newPath) {
        TARN_LOG_ERROR("OldFileName and NewFileName in Diff are not defined.");
    } else {
        // The diff line needs a path on both sides, so a new or deleted file repeats the one it
        // has; only the --- and +++ lines below use /dev/null.
        const QString& a = oldPath ? *oldPath : *newPath;
        const QString& b = newPath ? *newPath : *oldPath;
        text += QStringLiteral("diff --git a/") + a + QStringLiteral(" b/") + b + QLatin1Char('\n');
    }
    if (showFileIndex) {
        // A new file is created with its own mode, so that an executable stays executable.
        if (!oldPath)
            text += QStringLiteral("new file mode ") +
                    modeText(diff.newFileMode().value_or(FileMode{100644})) + QLatin1Char('\n');
        if (!newPath)
            text += QStringLiteral("deleted file mode ") +
                    modeText(diff.oldFileMode().value_or(FileMode{100644})) + QLatin1Char('\n');
        const bool bothModes = diff.oldFileMode() && diff.newFileMode();
        // A change of mode alone has no index line in git's diff; its mode lines are all that it changes.
        if (bothModes) {
            text += QStringLiteral("old mode ") + modeText(*diff.oldFileMode()) + QLatin1Char('\n');
            text += QStringLiteral("new mode ") + modeText(*diff.newFileMode()) + QLatin1Char('\n');
        }
        if (diff.srcObject() && diff.dstObject()) {
            const QString index =
                QStringLiteral("index ") + *diff.srcObject() + QStringLiteral("..") + *diff.dstObject();
            // The mode joins the index line only when a single side has one, as for a new file
            // ("index a..b 100644"); with two, the mode lines above already carry them. With
            // neither, no index line is written.
            if (bothModes) {
                text += index + QLatin1Char('\n');
            } else if (diff.oldFileMode() || diff.newFileMode()) {
                const FileMode mode = diff.oldFileMode() ? *diff.oldFileMode() : *diff.newFileMode();
                text += index + QLatin1Char(' ') + modeText(mode) + QLatin1Char('\n');
            }
        }
    }
    text +=
        oldPath ? QStringLiteral("--- a/") + *oldPath + QLatin1Char('\n') : QStringLiteral("--- /dev/null\n");
    text +=
        newPath ? QStringLiteral("+++ b/") + *newPath + QLatin1Char('\n') : QStringLiteral("+++ /dev/null\n");
}

std::optional<QByteArray> unifiedDiffData(const Diff& diff) {
    QString header;
    extractHeader(header, diff, true);
    QString text;
    text.reserve(1024);
    appendHunks(text, diff);
    // git reads as many hunk lines as the hunk header counts, so this line is not taken for a
    // deletion as long as the last chunk's lengths are right.
    text += QStringLiteral("--\n") + bundleApplicationInfo();
    QStringEncoder encoder(QStringEncoder::Utf8);
    // encode() returns a lazy object that converts when assigned to the QByteArray; with auto,
    // hasError() would be asked before any conversion had run.
    const QByteArray data = encoder.encode(text);
    if (encoder.hasError())
        return std::nullopt;
    // The header names files: their own bytes, which need not be UTF-8.
    return FileNameBytes::encode(header) + data;
}

QString unifiedDiffString(const Diff& diff) {
    QString text;
    text.reserve(1024);
    // A diff with an old mode is copied without mode lines, so a change of mode is not part of the
    // copy; a new file without one still gets its "new file mode" line.
    extractHeader(text, diff, !diff.oldFileMode());
    appendHunks(text, diff);
    return text;
}
