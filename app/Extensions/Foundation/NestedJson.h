#pragma once

// Strings read out of nested JSON objects, as the hosting-service clients find them in a service's
// answers. A value of another kind than the one asked for (a number, a list, a null) gives none.

#include <optional>

#include <QJsonObject>
#include <QString>

// object[key][subkey] when it is a string.
std::optional<QString> nestedJsonString(const QString& key, const QString& subkey, const QJsonObject& object);
// object[key][arrayKey][index][subkey] when it is a string; an index outside the array gives none.
std::optional<QString> nestedJsonString(const QString& key, const QString& arrayKey, qsizetype index,
                                        const QString& subkey, const QJsonObject& object);
