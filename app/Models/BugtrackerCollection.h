#pragma once

// The issue-tracker link rules of a repository: each rule turns text matching its pattern into a link.
// Immutable; a refresh builds a new collection.

#include <memory>
#include <optional>
#include <vector>

#include <QRegularExpression>
#include <QString>

class GitModule;
class RepositoryRemotes;

class BugtrackerLinkDefinition {
public:
    // Where the rule comes from: built in (never stored), the project's shared file, or this clone's own.
    enum class Level : uint8_t { system, shared, local };
    // "system", "shared" or "local".
    static QString levelName(Level level);

    // None, with an error logged, when regexString does not compile.
    static std::optional<BugtrackerLinkDefinition> make(QString name, Level level, QString regexString,
                                                        QString urlString);

    const QString& name() const { return name_; }
    const QRegularExpression& regex() const { return regex_; }
    const QString& regexString() const { return regexString_; }
    const QString& urlString() const { return urlString_; }
    Level level() const { return level_; }

    // The compiled expression does not take part.
    friend bool operator==(const BugtrackerLinkDefinition& left, const BugtrackerLinkDefinition& right) {
        return left.name_ == right.name_ && left.regexString_ == right.regexString_ &&
               left.urlString_ == right.urlString_ && left.level_ == right.level_;
    }

private:
    BugtrackerLinkDefinition(QString name, Level level, QRegularExpression regex, QString regexString,
                             QString urlString);

    QString name_;
    QRegularExpression regex_;
    QString regexString_;
    QString urlString_;
    Level level_;
};

class BugtrackerCollection {
public:
    explicit BugtrackerCollection(std::vector<BugtrackerLinkDefinition> bugtrackers)
        : bugtrackers_(std::move(bugtrackers)) {}

    // No rules; made once.
    static const std::shared_ptr<const BugtrackerCollection>& empty();

    const std::vector<BugtrackerLinkDefinition>& bugtrackers() const { return bugtrackers_; }

    friend bool operator==(const BugtrackerCollection&, const BugtrackerCollection&) = default;

private:
    std::vector<BugtrackerLinkDefinition> bugtrackers_;
};

// The rules that apply to the repository; the shared empty collection while links are not enabled.
// Never fails.
std::shared_ptr<const BugtrackerCollection>
getBugtrackerDefinitions(const GitModule& gitModule, const RepositoryRemotes& remotes, bool enabled);
