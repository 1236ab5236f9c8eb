/*
 * Parses git's porcelain push lines into references and words them for the user. read keeps the
 * matching lines in git's order; outcome and rejection then walk that list without changing it and
 * share the wording helpers, so a refused reference reads the same in both. Several references are
 * joined with commas into one line.
 */
#include "Git/Commands/Remotes/PushPorcelain.h"

#include <QRegularExpression>

namespace {

// The name a user knows a reference by: a branch or tag without its folder, anything else in full.
QString shownName(const PushPorcelain::Reference& reference) {
    // "refs/heads/feature/login" gives "feature/login" and "refs/tags/v1" gives "v1", while
    // "refs/notes/commits" stays whole.
    for (const char* prefix : {"refs/heads/", "refs/tags/"}) {
        const QString folder = QString::fromLatin1(prefix);
        if (reference.destination.startsWith(folder))
            return reference.destination.mid(folder.size());
    }
    return reference.destination;
}

QString quotedName(const PushPorcelain::Reference& reference) {
    return QLatin1Char('\'') + shownName(reference) + QLatin1Char('\'');
}

// "[new tag]" gives "New tag"; any other summary in brackets is git's own word for what it made.
QString newReferenceText(const PushPorcelain::Reference& reference) {
    QString kind = reference.summary;
    if (kind.startsWith(QLatin1Char('[')) && kind.endsWith(QLatin1Char(']')))
        kind = kind.mid(1, kind.size() - 2);
    // Indexing kind[0] below needs at least one character, and a summary of "[]" is empty by now
    // as well.
    if (kind.isEmpty())
        kind = QStringLiteral("new reference");
    kind[0] = kind[0].toUpper();
    return kind + QLatin1Char(' ') + quotedName(reference);
}

QString rejectionText(const PushPorcelain::Reference& reference) {
    // "[rejected] (non-fast-forward)", "[remote rejected] (hook declined)": the reason follows the bracket.
    const QString& summary = reference.summary;
    const qsizetype closing = summary.indexOf(QLatin1Char(']'));
    // A summary without a closing bracket is taken whole as the reason.
    const QString reason = closing < 0 ? summary.trimmed() : summary.mid(closing + 1).trimmed();
    const bool byRemote = summary.startsWith(QStringLiteral("[remote rejected]"));
    QString text = quotedName(reference) +
                   (byRemote ? QStringLiteral(" rejected by the remote") : QStringLiteral(" rejected"));
    if (!reason.isEmpty())
        text += QLatin1Char(' ') + reason;
    return text;
}

} // namespace

QString PushPorcelain::argument() {
    return QStringLiteral("--porcelain");
}

PushPorcelain PushPorcelain::read(const QString& output) {
    // The flag may be a space, so a line must not be trimmed before it is matched. The two tabs
    // are required, which keeps out git's ordinary text such as " * [new tag] v1 -> v1".
    static const QRegularExpression line(QStringLiteral("^([ +\\-*!=])\\t([^\\t]*)\\t(.*)$"));
    PushPorcelain report;
    for (QString text : output.split(QLatin1Char('\n'))) {
        // The dot in the pattern also matches a carriage return, which would otherwise end up in
        // the summary.
        if (text.endsWith(QLatin1Char('\r')))
            text.chop(1);
        const QRegularExpressionMatch match = line.match(text);
        if (!match.hasMatch())
            continue;
        // "<source>:<destination>"; a deletion has an empty source (":refs/tags/v1").
        const QString refs = match.captured(2);
        // git allows no colon in a reference name, so "refs/heads/main:refs/heads/dev" splits
        // cleanly. A field without a colon is kept as the destination, with an empty source.
        const qsizetype colon = refs.lastIndexOf(QLatin1Char(':'));
        report.references_.push_back(Reference{match.captured(1).front(),
                                               colon < 0 ? QString() : refs.left(colon),
                                               colon < 0 ? refs : refs.mid(colon + 1), match.captured(3)});
    }
    return report;
}

QString PushPorcelain::outcome() const {
    if (references_.empty())
        return QStringLiteral("Pushed");
    QStringList changes;
    for (const Reference& reference : references_) {
        switch (reference.flag.unicode()) {
        case '*':
            changes << newReferenceText(reference);
            break;
        case ' ':
            changes << QStringLiteral("Updated ") + quotedName(reference) + QStringLiteral(" (") +
                           reference.summary + QLatin1Char(')');
            break;
        case '+':
            changes << QStringLiteral("Forced update of ") + quotedName(reference) + QStringLiteral(" (") +
                           reference.summary + QLatin1Char(')');
            break;
        case '-':
            changes << QStringLiteral("Deleted ") + quotedName(reference);
            break;
        case '!':
            changes << rejectionText(reference);
            break;
        // '=' ends up here and adds no text, so a push whose references were all up to date leaves
        // changes empty and gets the message below.
        default:
            break;
        }
    }
    if (changes.isEmpty())
        return QStringLiteral("Everything up-to-date");
    return changes.join(QStringLiteral(", "));
}

std::optional<QString> PushPorcelain::rejection() const {
    QStringList refused;
    for (const Reference& reference : references_)
        if (reference.flag == QLatin1Char('!'))
            refused << rejectionText(reference);
    // nullopt instead of an empty text lets a caller put its own message in place with value_or.
    if (refused.isEmpty())
        return std::nullopt;
    return refused.join(QStringLiteral(", "));
}
