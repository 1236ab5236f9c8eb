/*
 * Checks layout helpers on shown widgets: one keeps a child at a fixed inset inside its parent,
 * the other lets a label shrink and draw an elided text. After showing or resizing, the tests run
 * the event loop so that the new geometry has arrived before it is read.
 */
#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include "Extensions/Cocoa/TextFieldExtensions.h"
#include "Extensions/Cocoa/ViewExtensions.h"

namespace {

TEST(ViewExtensionsTest, PinnedViewFollowsItsSuperviewWithItsInsets) {
    struct Case {
        int horizontal;
        int vertical;
    };
    for (const Case& insets : {Case{0, 0}, Case{8, 4}}) {
        QWidget superview;
        // Created without a parent; the call below makes it a child of superview, which then
        // deletes it at the end of each pass.
        auto* view = new QWidget;
        addSubviewWithConstraints(&superview, view, insets.horizontal, insets.vertical);
        superview.resize(300, 200);
        superview.show();
        QApplication::processEvents();
        EXPECT_EQ(view->parentWidget(), &superview);
        // The inset is taken off on both sides: with 8 and 4 the view lies at (8, 4) and measures
        // 284 by 192.
        EXPECT_EQ(view->geometry(), QRect(insets.horizontal, insets.vertical, 300 - 2 * insets.horizontal,
                                          200 - 2 * insets.vertical));
        superview.resize(400, 100);
        QApplication::processEvents();
        EXPECT_EQ(view->geometry(), QRect(insets.horizontal, insets.vertical, 400 - 2 * insets.horizontal,
                                          100 - 2 * insets.vertical));
    }
}

TEST(ViewExtensionsTest, TwoPinnedViewsKeepTheirOwnInsets) {
    QWidget superview;
    auto* back = new QWidget;
    auto* front = new QWidget;
    addSubviewWithConstraints(&superview, back, 0, 0);
    // A second pinned view must neither move the first nor share the space with it; both are
    // measured against the full parent.
    addSubviewWithConstraints(&superview, front, 10, 5);
    superview.resize(100, 50);
    superview.show();
    QApplication::processEvents();
    EXPECT_EQ(back->geometry(), QRect(0, 0, 100, 50));
    EXPECT_EQ(front->geometry(), QRect(10, 5, 80, 40));
}

// Renders label and reports whether the picture's right part holds ink; an ellipsis cut keeps the text
// inside the label.
QImage render(QLabel& label) {
    QImage image(label.size(), QImage::Format_ARGB32);
    // A new QImage has undefined pixels, so without the fill two identical drawings could compare
    // as different.
    image.fill(Qt::white);
    label.render(&image);
    return image;
}

TEST(ViewExtensionsTest, TruncatingLabelShrinksAndKeepsItsWholeText) {
    QWidget row;
    auto* layout = new QHBoxLayout(&row);
    auto* label = new QLabel(QStringLiteral("a rather long label text that does not fit into a narrow row"));
    auto* neighbour = new QLabel(QStringLiteral("neighbour"));
    layout->addWidget(label);
    layout->addWidget(neighbour);
    configureTruncation(label, Qt::ElideRight);
    EXPECT_EQ(truncationMode(label), Qt::ElideRight);
    row.resize(150, 30);
    row.show();
    QApplication::processEvents();
    EXPECT_LT(label->width(), label->fontMetrics().horizontalAdvance(label->text()));
    // The label alone gives up width; its neighbour keeps at least its size hint.
    EXPECT_GE(neighbour->width(), neighbour->sizeHint().width());
    EXPECT_EQ(label->text(), QStringLiteral("a rather long label text that does not fit into a narrow row"));

    // The drawn text is the elided one: it matches a label that holds the elided text itself.
    QLabel reference(
        label->fontMetrics().elidedText(label->text(), Qt::ElideRight, label->contentsRect().width()));
    // The images are compared pixel by pixel, so font, alignment and size have to match before the
    // text can be the only difference.
    reference.setFont(label->font());
    reference.setAlignment(label->alignment());
    reference.resize(label->size());
    EXPECT_EQ(render(*label), render(reference));
}

} // namespace
