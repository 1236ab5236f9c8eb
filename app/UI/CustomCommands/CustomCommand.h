#pragma once

// One user-defined command of a repository, kept as the JSON object its file holds, with where it came
// from. Immutable.

#include <memory>
#include <vector>

#include <QJsonObject>

class GitModule;

class CustomCommand {
public:
    // Shared commands live in the working tree, local ones in the git directory.
    enum class Scope : uint8_t { shared, local };

    CustomCommand(Scope scope, QJsonObject definition)
        : scope_(scope)
        , definition_(std::move(definition)) {}

    Scope scope() const { return scope_; }
    const QJsonObject& definition() const { return definition_; }

    friend bool operator==(const CustomCommand&, const CustomCommand&) = default;

private:
    Scope scope_;
    QJsonObject definition_;
};

using CustomCommands = std::vector<CustomCommand>;

// The commands of ".tarn/custom-commands.json" in the working directory (shared), then those of
// "tarn/custom-commands.json" in the common git directory (local). A missing or unreadable file, or one
// that is not a JSON array, adds nothing; entries that are not objects are skipped. Never fails.
std::shared_ptr<const CustomCommands> loadRepositoryCustomCommands(const GitModule& gitModule);
