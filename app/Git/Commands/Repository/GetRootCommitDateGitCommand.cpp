#include "Git/Commands/Repository/GetRootCommitDateGitCommand.h"

#include <charconv>

#include "Git/GitRequestFactory.h"

namespace {

// An optional sign, then only decimal digits, within 64 bits.
std::optional<int64_t> signedDecimal(const QString& text) {
    const QByteArray bytes = text.toLatin1();
    const char* begin = bytes.constData();
    const char* end = begin + bytes.size();
    bool negative = false;
    if (begin != end && (*begin == '+' || *begin == '-')) {
        negative = *begin == '-';
        ++begin;
    }
    if (begin == end || text.size() != bytes.size())
        return std::nullopt;
    uint64_t magnitude = 0;
    const auto [stop, error] = std::from_chars(begin, end, magnitude);
    if (error != std::errc() || stop != end)
        return std::nullopt;
    if (!negative && magnitude > uint64_t(INT64_MAX))
        return std::nullopt;
    if (negative && magnitude > uint64_t(INT64_MAX) + 1)
        return std::nullopt;
    return negative ? int64_t(0 - magnitude) : int64_t(magnitude);
}

} // namespace

std::optional<QDateTime> GetRootCommitDateGitCommand::execute(const GitModule& gitModule) {
    const GitRequest request =
        gitRequest(gitModule, {QStringLiteral("log"), QStringLiteral("--no-show-signature"),
                               QStringLiteral("--max-parents=0"), QStringLiteral("HEAD"),
                               QStringLiteral("--pretty=format:%at")});
    const GitResponse response = request.execute(false);
    if (!response)
        return std::nullopt;
    std::optional<int64_t> newest;
    for (const QString& part : response->stdOut.split('\n', Qt::SkipEmptyParts)) {
        const std::optional<int64_t> value = signedDecimal(part);
        if (value && (!newest || *value > *newest))
            newest = value;
    }
    if (!newest)
        return std::nullopt;
    return QDateTime::fromSecsSinceEpoch(*newest, Qt::UTC);
}
