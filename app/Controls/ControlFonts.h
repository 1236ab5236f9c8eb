#pragma once

// The system font at a size, as the controls name it ("the system font of 12 points").

#include <QFont>
#include <QFontDatabase>

inline QFont systemFontOfSize(double pointSize, QFont::Weight weight = QFont::Normal) {
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPointSizeF(pointSize);
    font.setWeight(weight);
    return font;
}
