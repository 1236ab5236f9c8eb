#pragma once

// The lines of a streamed run as its handlers get them: the bytes that the process spawner hands over
// are read with one PushStreamLineReader per stream, and every line goes on with its line break. Standard
// error goes on as TerminalLines leaves it on screen. Standard output ends its lines at carriage returns
// too when asked (fetch and push read both pipes so); otherwise its lines go on as the spawner ended them,
// at line feeds, so that a program's own carriage returns stay inside its lines. The spawner's calls come
// one at a time.

#include <cstdint>
#include <functional>

#include <QByteArrayView>
#include <QString>

#include "Git/PushStreamLineReader.h"
#include "Git/TerminalLines.h"

class StreamedLines {
public:
    // kind 0 for standard output, else standard error.
    using Deliver = std::function<void(uint8_t kind, const QString& line)>;

    explicit StreamedLines(bool outputLinesEndAtCarriageReturns);

    void take(uint8_t kind, QByteArrayView bytes, const Deliver& deliver);
    // Both streams have ended: their last bytes and a rewritten line still on screen go on.
    void finish(const Deliver& deliver);

private:
    void deliverLines(uint8_t kind, PushStreamLineReader& reader, const Deliver& deliver);

    bool outputLinesEndAtCarriageReturns_;
    PushStreamLineReader output_;
    PushStreamLineReader error_;
    TerminalLines errorLines_;
};
