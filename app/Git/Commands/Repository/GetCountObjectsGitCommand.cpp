/*
 * Runs git once and picks three figures out of its "name: value" lines. Lines that do not fit are
 * passed over, and the result is built only when all three figures were found; otherwise the
 * caller of execute gets zero sizes instead of an error.
 */
#include "Git/Commands/Repository/GetCountObjectsGitCommand.h"

#include <QStringList>

#include "Git/Commands/Repository/RepositoryCountersGitCommand.h"
#include "Git/GitRequestFactory.h"
#include "Platform/Log.h"

namespace {

// An optional sign and digits, within 64 bits.
std::optional<int64_t> signedDecimal(const QString& text) {
    if (text.isEmpty())
        return std::nullopt;
    const QChar first = text.front();
    const qsizetype digitsStart = (first == QLatin1Char('+') || first == QLatin1Char('-')) ? 1 : 0;
    // A sign with no digits after it is not a number.
    if (digitsStart == text.size())
        return std::nullopt;
    // Checked by hand because toLongLong alone also accepts spaces around the number.
    for (qsizetype i = digitsStart; i < text.size(); ++i) {
        if (text[i] < QLatin1Char('0') || text[i] > QLatin1Char('9'))
            return std::nullopt;
    }
    // After the checks above, what can still fail is the range: 9223372036854775808 is one too
    // many.
    bool ok = false;
    const qlonglong value = text.toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return static_cast<int64_t>(value);
}

} // namespace

GitResult<GetCountObjectsGitCommand::RepositorySize>
GetCountObjectsGitCommand::execute(const GitModule& gitModule) {
    const GitRequest request =
        gitRequest(gitModule, RepositoryCountersGitCommand::withoutFsMonitor(
                                  {QStringLiteral("count-objects"), QStringLiteral("--verbose")}));
    const GitResponse response = request.execute(false);
    if (!response)
        return response.error().toResult<RepositorySize>();
    return parseRepositorySizeInfo(response->stdOut).value_or(RepositorySize());
}

std::optional<GetCountObjectsGitCommand::RepositorySize>
GetCountObjectsGitCommand::parseRepositorySizeInfo(const QString& output) {
    std::optional<int64_t> loose;
    std::optional<int64_t> pack;
    std::optional<int64_t> garbage;
    for (const QString& line : output.split(QLatin1Char('\n'))) {
        // "size-pack: 2048" splits into the name and "2048". The last line break leaves an empty
        // line, which gives one part and is skipped.
        const QStringList parts = line.split(QStringLiteral(": "));
        if (parts.size() != 2)
            continue;
        const std::optional<int64_t> value = signedDecimal(parts[1]);
        if (!value)
            continue;
        if (parts[0] == QLatin1String("size"))
            loose = value;
        else if (parts[0] == QLatin1String("size-pack"))
            pack = value;
        else if (parts[0] == QLatin1String("size-garbage"))
            garbage = value;
    }
    // A size of 0 counts as found; only an absent or unreadable line fails here.
    if (!loose || !pack || !garbage) {
        TARN_LOG_ERROR("Couldn't find repository size info: '{}'", output);
        return std::nullopt;
    }
    // The packs replace the loose size and are not added to it: pack 2048 with loose 40 gives 2048
    // * 1024 = 2097152 bytes, while pack 0 with loose 40 gives 40960.
    return RepositorySize{(*pack != 0 ? *pack : *loose) * 1024, *garbage * 1024};
}
