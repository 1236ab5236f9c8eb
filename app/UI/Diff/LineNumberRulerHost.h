#pragma once

// What a line-number ruler asks of the text view it lies beside: the text it numbers, the display lines
// in view with their places, the line numbers map of a diff text, and a call when the ruler's width
// changed. The code text views implement it, so that the rulers know no view class.

#include <cstdint>
#include <vector>

#include <QString>

class LineNumbersMap;

class LineNumberRulerHost {
public:
    // A display line in view: its index, and its top and its first screen line's baseline in viewport
    // coordinates (the ruler's too).
    struct VisibleLine {
        int64_t line = 0;
        double top = 0;
        double baseline = 0;
    };

    virtual ~LineNumberRulerHost() = default;

    // The text as shown.
    virtual const QString& codeText() const = 0;
    // The display lines in view, top to bottom.
    virtual std::vector<VisibleLine> visibleLines() const = 0;
    // The old-file and new-file numbers of a diff text; none for other texts.
    virtual const LineNumbersMap* lineNumbersMap() const { return nullptr; }
    // The ruler's width changed; the host moves its text over by as much.
    virtual void rulerThicknessChanged() = 0;
};
