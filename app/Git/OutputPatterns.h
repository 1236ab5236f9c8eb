#pragma once

// The shared patterns that read lines git and Git LFS write, and the shared byte-count formatters. Each is
// made once, on first use (also when several threads ask at once), and never changes afterwards, so any
// thread may use it.
//
// lfsProgressRegex reads a line of the file named by GIT_LFS_PROGRESS:
//   "<direction> <file>/<files> <done>/<size> <path>"
// group 1 the direction word (as short as possible, so the line splits at the first place where the
// number pairs begin), 2 the ordinal of the file, 3 the number of files, 4 the bytes done, 5 the file's
// size, 6 the path (the rest of the line, spaces and slashes included).
//
// switchedToNewBranchRegex finds the line git writes after checking out a new branch; its group is the
// name, everything between the first quote and the last quote of that line.

#include <functional>
#include <memory>

#include <QRegularExpression>
#include <QString>
#include <QUrl>

#include "Utils/ByteCountFormatter.h"

const QRegularExpression& lfsProgressRegex();
const QRegularExpression& switchedToNewBranchRegex();

// The formatter of the LFS progress messages: every unit allowed.
const ByteCountFormatter& lfsProgressByteCountFormatter();
// The formatters of the LFS labels of the onion-skin and swipe image views: the default settings.
const ByteCountFormatter& onionSkinLfsSizeFormatter();
const ByteCountFormatter& swipeLfsSizeFormatter();

// The info line an LFS progress handler logs when it has started following its file.
QString lfsProgressFileLogMessage(const QUrl& tempProgressFile);

// The line handler an LFS progress handler gives its tail reader: it holds the handler weakly, passes
// each line to processLine() while the handler exists, and drops lines that come after.
template <typename Handler>
std::function<void(const QString&)> lfsProgressLineHandler(std::weak_ptr<Handler> handler) {
    return [handler = std::move(handler)](const QString& line) {
        if (const std::shared_ptr<Handler> strong = handler.lock())
            strong->processLine(line);
    };
}
