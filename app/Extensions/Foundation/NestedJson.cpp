#include "Extensions/Foundation/NestedJson.h"

#include <QJsonArray>
#include <QJsonValue>

namespace {

std::optional<QString> stringAt(const QJsonObject& object, const QString& key) {
    const QJsonValue value = object.value(key);
    return value.isString() ? std::optional<QString>(value.toString()) : std::nullopt;
}

} // namespace

std::optional<QString> nestedJsonString(const QString& key, const QString& subkey,
                                        const QJsonObject& object) {
    const QJsonValue inner = object.value(key);
    return inner.isObject() ? stringAt(inner.toObject(), subkey) : std::nullopt;
}

std::optional<QString> nestedJsonString(const QString& key, const QString& arrayKey, qsizetype index,
                                        const QString& subkey, const QJsonObject& object) {
    const QJsonValue inner = object.value(key);
    if (!inner.isObject())
        return std::nullopt;
    const QJsonValue list = inner.toObject().value(arrayKey);
    if (!list.isArray())
        return std::nullopt;
    const QJsonArray array = list.toArray();
    if (index < 0 || index >= array.size() || !array.at(index).isObject())
        return std::nullopt;
    return stringAt(array.at(index).toObject(), subkey);
}
