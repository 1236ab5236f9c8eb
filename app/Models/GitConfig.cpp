#include "Models/GitConfig.h"

#include <QHash>

std::optional<QString> GitConfig::value(const QString& section, const QString& name) const {
    for (const Section& candidate : sections_) {
        if (candidate.name != section)
            continue;
        for (const Variable& variable : candidate.variables) {
            if (variable.name == name)
                return variable.value;
        }
    }
    return std::nullopt;
}

std::optional<GitConfigFileOption> GitConfigFileOption::fromRawValue(const QString& rawValue) {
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
