/*
 * Builds the palette's first list in two steps: update filters each source into its own section,
 * then orders the sections by how well their first rows match. The constructor sorts both command
 * lists once, and every update filters those sorted lists again, so one query leaves no trace in
 * the next. Repositories are read from the referenced manager on each update, so the manager has
 * to outlive the provider.
 */
#include "Controllers/QuickLaunch/CommandProviders/DefaultCommandProvider.h"

#include <algorithm>
#include <vector>

#include <QDir>

#include "Platform/NamedImage.h"
#include "Utils/FuzzyMatch.h"
#include "Utils/PathUtilities.h"

namespace {

// One titled group while update is still deciding the order. update stores a section only when it
// has rows, which is what allows the scoring step to read items.front().
struct CommandSection {
    QString title;
    QList<CommandProviderItem> items;
};

} // namespace

DefaultCommandProvider::DefaultCommandProvider(QList<CommandDescriptor> commands,
                                               QList<CommandDescriptor> customCommands,
                                               const RepositoryManager& repositories)
    : allCommands_(sortedByName(std::move(commands)))
    , allCustomCommands_(sortedByName(std::move(customCommands)))
    , repositories_(repositories) {}

QList<CommandDescriptor> DefaultCommandProvider::sortedByName(QList<CommandDescriptor> descriptors) {
    std::stable_sort(descriptors.begin(), descriptors.end(),
                     [](const CommandDescriptor& left, const CommandDescriptor& right) {
                         // Case-sensitive comparison puts capitals before small letters: "Zoo"
                         // comes before "apple", since Z is U+005A and a is U+0061.
                         return QString::compare(left.name, right.name, Qt::CaseSensitive) < 0;
                     });
    return descriptors;
}

QString DefaultCommandProvider::homeRelativePath(const QString& path, const QString& home) {
    // Both paths are cleaned first, so a trailing slash or a doubled separator in either one does
    // not change the result.
    return PathUtilities::relativePath(QDir::cleanPath(path), QDir::cleanPath(home), QStringLiteral("~/"));
}

CommandProviderItem DefaultCommandProvider::repositoryItem(const RepositoryManager::Repository& repository) {
    CommandProviderItem item;
    item.kind = CommandProviderItem::Kind::repository;
    // The alias wins over the name derived from the path. update matches against this same title,
    // so a repository with an alias is found by the alias or by its path.
    item.title = repository.alias ? *repository.alias : RepositoryManager::defaultName(repository.path);
    item.secondaryText = homeRelativePath(repository.path, QDir::homePath());
    item.icon = NamedImage::image(QStringLiteral("NSFolder"));
    item.repository = repository;
    return item;
}

QList<CommandProviderItem> DefaultCommandProvider::commandSection(const QList<CommandDescriptor>& descriptors,
                                                                  const QString& query) const {
    QList<CommandProviderItem> rows;
    // With a query the best match comes first, which update relies on when it scores a section by
    // its first row. With an empty query the name order of descriptors is kept.
    const QList<CommandDescriptor> kept =
        fuzzyFilter(query, descriptors, [](const CommandDescriptor& descriptor) { return descriptor.name; });
    for (const CommandDescriptor& descriptor : kept)
        rows.append(CommandProviderItem::command(descriptor));
    return rows;
}

void DefaultCommandProvider::update(const QString& query) {
    items_.clear();
    std::vector<CommandSection> sections;
    if (!query.isEmpty()) {
        const QList<RepositoryManager::Repository> all(repositories_.repositories.begin(),
                                                       repositories_.repositories.end());
        const QList<RepositoryManager::Repository> kept = fuzzyFilter(
            query, all,
            [](const RepositoryManager::Repository& repository) { return repositoryItem(repository).title; },
            [](const RepositoryManager::Repository& repository) { return repository.path; });
        if (!kept.isEmpty()) {
            CommandSection section{QStringLiteral("Repositories"), {}};
            for (const auto& repository : kept)
                section.items.append(repositoryItem(repository));
            sections.push_back(std::move(section));
        }
    } else {
        // Without a query only the recent repositories are offered, not the whole list, and they
        // stay in the order the manager returns them.
        const std::vector<RepositoryManager::Repository> recent = repositories_.recentRepositories(8);
        if (!recent.empty()) {
            CommandSection section{QStringLiteral("Recent Repositories"), {}};
            for (const auto& repository : recent)
                section.items.append(repositoryItem(repository));
            sections.push_back(std::move(section));
        }
    }
    // The rows live only inside this if statement and are moved into the section. A list without a
    // match adds neither rows nor a header.
    if (QList<CommandProviderItem> rows = commandSection(allCommands_, query); !rows.isEmpty())
        sections.push_back({QStringLiteral("Commands"), std::move(rows)});
    if (QList<CommandProviderItem> rows = commandSection(allCustomCommands_, query); !rows.isEmpty())
        sections.push_back({QStringLiteral("Custom Commands"), std::move(rows)});
    // Best first row on top; with an empty query every score is the same and the order above stays.
    std::vector<double> scores;
    // A section's score is that of its first title alone. A repository kept because of its path is
    // still scored by its title here.
    for (const CommandSection& section : sections)
        scores.push_back(fuzzyMatch(query, section.items.front().title).score);
    // Indexes are sorted instead of the sections, so that each score keeps pointing at its
    // section. Scores 0.4, 0.9 and 0.4 turn the order 0, 1, 2 into 1, 0, 2: the second section
    // rises, and the two equal ones keep their places because the sort is stable.
    std::vector<std::size_t> order(sections.size());
    for (std::size_t index = 0; index < order.size(); ++index)
        order[index] = index;
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t left, std::size_t right) { return scores[left] > scores[right]; });
    for (const std::size_t index : order) {
        items_.append(CommandProviderItem::header(sections[index].title));
        items_.append(sections[index].items);
    }
}
