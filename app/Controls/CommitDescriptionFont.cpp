/*
 * Chooses the font in a static initialiser, which runs on the first call.
 */
#include "Controls/CommitDescriptionFont.h"

#include <QFontDatabase>
#include <QFontInfo>

const QFont& commitDescriptionFont() {
    static const QFont font = [] {
        QFont menlo(QStringLiteral("Menlo"), 11);
        // A QFont keeps the requested name even when another family replaces it, so QFontInfo is
        // asked what was really found.
        if (QFontInfo(menlo).exactMatch())
            return menlo;
        QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        fixed.setPointSize(11);
        return fixed;
    }();
    return font;
}
