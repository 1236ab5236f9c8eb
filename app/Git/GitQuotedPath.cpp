/*
 * Turns a path field of git's output back into a file name. pathFromGitOutput() strips the quotes
 * and passes the inside to unquotedPath(), which works on bytes because one character can be
 * spread over several octal escapes.
 */
#include "Git/GitQuotedPath.h"

#include "Utils/FileNameBytes.h"

QByteArray unquotedPath(std::string_view quoted) {
    QByteArray bytes;
    bytes.reserve(static_cast<qsizetype>(quoted.size()));
    for (size_t at = 0; at < quoted.size(); ++at) {
        const char c = quoted[at];
        // A backslash at the very end escapes nothing and is kept as it is.
        if (c != '\\' || at + 1 == quoted.size()) {
            bytes.append(c);
            continue;
        }
        const char escaped = quoted[++at];
        switch (escaped) {
        case 'a':
            bytes.append('\a');
            break;
        case 'b':
            bytes.append('\b');
            break;
        case 't':
            bytes.append('\t');
            break;
        case 'n':
            bytes.append('\n');
            break;
        case 'v':
            bytes.append('\v');
            break;
        case 'f':
            bytes.append('\f');
            break;
        case 'r':
            bytes.append('\r');
            break;
        default:
            // A first digit up to 3 keeps the value within a byte (\377 is 255). For \303 it is 3
            // * 64 + 0 * 8 + 3 = 195, and \303\251 gives the two UTF-8 bytes of "é".
            if (escaped >= '0' && escaped <= '3' && at + 2 < quoted.size() && quoted[at + 1] >= '0' &&
                quoted[at + 1] <= '7' && quoted[at + 2] >= '0' && quoted[at + 2] <= '7') {
                bytes.append(static_cast<char>(((escaped - '0') << 6) | ((quoted[at + 1] - '0') << 3) |
                                               (quoted[at + 2] - '0')));
                at += 2;
            } else {
                // Covers \" and \\, which stand for the second character itself.
                bytes.append(escaped);
            }
        }
    }
    return bytes;
}

QString pathFromGitOutput(const QString& field) {
    // The size check keeps a lone double quote, which both starts and ends with one, from being
    // taken for a quoted path.
    if (field.size() < 2 || !field.startsWith(QLatin1Char('"')) || !field.endsWith(QLatin1Char('"')))
        return field;
    const QByteArray quoted = field.mid(1, field.size() - 2).toUtf8();
    return FileNameBytes::decode(unquotedPath(std::string_view(quoted.constData(), quoted.size())));
}
