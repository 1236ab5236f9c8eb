#include "Git/LfsPointerRules.h"

#include <vector>

#include <QRegularExpression>
#include <QStringList>

#include "Platform/Log.h"

namespace {

constexpr qsizetype kMaximumLength = 3072;

std::vector<QRegularExpressionMatch> allMatches(const QRegularExpression& pattern, const QString& text) {
    std::vector<QRegularExpressionMatch> matches;
    QRegularExpressionMatchIterator iterator = pattern.globalMatch(text);
    while (iterator.hasNext())
        matches.push_back(iterator.next());
    return matches;
}

// A size group: ASCII digits within 64 bits (the group may be empty, which is no size).
std::optional<int64_t> size(const QRegularExpressionMatch& match, int group) {
    const QStringView text = match.capturedView(group);
    if (text.isEmpty())
        return std::nullopt;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    }
    bool ok = false;
    const qlonglong value = text.toLongLong(&ok);
    return ok ? std::optional<int64_t>(value) : std::nullopt;
}

std::optional<LfsPointer> pointer(const QRegularExpressionMatch& match, int idGroup, int sizeGroup) {
    const std::optional<int64_t> bytes = size(match, sizeGroup);
    if (!bytes)
        return std::nullopt;
    return LfsPointer{match.captured(idGroup), *bytes};
}

} // namespace

const QString& LfsPointerRules::versionLine() {
    static const QString line = QStringLiteral("version https://git-lfs.github.com/spec/v1");
    return line;
}

std::optional<LfsPointerRules::LfsPointerPair> LfsPointerRules::lfsPointerPair(const QString& diff,
                                                                               bool unmerged) {
    static const QRegularExpression diffPattern(
        QStringLiteral("([-+])oid sha256:(\\b[0-9a-f]{64})\\n([-+])size (\\d*)"));
    // One side's pointer lines in a combined diff: removed from the working tree's file by git's large-file
    // filter, or, where git merged the two pointers as text, added between its conflict markers.
    static const QRegularExpression combinedPattern(
        QStringLiteral("( -|- | \\+|\\+ )oid sha256:(\\b[0-9a-f]{64})\\n( -|- | \\+|\\+ )size (\\d*)"));
    static const QRegularExpression combinedSameSizePattern(
        QStringLiteral("- oid sha256:(\\b[0-9a-f]{64})\\n -oid sha256:(\\b[0-9a-f]{64})\n--size (\\d*)"));

    if (diff.isEmpty() || diff.size() > kMaximumLength)
        return std::nullopt;
    const auto pair = [](std::optional<LfsPointer> src,
                         std::optional<LfsPointer> dst) -> std::optional<LfsPointerPair> {
        if (!src || !dst)
            return std::nullopt;
        return LfsPointerPair{std::move(src), std::move(dst)};
    };
    if (unmerged) {
        const auto combined = allMatches(combinedPattern, diff);
        if (combined.size() == 2)
            return pair(pointer(combined[1], 2, 4), pointer(combined[0], 2, 4));
        const auto sameSize = allMatches(combinedSameSizePattern, diff);
        if (sameSize.size() == 1)
            return pair(pointer(sameSize[0], 2, 3), pointer(sameSize[0], 1, 3));
    }
    const auto plain = allMatches(diffPattern, diff);
    if (plain.size() != 2)
        return std::nullopt;
    return pair(pointer(plain[0], 2, 4), pointer(plain[1], 2, 4));
}

bool LfsPointerRules::isLfsPointer(const QString& text) {
    return text.size() >= 121 && text.size() <= 1023 && text.contains(versionLine()) &&
           text.contains(QLatin1String("oid sha256:"));
}

std::optional<LfsPointer> LfsPointerRules::parseLfsPointer(const QString& output) {
    const QStringList lines = output.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    if (lines.size() != 3) {
        TARN_LOG_WARNING("Unexpected line count of lfs pointer: '{}'", output);
        return std::nullopt;
    }
    const QStringList oid = lines[1].split(QLatin1Char(':'));
    if (oid.size() != 2)
        return std::nullopt;
    const QStringList size = lines[2].split(QLatin1Char(' '));
    if (size.size() != 2)
        return std::nullopt;
    const QString& number = size[1];
    const qsizetype first =
        !number.isEmpty() && (number.front() == QLatin1Char('+') || number.front() == QLatin1Char('-')) ? 1
                                                                                                        : 0;
    if (first == number.size())
        return std::nullopt;
    for (qsizetype i = first; i < number.size(); ++i) {
        if (number[i] < QLatin1Char('0') || number[i] > QLatin1Char('9'))
            return std::nullopt;
    }
    bool ok = false;
    const qlonglong value =
        QStringView(number).mid(number.front() == QLatin1Char('+') ? 1 : 0).toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return LfsPointer{oid[1], value};
}
