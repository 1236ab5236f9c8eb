#pragma once

// How a stash is named where it is listed or renamed.

#include <QString>

// The stash's message as the user wrote it: a message that begins with "WIP" whole (git's own "WIP on
// <branch>: <commit> <subject>", which says what it is), else the text after git's "On <branch>: " prefix
// (the first ": "), else the whole message.
QString stashDisplayMessage(const QString& message);
