#include "Models/BugtrackerLinks.h"

#include <memory>

#include <QRegularExpression>

#include "Models/BugtrackerCollection.h"
#include "Platform/Log.h"

#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

namespace {

// Patterns come from files of the repository, so a pattern that backtracks without end must not hold up
// the message it is applied to: each match attempt gets a step budget, and a rule stops at its first
// exhausted budget or after a bounded number of matches.
constexpr uint32_t kMatchLimit = 200000;
constexpr uint32_t kDepthLimit = 10000;
constexpr int kMaximumMatchesPerRule = 1000;

struct GroupRange {
    qsizetype start = -1; // -1: the group took no part
    qsizetype end = -1;
};

// The matches of pattern in text, each with its groups (0 is the whole match), in text order; empty
// matches are skipped.
std::vector<std::vector<GroupRange>> limitedMatches(const QString& pattern, const QString& text) {
    int errorCode = 0;
    PCRE2_SIZE errorOffset = 0;
    const std::unique_ptr<pcre2_code, decltype(&pcre2_code_free)> code(
        pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.utf16()), PCRE2_SIZE(pattern.size()), PCRE2_UTF,
                      &errorCode, &errorOffset, nullptr),
        &pcre2_code_free);
    if (!code)
        return {};
    const std::unique_ptr<pcre2_match_context, decltype(&pcre2_match_context_free)> context(
        pcre2_match_context_create(nullptr), &pcre2_match_context_free);
    const std::unique_ptr<pcre2_match_data, decltype(&pcre2_match_data_free)> data(
        pcre2_match_data_create_from_pattern(code.get(), nullptr), &pcre2_match_data_free);
    if (!context || !data)
        return {};
    pcre2_set_match_limit(context.get(), kMatchLimit);
    pcre2_set_depth_limit(context.get(), kDepthLimit);
    const auto subject = reinterpret_cast<PCRE2_SPTR>(text.utf16());
    const auto length = PCRE2_SIZE(text.size());
    std::vector<std::vector<GroupRange>> matches;
    PCRE2_SIZE offset = 0;
    while (offset <= length && int(matches.size()) < kMaximumMatchesPerRule) {
        const int count = pcre2_match(code.get(), subject, length, offset, 0, data.get(), context.get());
        if (count == PCRE2_ERROR_NOMATCH)
            break;
        if (count < 0) {
            TARN_LOG_WARNING("Bugtracker regex '{}' stopped matching (error {})", pattern, count);
            break;
        }
        const PCRE2_SIZE* vector = pcre2_get_ovector_pointer(data.get());
        const uint32_t groups = pcre2_get_ovector_count(data.get());
        std::vector<GroupRange> match(groups);
        for (uint32_t group = 0; group < groups && int(group) < count; ++group) {
            if (vector[2 * group] != PCRE2_UNSET)
                match[group] = {qsizetype(vector[2 * group]), qsizetype(vector[2 * group + 1])};
        }
        if (vector[1] > vector[0]) {
            matches.push_back(std::move(match));
            offset = vector[1];
            continue;
        }
        // An empty match: go on behind the character at that place (both halves of a surrogate pair).
        offset = vector[1] + 1;
        if (offset < length && QChar::isLowSurrogate(text.at(qsizetype(offset)).unicode()))
            ++offset;
    }
    return matches;
}

} // namespace

std::vector<TextLink> bugtrackerLinks(const BugtrackerCollection& bugtrackers, const QString& text,
                                      bool enabled) {
    if (bugtrackers.bugtrackers().empty() || !enabled || text.isEmpty())
        return {};
    // Which address owns each character; -1 for none.
    std::vector<int> owner(static_cast<size_t>(text.size()), -1);
    QStringList urls;
    for (const BugtrackerLinkDefinition& rule : bugtrackers.bugtrackers()) {
        for (const std::vector<GroupRange>& match : limitedMatches(rule.regexString(), text)) {
            QString url = rule.urlString();
            for (int group = 1; group < int(match.size()); ++group) {
                if (match[size_t(group)].start < 0)
                    continue;
                const QString captured = text.mid(match[size_t(group)].start,
                                                  match[size_t(group)].end - match[size_t(group)].start);
                // The message's text fills in path segments ("org/repo" of "org/repo#12" stays two), but
                // cannot add a query, a fragment, user info or another host to the address.
                url.replace(QLatin1Char('$') + QString::number(group),
                            QString::fromLatin1(QUrl::toPercentEncoding(captured, QByteArrayLiteral("/"))));
            }
            urls.push_back(url);
            const int index = static_cast<int>(urls.size() - 1);
            for (qsizetype at = match[0].start; at < match[0].end; ++at)
                owner[static_cast<size_t>(at)] = index;
        }
    }
    std::vector<TextLink> links;
    for (qsizetype at = 0; at < text.size();) {
        const int index = owner[static_cast<size_t>(at)];
        qsizetype end = at + 1;
        while (end < text.size() && owner[static_cast<size_t>(end)] == index)
            ++end;
        if (index >= 0)
            links.push_back(TextLink{at, end - at, urls[index]});
        at = end;
    }
    return links;
}

std::optional<QUrl> openableWebUrl(const QString& link) {
    const QUrl url(link, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return std::nullopt;
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return std::nullopt;
    return url;
}
