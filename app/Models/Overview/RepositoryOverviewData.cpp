#include "Models/Overview/RepositoryOverviewData.h"

#include <algorithm>
#include <functional>
#include <unordered_map>

#include "Extensions/Foundation/DateExtensions.h"

namespace {

bool isHeaderStart(QChar c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
}

// The distinct commits in range of the files under prefix: per commit index whether it is one. The range
// is tested once per commit, not once per file a commit touched, and the marks need no ordered set, so
// that a selection of the whole history stays quick.
std::vector<bool> commitsInRange(const RepositoryOverviewData& data, const DateRange& range,
                                 const QString& prefix) {
    const std::size_t count = data.authorDates.size();
    std::vector<bool> seen(count, false);
    std::vector<bool> marked(count, false);
    for (auto it = data.files.lower_bound(prefix); it != data.files.end(); ++it) {
        if (!it->first.startsWith(prefix))
            break;
        for (int index : it->second) {
            if (index < 0 || std::size_t(index) >= count || seen[std::size_t(index)])
                continue;
            seen[std::size_t(index)] = true;
            marked[std::size_t(index)] = range.contains(data.authorDates[std::size_t(index)]);
        }
    }
    return marked;
}

} // namespace

std::vector<RepositoryOverviewData::AuthorCount>
RepositoryOverviewData::authorStatistics(const DateRange& range, const QString& pathPrefix) const {
    const std::vector<bool> marked = commitsInRange(*this, range, pathPrefix);
    // Per author: the count and the smallest (newest) index; by author index, as the tab's ties expect.
    std::vector<std::pair<int, int>> perAuthor(userIdentities.size(), {0, -1});
    for (std::size_t index = 0; index < marked.size(); ++index) {
        if (!marked[index] || index >= authors.size())
            continue;
        const int author = authors[index];
        if (author < 0)
            continue;
        if (std::size_t(author) >= perAuthor.size())
            perAuthor.resize(std::size_t(author) + 1, {0, -1});
        auto& [commits, newest] = perAuthor[std::size_t(author)];
        if (commits++ == 0)
            newest = int(index);
    }
    std::vector<AuthorCount> result;
    for (std::size_t author = 0; author < perAuthor.size(); ++author) {
        const auto [commits, newest] = perAuthor[author];
        if (commits > 0)
            result.push_back({int(author), commits, authorDates[std::size_t(newest)]});
    }
    return result;
}

std::vector<Sha> RepositoryOverviewData::commitShas(const DateRange& range, const QString& pathPrefix) const {
    const std::vector<bool> marked = commitsInRange(*this, range, pathPrefix);
    std::vector<Sha> result;
    for (std::size_t index = 0; index < marked.size() && index < shas.size(); ++index) {
        if (marked[index])
            result.push_back(shas[index]);
    }
    return result;
}

void RepositoryOverviewDataReader::addHeader(const QString& line) {
    // A header that does not parse cannot come from the requested format; it is skipped before anything
    // is appended, so that the per-commit lists stay in step.
    const std::optional<Sha> sha = Sha::fromHexString(QStringView(line).left(40));
    const qsizetype tab = line.indexOf('\t', 40);
    if (!sha || tab < 0)
        return;
    const std::optional<QDateTime> date = dateFromTimestampText(QStringView(line).mid(40, tab - 40));
    if (!date)
        return;
    const QString key = line.mid(tab + 1);
    int position = 0;
    if (auto found = identityIndex_.constFind(key); found != identityIndex_.cend()) {
        position = *found;
    } else {
        const QStringList parts = key.split(QStringLiteral("~#~"));
        if (parts.size() < 2)
            return;
        position = int(data_.userIdentities.size());
        data_.userIdentities.emplace_back(parts[0], parts[1]);
        identityIndex_.insert(key, position);
    }
    data_.shas.push_back(*sha);
    // In local time: the overview's date range counts whole local days.
    data_.authorDates.push_back(date->toLocalTime());
    data_.authors.push_back(position);
    if (data_.shas.size() % 100 == 0 && onProgress)
        onProgress(QString::number(data_.shas.size()) + QStringLiteral(" commits..."));
}

void RepositoryOverviewDataReader::addLine(const QString& rawLine) {
    const QString line = rawLine.trimmed();
    if (line.toUtf8().size() >= 41 && isHeaderStart(line.front())) {
        addHeader(line);
        return;
    }
    const QStringList fields = line.split('\t');
    if (fields.size() < 2 || data_.shas.empty())
        return;
    const int commit = int(data_.shas.size()) - 1;
    QString path;
    if (fields[0].startsWith('R') && fields.size() >= 3) {
        const QString& oldPath = fields[1];
        QString latest = fields[2];
        for (auto found = renames_.find(latest); found != renames_.end(); found = renames_.find(latest))
            latest = found.value();
        if (oldPath != latest)
            renames_.insert(oldPath, latest);
        path = latest;
    } else {
        const QString trimmed = fields[1].trimmed();
        auto found = renames_.find(trimmed);
        path = found != renames_.end() ? found.value() : fields[1];
    }
    data_.files[path].push_back(commit);
}
