#pragma once

// One git configuration file as parsed (by the library, through readGitConfig in Git/GitConfigFile.h): its
// sections in file order, each with its subsection and its variables. Exactly one file: "include" and
// "includeIf" sections are ordinary sections here, nothing follows them, and no other level is merged in.
// Immutable; shared by reference and read from any thread.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <QString>

#include "Models/GitResult.h"
#include "Models/UpstreamTrackingReference.h"

class GitConfig {
public:
    struct Variable {
        QString name;
        QString value;

        friend bool operator==(const Variable&, const Variable&) = default;
    };

    struct Section {
        // As the library's parser gives it (as written in the file).
        QString name;
        // The quoted part of the header; empty when there is none.
        QString subSection;
        // In file order, repeated names included.
        std::vector<Variable> variables;

        friend bool operator==(const Section&, const Section&) = default;
    };

    explicit GitConfig(std::vector<Section> sections)
        : sections_(std::move(sections)) {}
    virtual ~GitConfig() = default;

    const std::vector<Section>& sections() const { return sections_; }

    // The value of the first variable called name in the first section called section that has one, in
    // file order; both names compare exactly, the subsection is not looked at. So the first occurrence
    // wins: callers that want the last walk the sections themselves.
    virtual std::optional<QString> value(const QString& section, const QString& name) const;

    // The upstream of every local branch that a "branch" section binds with both "remote" and "merge" (the
    // last of each): the merge name itself for the remote ".", otherwise the merge name mapped through
    // that remote's fetch refspecs. Sorted stably by local in plain text order; a merge name outside
    // "refs/heads/" is logged as an invalid binding and skipped.
    std::vector<UpstreamTrackingReference> readUpstreams() const;

    // Whether a section or variable name as the file writes it is the lower-case name expected: git reads
    // these names without regard to case ("[Remote]", "URL"), subsections with it.
    static bool isName(const QString& name, QLatin1String expected) {
        return name.compare(expected, Qt::CaseInsensitive) == 0;
    }

    friend bool operator==(const GitConfig& left, const GitConfig& right) {
        return left.sections_ == right.sections_;
    }

private:
    std::vector<Section> sections_;
};

// Which of git's configuration files a "git config" command addresses; the raw value is the option.
class GitConfigFileOption {
public:
    enum class Value : uint8_t { local, global };

    static const GitConfigFileOption local;
    static const GitConfigFileOption global;

    // "--local" or "--global"; any other text gives none.
    static std::optional<GitConfigFileOption> fromRawValue(const QString& rawValue);

    Value value() const { return value_; }
    QString rawValue() const;

    friend bool operator==(const GitConfigFileOption&, const GitConfigFileOption&) = default;

private:
    explicit constexpr GitConfigFileOption(Value value)
        : value_(value) {}
    Value value_;
};

inline constexpr GitConfigFileOption GitConfigFileOption::local{GitConfigFileOption::Value::local};
inline constexpr GitConfigFileOption GitConfigFileOption::global{GitConfigFileOption::Value::global};

size_t qHash(const GitConfigFileOption& option, size_t seed = 0);
