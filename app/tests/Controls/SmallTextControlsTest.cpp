/*
 * Runs the small text controls as real widgets and checks their text, colours, geometry and
 * reactions to input. Small subclasses stand in where a control would reach outside the test: the
 * beep, the file panel and the mouse pointer are replaced by counters, recorded requests and
 * preset values. Tests build their own controls, and those that measure layout show the widget and
 * process events first, because sizes are settled only then.
 */
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "Controls/ExpandingTextView.h"
#include "Controls/GenericTextBox.h"
#include "Controls/HyperlinkTextField.h"
#include "Controls/NSColorHelper.h"
#include "Controls/OnlyIntegerValueFormatter.h"
#include "Controls/PathTextBox.h"
#include "Controls/TextFieldCellWithMargin.h"
#include "Controls/TextFieldWithIcon.h"
#include "Controls/TextViewScrollView.h"
#include "Controls/ThemedTextField.h"
#include "Services/Theme.h"

namespace {

class CountingFormatter : public OnlyIntegerValueFormatter {
public:
    // Mutable because beep() is const, as is the validation that leads to it.
    mutable int beeps = 0;

protected:
    void beep() const override { ++beeps; }
};

TEST(SmallTextControlsTest, IntegerFormatterAcceptsOnlyWholeNumbers) {
    CountingFormatter formatter;
    // Covers both ends of the signed 64-bit range. The empty string must pass too, or a field
    // could not be cleared by the user.
    for (const char* accepted :
         {"", "0", "-12", "+7", "9223372036854775807", "-9223372036854775808", "007"}) {
        QString text = QString::fromLatin1(accepted);
        int position = 0;
        EXPECT_EQ(formatter.validate(text, position), QValidator::Acceptable) << accepted;
    }
    EXPECT_EQ(formatter.beeps, 0);
    // 9223372036854775808 is one above the largest accepted value. A lone sign is Invalid, not
    // Intermediate, which decides how typing behaves in the next test. The last entry is not
    // Latin-1, hence fromUtf8 in this loop.
    const char* rejected[] = {
        "-",   "+",   "1.5",     " 3", "3 ", "12a", "99999999999999999999", "9223372036854775808",
        "--1", "1e3", "\xd9\xa3"};
    for (const char* text : rejected) {
        QString input = QString::fromUtf8(text);
        int position = 0;
        const int before = formatter.beeps;
        EXPECT_EQ(formatter.validate(input, position), QValidator::Invalid) << text;
        // One rejection makes exactly one beep, so a single bad input is not signalled twice.
        EXPECT_EQ(formatter.beeps, before + 1) << text;
    }
}

TEST(SmallTextControlsTest, IntegerFieldRefusesTypedSignsButTakesAPastedNumber) {
    QLineEdit field;
    CountingFormatter formatter;
    field.setValidator(&formatter);
    field.show();
    // A typed sign reaches the validator alone, is Invalid, and QLineEdit drops the key. In "12x3"
    // only the x is lost, leaving "123".
    QTest::keyClicks(&field, QStringLiteral("-"));
    EXPECT_EQ(field.text(), QString());
    QTest::keyClicks(&field, QStringLiteral("12x3"));
    EXPECT_EQ(field.text(), QStringLiteral("123"));
    field.clear();
    // insert() offers the whole "-12" at once, so the validator sees a complete number and the
    // sign survives.
    field.insert(QStringLiteral("-12"));
    EXPECT_EQ(field.text(), QStringLiteral("-12"));
    // A lower bound, for the refused "-" and "x"; how often QLineEdit validates per edit is not
    // pinned down.
    EXPECT_GE(formatter.beeps, 2);
}

TEST(SmallTextControlsTest, BadgeGrayIsTheSharedGrey) {
    const QColor& gray = NSColorHelper::badgeGray();
    // Compares addresses: repeated calls must return the same object, not equal copies.
    EXPECT_EQ(&gray, &NSColorHelper::badgeGray());
    EXPECT_EQ(gray.red(), 154);
    EXPECT_EQ(gray.green(), 154);
    EXPECT_EQ(gray.blue(), 154);
    EXPECT_EQ(gray.alpha(), 255);
}

TEST(SmallTextControlsTest, ThemedFieldsUseTheTextFieldColour) {
    ThemedTextField field;
    ThemedSecureTextField secure;
    TextFieldWithIcon withIcon;
    // The expected colour is resolved against each field's own palette, so the check holds in
    // light and dark surroundings alike.
    for (QLineEdit* each : std::initializer_list<QLineEdit*>{&field, &secure, &withIcon})
        EXPECT_EQ(each->palette().color(QPalette::Text),
                  Theme::shared().textFieldTextColor.resolve(each->palette()));
    EXPECT_EQ(secure.echoMode(), QLineEdit::Password);
    EXPECT_TRUE(withIcon.image().isNull());
}

TEST(SmallTextControlsTest, FieldWithIconDrawsTheImageAtItsPlace) {
    TextFieldWithIcon field;
    field.resize(120, 24);
    QPixmap red(13, 13);
    red.fill(Qt::red);
    field.setImage(QIcon(red));
    const QImage image = field.grab().toImage();
    // The first point lies inside the icon near the left edge. The second is mid-field: a centred
    // 13-pixel image in a width of 120 would cover x = 60, so this also rules out centring or
    // stretching.
    EXPECT_EQ(image.pixelColor(10, 11), QColor(Qt::red));
    EXPECT_NE(image.pixelColor(60, 11), QColor(Qt::red));
}

TEST(SmallTextControlsTest, CellMarginsNarrowTheDrawingRectangle) {
    TextFieldCellWithMargin field;
    EXPECT_EQ(field.drawingRectForBounds(QRectF(0, 0, 100, 20)), QRectF(0, 0, 100, 20));
    field.setLeftMargin(16);
    field.setRightMargin(4);
    // The left edge moves from 2 to 18 and the width shrinks by both margins, 100 - 16 - 4 = 80;
    // the vertical extent is untouched. The same margins must reach QLineEdit's own text margins,
    // so that edited text lines up.
    EXPECT_EQ(field.drawingRectForBounds(QRectF(2, 3, 100, 20)), QRectF(18, 3, 80, 20));
    EXPECT_EQ(field.textMargins().left(), 16);
    EXPECT_EQ(field.textMargins().right(), 4);
}

TEST(SmallTextControlsTest, HyperlinkFieldLinksOnlyAParsedUrl) {
    HyperlinkTextField field;
    field.setStringValue(QStringLiteral("Read the <manual>"));
    // Kept to show that a refused URL leaves the label's interaction as it was, not merely its
    // text.
    const Qt::TextInteractionFlags before = field.textInteractionFlags();
    field.setUrl(QStringLiteral("not a url"));
    EXPECT_FALSE(field.showsLink());
    EXPECT_EQ(field.text(), QStringLiteral("Read the <manual>"));
    EXPECT_EQ(field.textInteractionFlags(), before);
    field.setUrl(QString());
    EXPECT_FALSE(field.showsLink());
    // The first three have schemes other than web ones, and the last has no host.
    // openExternalLinks would hand a link to the desktop, so none of them may become one.
    for (const char* elsewhere : {"file:///etc/passwd", "ssh://host/x", "javascript:alert(1)", "https:/"}) {
        field.setUrl(QString::fromLatin1(elsewhere));
        EXPECT_FALSE(field.showsLink()) << elsewhere;
    }

    field.setUrl(QStringLiteral("https://example.com/help?topic=a&b=c"));
    EXPECT_TRUE(field.showsLink());
    EXPECT_TRUE(field.textInteractionFlags() & Qt::TextSelectableByMouse);
    EXPECT_TRUE(field.openExternalLinks());
    EXPECT_EQ(field.textFormat(), Qt::RichText);
    EXPECT_TRUE(field.alignment() & Qt::AlignHCenter);
    // The label now holds rich text, so both parts need escaping: the & inside the attribute, and
    // <manual>, which would otherwise be read as a tag and vanish from view.
    EXPECT_TRUE(field.text().contains(QStringLiteral("href=\"https://example.com/help?topic=a&amp;b=c\"")));
    EXPECT_TRUE(field.text().contains(QStringLiteral("Read the &lt;manual&gt;")));
    EXPECT_TRUE(field.text().contains(Theme::shared().hyperlinkTextColor.resolve(&field).name()));
    EXPECT_EQ(field.cursor().shape(), Qt::PointingHandCursor);
}

TEST(SmallTextControlsTest, ExpandingViewSizesItsContainerToItsText) {
    QWidget container;
    auto* layout = new QVBoxLayout(&container);
    // Without zero margins the container would be taller than the text, and the comparisons with
    // usedHeight() would fail.
    layout->setContentsMargins(0, 0, 0, 0);
    auto* view = new ExpandingTextView;
    layout->addWidget(view);
    container.resize(300, 40);
    container.show();
    EXPECT_TRUE(view->isReadOnly());

    view->setParentHeightConstraint(&container);
    view->setString(QStringLiteral("one"));
    QApplication::processEvents();
    const int oneLine = container.height();
    EXPECT_EQ(oneLine, view->usedHeight());
    AttributedString three(QStringLiteral("one\ntwo\nthree"));
    view->setText(three);
    QApplication::processEvents();
    EXPECT_EQ(view->string(), QStringLiteral("one\ntwo\nthree"));
    EXPECT_EQ(container.height(), view->usedHeight());
    const int lineHeight = QFontMetrics(view->font()).lineSpacing();
    // Going from one line to three adds two line spacings; the 4 pixels allow for rounding in the
    // text layout.
    EXPECT_NEAR(container.height() - oneLine, 2 * lineHeight, 4);

    // Without a constraint only the text changes.
    view->setParentHeightConstraint(nullptr);
    const QSize before = container.size();
    view->setString(QStringLiteral("a\nb\nc\nd\ne\nf"));
    QApplication::processEvents();
    EXPECT_EQ(container.size(), before);
    EXPECT_EQ(view->string(), QStringLiteral("a\nb\nc\nd\ne\nf"));
}

TEST(SmallTextControlsTest, TextBoxesPinTheirFields) {
    GenericTextBox box;
    // Four pixels above the size hint, so a field that kept its preferred height instead of
    // filling the box would be noticed.
    const int height = box.sizeHint().height() + 4;
    box.resize(200, height);
    box.show();
    QApplication::processEvents();
    ASSERT_TRUE(box.textField());
    EXPECT_EQ(box.textField()->geometry(), QRect(0, 0, 200, height));
    EXPECT_DOUBLE_EQ(box.textField()->font().pointSizeF(), 12);
    EXPECT_GT(box.firstBaseline(), 0);
    EXPECT_LT(box.firstBaseline(), height);

    PathTextBox path;
    path.resize(200, height);
    path.show();
    QApplication::processEvents();
    // The field gives up 30 of the 200 pixels. The button starts at 200 - 1 - 26 = 173, which
    // leaves a gap of 3 before it and 1 pixel at the right edge.
    EXPECT_EQ(path.textField()->geometry(), QRect(0, 0, 170, height));
    EXPECT_EQ(path.button()->geometry(), QRect(200 - 1 - 26, 0, 26, height));
    // Equal heights must give equal baselines, so that a plain box and a path box line up in one
    // row.
    EXPECT_EQ(path.firstBaseline(), box.firstBaseline());
    EXPECT_EQ(path.dialogType(), PathTextBox::DialogType::openFile);
}

class RecordingPathTextBox : public PathTextBox {
public:
    std::vector<PanelRequest> requests;
    // Left unset, it acts as a cancelled panel; a value acts as the path the user chose.
    std::optional<QString> answer;

protected:
    std::optional<QString> runPanel(const PanelRequest& request) override {
        requests.push_back(request);
        return answer;
    }
};

TEST(SmallTextControlsTest, PathBoxPanelsStartFromTheTypedPath) {
    RecordingPathTextBox box;
    // An empty field: the save panel starts in the home folder with "untitled".
    box.setDialogType(PathTextBox::DialogType::saveFile);
    box.buttonPressed();
    // An assertion, because the next lines index the list. Each press adds one request, so the
    // later indices 1, 2 and 3 follow the order of the presses.
    ASSERT_EQ(box.requests.size(), 1u);
    EXPECT_EQ(box.requests[0].kind, PathTextBox::PanelRequest::Kind::save);
    EXPECT_EQ(box.requests[0].directory, QDir::homePath());
    EXPECT_EQ(box.requests[0].fileName, QStringLiteral("untitled"));
    EXPECT_TRUE(box.requests[0].canCreateDirectories);
    EXPECT_EQ(box.textField()->text(), QString());

    box.textField()->setText(QStringLiteral("~/notes/todo list.txt"));
    box.answer = QStringLiteral("/tmp/chosen.txt");
    box.buttonPressed();
    EXPECT_EQ(box.requests[1].directory, QDir::homePath() + QStringLiteral("/notes"));
    EXPECT_EQ(box.requests[1].fileName, QStringLiteral("todo list.txt"));
    EXPECT_EQ(box.textField()->text(), QStringLiteral("/tmp/chosen.txt"));

    box.setDialogType(PathTextBox::DialogType::openFile);
    box.answer.reset();
    box.buttonPressed();
    EXPECT_TRUE(box.requests[2].choosesFiles);
    EXPECT_FALSE(box.requests[2].choosesDirectories);
    EXPECT_FALSE(box.requests[2].canCreateDirectories);
    EXPECT_TRUE(box.requests[2].showsHiddenFiles);
    // Unlike the save panel, the open panel receives the whole typed path as its directory,
    // without splitting off the file name.
    EXPECT_EQ(box.requests[2].directory, QStringLiteral("/tmp/chosen.txt"));
    // Cancelling leaves the field alone.
    EXPECT_EQ(box.textField()->text(), QStringLiteral("/tmp/chosen.txt"));

    box.setDialogType(PathTextBox::DialogType::openDirectory);
    box.buttonPressed();
    EXPECT_TRUE(box.requests[3].choosesDirectories);
    EXPECT_FALSE(box.requests[3].choosesFiles);
    EXPECT_TRUE(box.requests[3].canCreateDirectories);
    EXPECT_FALSE(box.requests[3].allowsMultipleSelection);
}

class HoverView : public QWidget, public ActiveChunkHoverTarget {
public:
    int refreshes = 0;
    int exits = 0;
    std::vector<QPoint> moves;
    void refreshActiveChunkUnderMousePointer() override { ++refreshes; }
    void handleMouseExited() override {
        ++exits;
        // The target itself drops the refresh timer when the pointer leaves.
        invalidateRefreshActiveChunkTimer();
    }
    void handleMouseMoved(const QPoint& location) override { moves.push_back(location); }
};

// Answers with a preset pointer position, so that the real mouse cannot decide whether the view
// counts as hovered. The initial value lies outside the view.
class PointerScrollView : public TextViewScrollView {
public:
    QPoint pointer{-100, -100};

protected:
    QPoint mouseLocation() const override { return pointer; }
};

TEST(SmallTextControlsTest, ScrollViewStartsAndStopsTheRefreshOncePerEntry) {
    PointerScrollView scroll;
    auto* view = new HoverView;
    view->resize(400, 400);
    scroll.setWidget(view);
    scroll.resize(200, 200);
    scroll.show();
    QApplication::processEvents();
    // The platform may report the pointer inside at first; the test's pointer starts outside.
    scroll.updateTrackingAreas();
    // Start-up may already have counted an exit, so counting restarts before the exact checks
    // below.
    view->exits = 0;
    EXPECT_FALSE(scroll.hovered());
    EXPECT_FALSE(view->refreshActiveChunkTimer());

    scroll.pointer = QPoint(50, 50);
    scroll.updateTrackingAreas();
    EXPECT_TRUE(scroll.hovered());
    QTimer* timer = view->refreshActiveChunkTimer();
    ASSERT_TRUE(timer);
    EXPECT_EQ(timer->interval(), TextViewScrollView::kRefreshIntervalMilliseconds);
    EXPECT_TRUE(timer->isActive());
    // Waiting for two refreshes shows that the timer repeats instead of firing once.
    ASSERT_TRUE(tarn::test::waitUntil([view] { return view->refreshes >= 2; }));

    // Rebuilding the tracking while the pointer stays inside keeps the same timer.
    scroll.resize(220, 210);
    scroll.updateTrackingAreas();
    // A second entry without an exit must change nothing; comparing the timer pointers shows that
    // it was not replaced.
    scroll.mouseEntered();
    EXPECT_EQ(view->refreshActiveChunkTimer(), timer);

    // x = 500 is beyond the 220-pixel width, so the next update counts as leaving.
    scroll.pointer = QPoint(500, 50);
    scroll.updateTrackingAreas();
    EXPECT_FALSE(scroll.hovered());
    EXPECT_EQ(view->exits, 1);
    EXPECT_FALSE(view->refreshActiveChunkTimer());
    // The exit was already reported by the update above, so this one must not reach the target
    // again.
    scroll.mouseExited();
    EXPECT_EQ(view->exits, 1);

    // Local and global positions differ on purpose: the target must be given the global one, (310,
    // 210). HoverView handles no mouse events itself, so a recorded move proves that the scroll
    // view passed it on.
    QMouseEvent move(QEvent::MouseMove, QPointF(10, 10), QPointF(310, 210), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(view, &move);
    ASSERT_EQ(view->moves.size(), 1u);
    EXPECT_EQ(view->moves[0], QPoint(310, 210));
}

} // namespace
