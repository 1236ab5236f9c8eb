/*
 * Routes the chunks of a process's two streams to one handler, either passed through as decoded
 * text or cut into lines; partial lines wait in the reader of their own stream until more bytes or
 * finish() complete them.
 */
#include "Git/StreamedLines.h"

#include "Extensions/Foundation/DataExtensions.h"

StreamedLines::StreamedLines(bool outputLinesEndAtCarriageReturns)
    : outputLinesEndAtCarriageReturns_(outputLinesEndAtCarriageReturns) {}

void StreamedLines::take(uint8_t kind, QByteArrayView bytes, const Deliver& deliver) {
    // Here the chunk goes on whole and output_ stays empty, so finish() has no standard output
    // left to deliver.
    if (kind == 0 && !outputLinesEndAtCarriageReturns_) {
        if (const std::optional<QString> text = DataExtensions::decodeString(bytes.toByteArray()))
            deliver(kind, *text);
        return;
    }
    PushStreamLineReader& reader = kind == 0 ? output_ : error_;
    reader.append(bytes);
    deliverLines(kind, reader, deliver);
}

void StreamedLines::finish(const Deliver& deliver) {
    for (const uint8_t kind : {uint8_t(0), uint8_t(1)}) {
        PushStreamLineReader& reader = kind == 0 ? output_ : error_;
        reader.end();
        deliverLines(kind, reader, deliver);
    }
    // Comes after the loop, because the error reader's last line may itself become the one held.
    errorLines_.finish([&](const QString& shown) { deliver(1, shown); });
}

void StreamedLines::deliverLines(uint8_t kind, PushStreamLineReader& reader, const Deliver& deliver) {
    while (const std::optional<QString> line = reader.nextLine()) {
        const QString withBreak = *line + reader.lineBreak();
        if (kind == 0)
            deliver(kind, withBreak);
        else
            errorLines_.take(withBreak, [&](const QString& shown) { deliver(kind, shown); });
    }
}
