// The help view of the custom commands: its heading in bold and the rest in regular weight, both in the
// 11-point system font and the secondary label colour.

#include <gtest/gtest.h>

#include <QTextBlock>
#include <QTextCursor>

#include "Controls/DescriptionTextView.h"
#include "Services/Theme.h"

namespace {

// The character format of the character at position of view's text.
QTextCharFormat formatAt(const DescriptionTextView& view, int position) {
    QTextCursor cursor(view.document());
    cursor.setPosition(position + 1);
    return cursor.charFormat();
}

TEST(DescriptionTextViewTest, TheHeadingIsBoldAndTheRestRegular) {
    DescriptionTextView view;
    EXPECT_TRUE(view.isReadOnly());
    const QString heading = QStringLiteral("Available Variables:\n\n");
    const QString body =
        QStringLiteral("${repo:name}\t repository name\n\nobsolete:\n$reponame\t repository name");
    view.setDescription(heading + body);
    EXPECT_EQ(view.toPlainText(), heading + body);
    EXPECT_EQ(DescriptionTextView::headingLength(heading + body), heading.size());
    const QColor secondary = Theme::shared().secondaryLabelColor.resolve(view.palette());
    for (const int position : {0, static_cast<int>(heading.size()) - 3}) {
        EXPECT_EQ(formatAt(view, position).font().weight(), QFont::Bold) << position;
        EXPECT_EQ(formatAt(view, position).font().pointSizeF(), 11) << position;
        EXPECT_EQ(formatAt(view, position).foreground().color(), secondary) << position;
    }
    for (const int position :
         {static_cast<int>(heading.size()), static_cast<int>((heading + body).size()) - 1}) {
        EXPECT_EQ(formatAt(view, position).font().weight(), QFont::Normal) << position;
        EXPECT_EQ(formatAt(view, position).font().pointSizeF(), 11) << position;
    }
    // A text without a blank line is all heading; an empty one empties the view.
    EXPECT_EQ(DescriptionTextView::headingLength(QStringLiteral("One line")), 8);
    view.setDescription({});
    EXPECT_TRUE(view.toPlainText().isEmpty());
}

} // namespace
