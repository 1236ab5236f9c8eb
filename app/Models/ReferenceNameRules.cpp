/*
 * Tests a typed name against ordered rules and returns the message for the first one broken, or an
 * empty optional when the name passes. Both validators run commonRules first and add their own
 * rules after it, so a shared rule's message wins over a specific one.
 */
#include "Models/ReferenceNameRules.h"

#include <QSet>

namespace {

// Built once; shared by both rule lists.
const QSet<QChar>& caretCharacters() {
    // A local static is built on the first call, and the language makes that initialization
    // thread-safe.
    static const QSet<QChar> set{QLatin1Char('~'), QLatin1Char('^')};
    return set;
}

const QSet<QChar>& wildcardCharacters() {
    static const QSet<QChar> set{QLatin1Char('?'), QLatin1Char('*'), QLatin1Char('[')};
    return set;
}

bool containsAny(const QString& name, const QSet<QChar>& characters) {
    // Goes through UTF-16 units, which is enough because each character in the sets is a single
    // unit.
    for (const QChar character : name) {
        if (characters.contains(character))
            return true;
    }
    return false;
}

// The rules that both lists begin with; a name that begins with "-" is refused as well, since git would
// take such a name for an option wherever it stands among the arguments.
std::optional<QString> commonRules(const QString& name) {
    // The order decides which message is shown: "a.." breaks this rule and the next, and reports
    // this one.
    if (name.endsWith(QLatin1Char('.')))
        return QStringLiteral("Name cannot end with '.'");
    if (name.contains(QLatin1String("..")))
        return QStringLiteral("Name cannot contain '..'");
    if (containsAny(name, caretCharacters()))
        return QStringLiteral("Name cannot contain ASCII control characters '~^'");
    if (containsAny(name, wildcardCharacters()))
        return QStringLiteral("Name cannot contain '?', '*' or '['");
    if (name.contains(QLatin1String("@{")))
        return QStringLiteral("Name cannot contain '@{'");
    if (name.contains(QLatin1Char('\\')))
        return QStringLiteral("Name cannot contain '\\'");
    // Only the whole name "@" is refused; "user@home" passes.
    if (name == QLatin1String("@"))
        return QStringLiteral("Name cannot be the single '@' character");
    if (name.startsWith(QLatin1Char('/')))
        return QStringLiteral("Name cannot begin with '/'");
    if (name.startsWith(QLatin1Char('-')))
        return QStringLiteral("Name cannot begin with '-'");
    return std::nullopt;
}

// A pasted web address passes: the formatter folds its "://" to one "/".
bool hasRepeatedSlash(const QString& name) {
    return name.contains(QLatin1String("//")) && !name.contains(QLatin1String("://"));
}

} // namespace

std::optional<QString> validateReferenceName(const QString& name) {
    if (std::optional<QString> message = commonRules(name))
        return message;
    // Refuses a dot at the start of a later path part: "a/.b" fails, "a.b" passes.
    if (name.contains(QLatin1String("/.")))
        return QStringLiteral("Name cannot contain '/.'");
    // Needs both conditions, so "main.lock" passes here while validateReleaseName refuses it.
    if (name.contains(QLatin1Char('/')) && name.endsWith(QLatin1String(".lock")))
        return QStringLiteral("Name cannot contain '/' and end with '.lock'");
    if (hasRepeatedSlash(name))
        return QStringLiteral("Name cannot contain multiple '/'");
    return std::nullopt;
}

std::optional<QString> validateReleaseName(const QString& name) {
    if (std::optional<QString> message = commonRules(name))
        return message;
    // Looks at the start of the whole name only; a dot after a slash is not tested in this list.
    if (name.startsWith(QLatin1Char('.')))
        return QStringLiteral("Name cannot start with '.'");
    if (name.endsWith(QLatin1String(".lock")))
        return QStringLiteral("Name cannot end with '.lock'");
    if (hasRepeatedSlash(name))
        return QStringLiteral("Name cannot contain multiple '/'");
    return std::nullopt;
}
