/*
 * Tests a text field that behaves like a link and a dropdown that lists references. The field gets
 * mouse events sent straight to it; the tests then look at its hover state and cursor, at the
 * delegate's record and at the colours in a grabbed image. The dropdown is filled by setting its
 * references and filter and then rebuilding the menu, whose entries are compared by name and icon.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>

#include "Controls/ReferenceDropdownButton.h"
#include "Controls/ReferenceTextField.h"
#include "DrawnText.h"
#include "Platform/NamedImage.h"
#include "Services/Theme.h"

namespace {

// Stores the address of the sender, so a test can tell which field reported and how often.
class Clicks : public QObject, public ReferenceTextFieldDelegate {
public:
    void referenceTextFieldClicked(ReferenceTextField& field) override { clicked.push_back(&field); }
    std::vector<ReferenceTextField*> clicked;
};

// Delivers the event at once, without moving the real pointer. A move is sent with no button held,
// so that it counts as hovering and not as dragging.
void send(QWidget& widget, QEvent::Type type, QPoint at) {
    QMouseEvent event(type, QPointF(at), widget.mapToGlobal(QPointF(at)), Qt::LeftButton,
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&widget, &event);
}

// The kind of reference follows from the prefix of the full name; position and date play no part
// in these tests.
std::shared_ptr<const Reference> reference(const char* fullName) {
    return Reference::make(QString::fromUtf8(fullName), 0, QDateTime());
}

} // namespace

TEST(ReferenceControlsTest, TextFieldReactsOnlyOverItsText) {
    ReferenceTextField field;
    field.resize(400, 20);
    field.setStringValue(QStringLiteral("Open the remote"));
    field.show();
    Clicks delegate;
    field.referenceDelegate = &delegate;
    const QRect text = field.textRect();
    // Leaves room for the point 50 pixels past the text to lie within the field's width of 400.
    // Otherwise the test would probe outside the widget and not the empty part beside the text.
    ASSERT_LT(text.width(), 300);
    const QPoint onText = text.center();
    const QPoint pastText(text.right() + 50, text.center().y());

    send(field, QEvent::MouseMove, pastText);
    EXPECT_FALSE(field.isHovered());
    send(field, QEvent::MouseMove, onText);
    EXPECT_TRUE(field.isHovered());
    EXPECT_EQ(field.cursor().shape(), Qt::PointingHandCursor);
    send(field, QEvent::MouseMove, pastText);
    EXPECT_FALSE(field.isHovered());
    EXPECT_EQ(field.cursor().shape(), Qt::ArrowCursor);

    send(field, QEvent::MouseButtonPress, pastText);
    EXPECT_TRUE(delegate.clicked.empty());
    // The field is brought into the hovered state first, so that the checks after the click can
    // show that the click itself ended it.
    send(field, QEvent::MouseMove, onText);
    send(field, QEvent::MouseButtonPress, onText);
    EXPECT_EQ(delegate.clicked, std::vector<ReferenceTextField*>{&field});
    // Plain again although the mouse still rests on the text.
    EXPECT_FALSE(field.isHovered());
    EXPECT_EQ(field.cursor().shape(), Qt::ArrowCursor);

    // Without a delegate a click only resets the style.
    field.referenceDelegate = nullptr;
    send(field, QEvent::MouseMove, onText);
    send(field, QEvent::MouseButtonPress, onText);
    EXPECT_FALSE(field.isHovered());
    EXPECT_EQ(delegate.clicked.size(), 1u);

    // A shorter text shrinks the sensitive part at once.
    field.setStringValue(QStringLiteral("Open"));
    EXPECT_LT(field.textRect().width(), text.width());
    send(field, QEvent::MouseMove, QPoint(field.textRect().right() + 5, onText.y()));
    EXPECT_FALSE(field.isHovered());

    // A text wider than the field is covered only up to the field's width.
    field.setStringValue(QString(200, QLatin1Char('x')));
    // The text rectangle is clipped to the contents, so 200 letters give no sensitive area beyond
    // the visible field.
    EXPECT_EQ(field.textRect().width(), field.contentsRect().width());
}

// The field draws its text with its normal attributes, and with its hovered ones while the mouse is over
// the text: at first plainly, then as an underlined link. Normal attributes its owner gives show at once,
// hovered ones from the next hover.
TEST(ReferenceControlsTest, TextFieldDrawsWithItsNormalAndHoveredAttributes) {
    ReferenceTextField field;
    field.resize(300, 24);
    field.setStringValue(QStringLiteral("Copy Report"));
    field.show();
    const Theme& theme = Theme::shared();
    // Theme colours are resolved for this widget, since the pixel counts below look for the exact
    // colour it paints with.
    const QColor plain = theme.tableViewTextColor.resolve(&field);
    const QColor link = theme.hyperlinkTextColor.resolve(&field);
    // The test tells the two styles apart by colour alone, so equal colours would make its counts
    // meaningless.
    ASSERT_NE(plain, link);
    const int width = field.textRect().width();
    const QPoint onText = field.textRect().center();
    const QPoint pastText(field.textRect().right() + 50, onText.y());
    // Grabs the field anew on each call, so the result reflects the state at that moment.
    const auto drawn = [&](const QColor& color) {
        return tarn::test::drawnIn(field.grab().toImage(), color);
    };
    // An underline runs along the whole text; a letter never does.
    const auto underlined = [&](const QColor& color) { return drawn(color).longestRun >= width * 4 / 5; };

    EXPECT_GT(drawn(plain).pixels, 0);
    EXPECT_FALSE(underlined(plain));
    EXPECT_EQ(drawn(link).pixels, 0);
    send(field, QEvent::MouseMove, onText);
    EXPECT_TRUE(underlined(link));
    send(field, QEvent::MouseMove, pastText);
    EXPECT_EQ(drawn(link).pixels, 0);

    // Works on a copy of the shared font, so the underline affects this field and not the shared
    // normal attributes.
    QFont linkFont = ReferenceTextField::sharedNormalAttributes().font;
    linkFont.setUnderline(true);
    field.setNormalFontAttributes({linkFont, theme.hyperlinkTextColor});
    EXPECT_TRUE(underlined(link));
    EXPECT_EQ(drawn(plain).pixels, 0);
    // The mouse is off the text here, so nothing changes yet. The next move onto it draws in the
    // plain style, the reverse of the usual pair.
    field.setHoveredFontAttributes(ReferenceTextField::sharedNormalAttributes());
    EXPECT_EQ(drawn(plain).pixels, 0);
    send(field, QEvent::MouseMove, onText);
    EXPECT_GT(drawn(plain).pixels, 0);
    EXPECT_FALSE(underlined(plain));
}

TEST(ReferenceControlsTest, DropdownListsTheReferencesThatPassTheFilter) {
    ReferenceDropdownButton dropdown;
    dropdown.references = {reference("refs/heads/main"), reference("refs/heads/feature/a"),
                           reference("refs/remotes/origin/main"), reference("refs/tags/release-1"),
                           reference("refs/heads/Feature/b")};
    // A filter is a list of full-name prefixes separated by spaces, and a reference passes if it
    // matches one of them. A blank filter lets everything through. Matching respects case, so
    // refs/heads/feature/ finds feature/a but not Feature/b. The order stays that of the
    // references, whatever the order of the prefixes.
    const struct {
        const char* filter;
        QStringList names;
    } cases[] = {
        {"", {"main", "feature/a", "origin/main", "release-1", "Feature/b"}},
        {"   ", {"main", "feature/a", "origin/main", "release-1", "Feature/b"}},
        {"refs/heads/ refs/tags/", {"main", "feature/a", "release-1", "Feature/b"}},
        {"refs/heads/feature/", {"feature/a"}},
        {"refs/notes/", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.filter);
        dropdown.filter = QString::fromUtf8(c.filter);
        // Twice: the menu is rebuilt, never appended to.
        dropdown.reloadMenu();
        dropdown.reloadMenu();
        QStringList names;
        for (int index = 0; index < dropdown.referencesPopUpButton->count(); ++index) {
            names.append(dropdown.referencesPopUpButton->itemText(index));
            // Menu positions count the filtered entries: with heads and tags chosen, position 2 is
            // release-1, though it is at index 3 in the full list. The lookup has to use the same
            // numbering as the menu.
            EXPECT_EQ(dropdown.reference(index)->name(), names.back());
        }
        EXPECT_EQ(names, c.names);
        // An empty menu has no selection and gives null; otherwise the first entry is selected
        // after a rebuild.
        if (c.names.isEmpty())
            EXPECT_EQ(dropdown.selectedReference(), nullptr);
        else
            EXPECT_EQ(dropdown.selectedReference()->name(), c.names.front());
    }
}

TEST(ReferenceControlsTest, DropdownIconsFollowTheKindOfReference) {
    ReferenceDropdownButton dropdown;
    // Built directly as the base type, so it is neither a branch nor a tag. It still gets an entry
    // in the menu, but with a null icon.
    auto stash = std::make_shared<const Reference>(0, QStringLiteral("refs/stash"), QStringLiteral("stash"),
                                                   QDateTime());
    dropdown.references = {reference("refs/heads/main"), reference("refs/tags/release-1"),
                           reference("refs/remotes/elsewhere/main"), stash};
    dropdown.reloadMenu();
    ASSERT_EQ(dropdown.referencesPopUpButton->count(), 4);
    // Compares cache keys, which are equal when two icons share the same data, so each entry must
    // use the dropdown's or the theme's own image.
    const auto key = [&](int index) { return dropdown.referencesPopUpButton->itemIcon(index).cacheKey(); };
    EXPECT_EQ(key(0), dropdown.branchImage.cacheKey());
    EXPECT_EQ(key(1), dropdown.tagImage.cacheKey());
    EXPECT_EQ(key(2), NamedImage::image(Theme::shared().resourceRemoteServer).cacheKey());
    EXPECT_TRUE(dropdown.referencesPopUpButton->itemIcon(3).isNull());
}
