/*
 * Builds link rules whose pattern has compiled and hands out one shared empty collection; the
 * constructor is private, so make is the way in from outside the class.
 */
#include "Models/BugtrackerCollection.h"

#include "Platform/Log.h"

BugtrackerLinkDefinition::BugtrackerLinkDefinition(QString name, Level level, QRegularExpression regex,
                                                   QString regexString, QString urlString)
    : name_(std::move(name))
    , regex_(std::move(regex))
    , regexString_(std::move(regexString))
    , urlString_(std::move(urlString))
    , level_(level) {}

QString BugtrackerLinkDefinition::levelName(Level level) {
    switch (level) {
    case Level::system:
        return QStringLiteral("system");
    case Level::shared:
        return QStringLiteral("shared");
    case Level::local:
        return QStringLiteral("local");
    }
    // Reached only by a value outside the enumerators; gives a null string.
    return {};
}

std::optional<BugtrackerLinkDefinition>
BugtrackerLinkDefinition::make(QString name, Level level, QString regexString, QString urlString) {
    // Compiled from a copy of the text, because the error log and the finished rule both still
    // need regexString.
    QRegularExpression regex(regexString);
    if (!regex.isValid()) {
        TARN_LOG_ERROR("Invalid bugtracker regex: '{}'", regexString);
        return std::nullopt;
    }
    return BugtrackerLinkDefinition(std::move(name), level, std::move(regex), std::move(regexString),
                                    std::move(urlString));
}

const std::shared_ptr<const BugtrackerCollection>& BugtrackerCollection::empty() {
    // Initialised on the first call, thread-safely, and shared by later callers.
    static const auto instance =
        std::make_shared<const BugtrackerCollection>(std::vector<BugtrackerLinkDefinition>{});
    return instance;
}
