#pragma once

// Git's standard-error lines as a terminal leaves them on screen. Git rewrites a line in place: it ends
// the line with a carriage return and writes the next state over it, for its progress reports and for its
// counters without a total ("remote: Enumerating objects: 1200"). A job needs every progress report when
// git writes it (each one moves the job's progress bar, and the job's output never shows them), but its
// output should keep one line per phase, the state that stayed on screen, rather than one per update.
//
// So progress reports and lines ended by a line feed are handed on at once, while a rewritten line that is
// not a progress report is held until it is known to stay: a line feed right after it (a line that ended
// in "\r\n", handed on as the two lines git wrote) or the end of the stream. A rewritten line that the next
// line overwrites is dropped.

#include <functional>
#include <utility>

#include <QString>

class TerminalLines {
public:
    using Deliver = std::function<void(const QString& line)>;

    // One decoded line with its line break (a carriage return or a line feed), or the stream's last bytes
    // without one. The lines of one stream come one at a time, in order.
    void take(const QString& line, const Deliver& deliver);
    // The stream has ended: a rewritten line still on screen is handed on, ended by a line feed.
    void finish(const Deliver& deliver);

private:
    QString onScreen_;
};
