/*
 * Builds and reads a parsed git configuration held in compact form. The builder appends all text
 * to one byte buffer and stores sections and variables as offsets into it, sharing repeated texts;
 * build then hands that storage to an immutable GitConfig. Variables belong to the section added
 * last, so call order matters.
 */
#include "Models/GitConfig.h"

#include <algorithm>

#include <QHash>

GitConfig::GitConfig(const std::vector<Section>& sections) {
    Builder builder;
    for (const Section& section : sections) {
        builder.addSection(section.name.toUtf8(), section.subSection.toUtf8());
        for (const Variable& variable : section.variables)
            builder.addVariable(variable.name.toUtf8(), variable.value.toUtf8());
    }
    storage_ = std::move(builder.storage_);
}

// The first match in stored order wins. Sections are compared by name alone, so one with a
// subsection can match too.
std::optional<QString> GitConfig::value(const QString& section, const QString& name) const {
    for (const SectionView& candidate : sections()) {
        if (candidate.name != section)
            continue;
        for (const Variable& variable : candidate.variables) {
            if (variable.name == name)
                return variable.value;
        }
    }
    return std::nullopt;
}

bool operator==(const GitConfig& left, const GitConfig& right) {
    const GitConfig::Sections leftSections = left.sections();
    const GitConfig::Sections rightSections = right.sections();
    // Equal sizes are required before the loop, which advances the right-hand iterator without an
    // end check.
    if (leftSections.size() != rightSections.size())
        return false;
    auto other = rightSections.begin();
    for (const GitConfig::SectionView& section : leftSections) {
        const GitConfig::SectionView otherSection = *other++;
        if (section.name != otherSection.name || section.subSection != otherSection.subSection ||
            !std::ranges::equal(section.variables, otherSection.variables))
            return false;
    }
    return true;
}

void GitConfig::Builder::reserve(qsizetype bytes, size_t sections, size_t variables) {
    storage_.bytes.reserve(bytes);
    storage_.sections.reserve(sections);
    storage_.variables.reserve(variables);
}

GitConfig::Text GitConfig::Builder::keep(QByteArrayView text) {
    // The table keeps its own copy of each remembered text (the views given last only for the call); a
    // few thousand are enough for the names and the common values of any real file.
    constexpr qsizetype kMostRemembered = 4096;
    // Wraps the caller's bytes without copying, just for the lookup.
    const QByteArray bytes = QByteArray::fromRawData(text.data(), text.size());
    if (const auto found = kept_.constFind(bytes); found != kept_.cend())
        return *found;
    // The offset is taken before the append. In an empty buffer "user" becomes offset 0, length 4,
    // and "name" offset 4, length 4; a second "user" returns the first entry and adds no bytes.
    const Text kept{static_cast<uint32_t>(storage_.bytes.size()), static_cast<uint32_t>(text.size())};
    storage_.bytes.append(text);
    // Past the limit texts are still stored, only no longer remembered for sharing.
    if (kept_.size() < kMostRemembered)
        kept_.insert(text.toByteArray(), kept);
    return kept;
}

void GitConfig::Builder::addSection(QByteArrayView name, QByteArrayView subSection) {
    StoredSection section;
    section.name = keep(name);
    section.subSection = keep(subSection);
    // A section is a start index and a count, so its variables must lie next to each other.
    section.firstVariable = storage_.variables.size();
    storage_.sections.push_back(section);
}

void GitConfig::Builder::addVariable(QByteArrayView name, QByteArrayView value) {
    storage_.variables.push_back({keep(name), keep(value)});
    // Needs an earlier addSection, since back() on an empty vector is undefined.
    ++storage_.sections.back().variableCount;
}

std::shared_ptr<const GitConfig> GitConfig::Builder::build() {
    // The remembered offsets refer to the buffer that is about to be moved away.
    kept_.clear();
    storage_.bytes.squeeze();
    return std::shared_ptr<const GitConfig>(new GitConfig(std::move(storage_)));
}

std::optional<GitConfigFileOption> GitConfigFileOption::fromRawValue(const QString& rawValue) {
    // Comparing against rawValue keeps the option texts in one place for both directions.
    for (const GitConfigFileOption& option : {local, global}) {
        if (option.rawValue() == rawValue)
            return option;
    }
    return std::nullopt;
}

QString GitConfigFileOption::rawValue() const {
    return value_ == Value::local ? QStringLiteral("--local") : QStringLiteral("--global");
}

size_t qHash(const GitConfigFileOption& option, size_t seed) {
    return qHash(option.rawValue(), seed);
}
