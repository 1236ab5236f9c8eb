#include "Models/CustomCommand.h"

std::optional<CustomCommand::Target> CustomCommand::targetFromRawValue(const QString& rawValue) {
    if (rawValue == QLatin1String("repository"))
        return Target::repository;
    if (rawValue == QLatin1String("revision"))
        return Target::revision;
    if (rawValue == QLatin1String("file"))
        return Target::file;
    if (rawValue == QLatin1String("reference") || rawValue == QLatin1String("ref"))
        return Target::reference;
    if (rawValue == QLatin1String("submodule"))
        return Target::submodule;
    return std::nullopt;
}
