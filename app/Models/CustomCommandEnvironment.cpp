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
    // One pass over the original text: a value is inserted once and never read again, so a value that
    // holds another variable's name (a branch called "$path", say) stays that text, and a quoted value can
    // never be opened up by a later replacement inside it. Where several names start at one place, the
    // earlier variable wins, as it did when the variables were replaced one after another.
    QString result;
    result.reserve(text.size());
    const QStringView rest(text);
    qsizetype position = 0;
    while (position < text.size()) {
        const Variable* found = nullptr;
        for (const Variable& variable : variables_) {
            if (!variable.name.isEmpty() && rest.sliced(position).startsWith(variable.name)) {
                found = &variable;
                break;
            }
        }
        if (found) {
            result += form(found->value);
            position += found->name.size();
        } else {
            result += text[position];
            ++position;
        }
    }
    return result;
}

QString CustomCommandEnvironment::expandVariables(const QString& text, bool escaping) const {
    return expand(text, escaping ? percentEncoded : asIs);
}

QString CustomCommandEnvironment::expandVariablesForShell(const QString& text) const {
    return expand(text, Strings::shellQuoted);
}
