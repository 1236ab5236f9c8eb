#pragma once

// The line-number ruler of a diff text: for each display line the old-file and/or new-file line number
// from the text view's line numbers map, laid out for the text's layout (the old or the new column of a
// side-by-side pair: one number; the split layout: the old number in the left half and the new one at the
// right), and, while the user default "diffShowChangeMarks" is on, a "-" or "+" in a 10-pixel column at the
// right edge beside each deleted or added line. Header, hunk header, alignment and note lines, and the
// empty line after the text, stay blank. The width follows the map's largest number (three digits at
// least, twice as many in the split layout) and the change-mark setting. Main thread only.

#include "Models/Diff/DiffViewMode.h"
#include "Models/Diff/LineNumbersMap.h"
#include "Platform/NotificationCenter.h"
#include "UI/Diff/LineNumberRulerView.h"

class DiffLineNumberRulerView : public LineNumberRulerView {
public:
    static constexpr double changeMarksColumnWidth = 10.0;
    static constexpr double diffColumnPadding = 2.0;
    static constexpr double deletedMarkPointSize = 13.0;
    static constexpr double addedMarkPointSize = 10.0;

    // A ruler in parent's left margin for host's text, numbered by the host's line numbers map.
    DiffLineNumberRulerView(QWidget* parent, LineNumberRulerHost* host);

    // The layout of the text; the host redraws the ruler after setting it.
    DiffViewMode mode = DiffViewMode::split;

    bool showChangeMarks() const { return showChangeMarks_; }
    // The width kept free at the right edge for the change marks: 10 while they show, else 0.
    double diffColumnWidth() const { return diffColumnWidth_; }
    // The digits the last width was computed for.
    int totalNumberOfDigits() const { return totalNumberOfDigits_; }

    // Reads "diffShowChangeMarks" again, resizes and redraws.
    void updateShowChangeMarks();

    void updateRulerThickness() override;
    std::vector<DrawnText> lineNumberTexts(int64_t n, double y) const override;
    void drawSeparator(QPainter& painter) override;

private:
    DrawnText markText(bool deleted, double y) const;

    bool showChangeMarks_ = false;
    double diffColumnWidth_ = 0;
    int totalNumberOfDigits_ = 0;
    ObserverToken changeMarksObserver_;
};
