/*
 * Holds at most one rewritten line; for "a: 1\r", "a: 2\r", "\n" the handler gets "a: 2\r" and
 * then "\n".
 */
#include "Git/TerminalLines.h"

#include "Git/ProcessOutputHandler.h"

void TerminalLines::take(const QString& line, const Deliver& deliver) {
    if (line.endsWith(QLatin1Char('\r')) && !parseProgress(line)) {
        onScreen_ = line;
        return;
    }
    if (line == QStringLiteral("\n") && !onScreen_.isEmpty())
        deliver(std::exchange(onScreen_, QString()));
    // Anything else written after a carriage return overwrites the line on screen.
    onScreen_.clear();
    deliver(line);
}

void TerminalLines::finish(const Deliver& deliver) {
    if (onScreen_.isEmpty())
        return;
    QString line = std::exchange(onScreen_, QString());
    // Only lines ending in a carriage return are held, so this replaces just the break.
    line.back() = QLatin1Char('\n');
    deliver(line);
}
