#pragma once

// The "-c" values that make git hand its rebase instruction list and commit messages to the rebase
// helper program instead of a terminal editor.

#include <QString>
#include <QStringList>

// The helper's path in double quotes for the shell through which git starts editors; the characters
// that stay special inside double quotes ("\", "\"", "$", "`") are escaped, so no install path can run
// anything but the helper.
QString quotedEditorPath(const QString& path);

// "-c", "sequence.editor=" + the quoted path, "-c", "core.editor=" + the quoted path.
QStringList rebaseEditorArguments(const QString& helperPath);

// "-c", "commit.cleanup=whitespace": the messages that the helper restores are the user's whole text, so
// git must not strip their lines that begin with the rebase's comment character.
QStringList rebaseMessageCleanupArguments();
