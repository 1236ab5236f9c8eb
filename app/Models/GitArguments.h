#pragma once

// Building git argument lists from values that come from repositories or users (paths, reference names,
// remote names, URLs). Such values go after "--" or "--end-of-options", paths as literal pathspecs, so
// that no value can turn into an option or a pathspec pattern; a URL or name that git would still read
// as an option (one that begins with "-", for example as the first argument of a clone) is refused.

#include <QString>
#include <QStringList>

#include "Models/GitResult.h"

// A generic error naming what (for example "remote URL") and the value, when value begins with "-".
GitResult<> refuseOptionLike(const QString& value, const QString& what);

// text with the user information of every URL in it (what lies between "://" and the next "@" of the
// same URL: a user name, a password or a token) replaced by "***", so that a command line or git's
// report can be shown and logged without the credentials a URL carries.
QString redactUrlUserInfo(const QString& text);

// ":(literal)" followed by the path: git matches it as exactly that path.
QString literalPathspec(const QString& path);
QStringList literalPathspecs(const QStringList& paths);

// arguments, then "--", then the paths as literal pathspecs.
QStringList withLiteralPaths(QStringList arguments, const QStringList& paths);
