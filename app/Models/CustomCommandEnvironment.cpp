#include "Models/CustomCommandEnvironment.h"

#include "Utils/StringUtilities.h"

namespace {

QString asIs(const QString& value) {
    return value;
}

QString percentEncoded(const QString& value) {
    QString encoded;
    for (const char byte : value.toUtf8()) {
        const auto c = static_cast<unsigned char>(byte);
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
            encoded += QLatin1Char(static_cast<char>(c));
        else
            encoded += QStringLiteral("%%1").arg(c, 2, 16, QLatin1Char('0')).toUpper();
    }
    return encoded;
}

} // namespace

QString CustomCommandEnvironment::expand(const QString& text, QString (*form)(const QString&)) const {
    QString result = text;
    for (const Variable& variable : variables_) {
        if (!variable.name.isEmpty())
            result.replace(variable.name, form(variable.value));
    }
    return result;
}

QString CustomCommandEnvironment::expandVariables(const QString& text, bool escaping) const {
    return expand(text, escaping ? percentEncoded : asIs);
}

QString CustomCommandEnvironment::expandVariablesForShell(const QString& text) const {
    return expand(text, Strings::shellQuoted);
}
