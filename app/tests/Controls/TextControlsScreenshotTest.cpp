/*
 * Puts a labelled row for each text control into one form window, types into two of the fields,
 * and checks the state this leaves before turning it into a picture. The order matters: rows are
 * added first, then the window is sized and shown with focus, then keys are sent, and only then
 * are widgets grabbed. The completion controller of the last field supplies both the chosen
 * suggestion and the list that is painted onto the picture. After the picture is saved, one more
 * key press shows that the choice reaches the field.
 */
#include <iostream>

#include <QApplication>
#include <QFileInfo>
#include <QFormLayout>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include "Controls/AutoCompleteTextField.h"
#include "Controls/AutoCompleteWindowController.h"
#include "Controls/CommandTextField.h"
#include "Controls/ControlImages.h"
#include "Controls/ExpandingTextView.h"
#include "Controls/FilepathLabel.h"
#include "Controls/FilterTextField.h"
#include "Controls/GenericTextBox.h"
#include "Controls/HyperlinkTextField.h"
#include "Controls/OnlyIntegerValueFormatter.h"
#include "Controls/PathTextBox.h"
#include "Controls/PlaceHolderTextView.h"
#include "Controls/TextFieldCellWithMargin.h"
#include "Controls/TextFieldWithIcon.h"
#include "Controls/TextViewScrollView.h"
#include "Controls/ThemedTextField.h"
#include "Controls/ThemedTextView.h"
#include "Extensions/Cocoa/TextFieldExtensions.h"
#include "WidgetTestSupport.h"

namespace {

// Offers those of three fixed names that begin with the typed text, in the order they are written.
// The range from 0 to the text's length marks all of the typed text as the part a suggestion
// replaces. Typing "f" gives "feature/" in row 0 and "fix/" in row 1, while "release/" drops out.
class Branches : public AutoCompleteProvider {
public:
    std::optional<AutoCompleteSuggestions> suggestions(const QString& text) override {
        AutoCompleteSuggestions result;
        for (const QString& name : QStringList{"feature/", "fix/", "release/"}) {
            // The comparison is case-sensitive, and an empty text is a prefix of all three names.
            if (name.startsWith(text))
                result.suggestions.append({{0, text.size()}, name});
        }
        return result;
    }
};

// A window with one of each text control, for a person to look at, checked for what it shows.
TEST(TextControlsScreenshotTest, WindowWithEachControl) {
    QWidget window;
    window.setWindowTitle(QStringLiteral("Text controls"));
    // The form's widgets become children of the window, which lives on the stack, so the plain
    // pointers below are freed with it and need no delete.
    auto* form = new QFormLayout(&window);

    auto* themed = new ThemedTextField(QStringLiteral("Themed text field"));
    form->addRow(QStringLiteral("ThemedTextField"), themed);
    auto* secure = new ThemedSecureTextField;
    secure->setText(QStringLiteral("secret"));
    form->addRow(QStringLiteral("ThemedSecureTextField"), secure);
    auto* withIcon = new TextFieldWithIcon;
    withIcon->setImage(ControlImages::image(QStringLiteral("Folder"), Qt::darkGray));
    withIcon->setTextMargins(20, 0, 0, 0);
    withIcon->setText(QStringLiteral("with an icon"));
    form->addRow(QStringLiteral("TextFieldWithIcon"), withIcon);
    auto* margins = new TextFieldCellWithMargin;
    margins->setLeftMargin(24);
    margins->setRightMargin(24);
    margins->setText(QStringLiteral("text with margins on both sides"));
    form->addRow(QStringLiteral("TextFieldCellWithMargin"), margins);
    auto* integer = new QLineEdit;
    // QLineEdit::setText does not refuse text that a validator rejects, so the row proves nothing
    // until hasAcceptableInput is asked further down.
    integer->setValidator(new OnlyIntegerValueFormatter(integer));
    integer->setText(QStringLiteral("-42"));
    form->addRow(QStringLiteral("OnlyIntegerValueFormatter"), integer);
    auto* link = new HyperlinkTextField;
    link->setStringValue(QStringLiteral("Open the help page"));
    link->setUrl(QStringLiteral("https://example.com/help"));
    form->addRow(QStringLiteral("HyperlinkTextField"), link);
    auto* truncated =
        new QLabel(QStringLiteral("A label that truncates its long text at the end when narrow"));
    configureTruncation(truncated, Qt::ElideRight);
    truncated->setMaximumWidth(220);
    form->addRow(QStringLiteral("configureTruncation"), truncated);
    auto* path = new FilepathLabel;
    path->setOldFilepath(QStringLiteral("Sources/Old/Folder/Controller.swift"));
    path->setFilepath(QStringLiteral("Sources/App/Controls/Views/Deeply/Nested/FilepathLabel.swift"));
    path->setMaximumWidth(320);
    form->addRow(QStringLiteral("FilepathLabel"), path);
    auto* filter = new FilterTextField;
    filter->setPlaceholderString(QStringLiteral("Filter"));
    form->addRow(QStringLiteral("FilterTextField"), filter);
    // Left empty here and typed into once the window is shown. The filter field above is never
    // typed into and serves as its counterpart.
    auto* filled = new FilterTextField;
    form->addRow(QStringLiteral("FilterTextField (text)"), filled);
    auto* command = new CommandTextField;
    CommandDescriptor merge;
    merge.name = QStringLiteral("Merge");
    merge.arguments = {
        {QStringLiteral("branch to merge"), CommandDescriptor::ArgumentType::branch, std::nullopt},
        {QStringLiteral("target"), CommandDescriptor::ArgumentType::branch, std::nullopt}};
    command->setCommandDescriptor(merge);
    command->completeArgument(QStringLiteral("feature"), QStringLiteral("feature"));
    form->addRow(QStringLiteral("CommandTextField"), command);
    auto* textBox = new GenericTextBox;
    textBox->textField()->setText(QStringLiteral("generic text box"));
    form->addRow(QStringLiteral("GenericTextBox"), textBox);
    auto* pathBox = new PathTextBox;
    pathBox->textField()->setText(QStringLiteral("~/projects/tarn"));
    form->addRow(QStringLiteral("PathTextBox"), pathBox);
    auto* themedView = new ThemedTextView(QStringLiteral("foo_bar.baz(qux)\nsecond line"));
    themedView->setFixedHeight(52);
    form->addRow(QStringLiteral("ThemedTextView"), themedView);
    auto* placeholder = new PlaceHolderTextView;
    placeholder->setPlaceholder(QStringLiteral("Commit summary"));
    placeholder->setFixedHeight(40);
    form->addRow(QStringLiteral("PlaceHolderTextView"), placeholder);
    // The view is given this box as its parent height constraint, so the form row holds the box
    // and not the view itself. Zero margins keep the layout from adding height around the text.
    auto* expandingBox = new QWidget;
    auto* expandingLayout = new QVBoxLayout(expandingBox);
    expandingLayout->setContentsMargins(0, 0, 0, 0);
    auto* expanding = new ExpandingTextView;
    expandingLayout->addWidget(expanding);
    expanding->setParentHeightConstraint(expandingBox);
    expanding->setString(QStringLiteral("An expanding text view\nas high as its two lines"));
    form->addRow(QStringLiteral("ExpandingTextView"), expandingBox);
    auto* scroll = new TextViewScrollView;
    auto* scrolled = new QLabel(QStringLiteral("Document view of a TextViewScrollView"));
    scroll->setWidget(scrolled);
    scroll->setFixedHeight(40);
    form->addRow(QStringLiteral("TextViewScrollView"), scroll);
    auto* complete = new AutoCompleteTextField;
    // Ownership of the provider passes to the field, so the test keeps no pointer to it.
    complete->setAutoCompleteProvider(std::make_unique<Branches>());
    form->addRow(QStringLiteral("AutoCompleteTextField"), complete);

    // The height comes from the layout's size hint, so this has to follow the last addRow.
    window.resize(640, window.sizeHint().height());
    ASSERT_TRUE(tarn::test::showWithFocus(&window, filled->textField()));
    QTest::keyClicks(filled->textField(), QStringLiteral("main"));
    complete->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(complete, QStringLiteral("f"));
    // The list need not be up as soon as the key is handled, so its state is polled. The
    // controller pointer is tested first because it may be null until then.
    ASSERT_TRUE(tarn::test::waitUntil([complete] {
        return complete->autoCompleteWindowController() &&
               complete->autoCompleteWindowController()->isShown();
    }));
    // Binding a reference is valid here because the wait above has just found the pointer
    // non-null.
    AutoCompleteWindowController& suggestions = *complete->autoCompleteWindowController();
    ASSERT_TRUE(suggestions.selectRow(1));
    // Lets the repaint for the new selection run before anything is grabbed.
    QApplication::processEvents();

    // What the picture shows: the typed filter with its clear button and the empty one without, bullets for
    // the secret, an accepted integer, and the branches that begin with "f" with the second one chosen.
    EXPECT_EQ(filled->textField()->text(), QStringLiteral("main"));
    // isVisible is true only when all ancestors are shown too, so these two checks mean something
    // only after the window is up.
    EXPECT_TRUE(filled->cancelButton()->isVisible());
    EXPECT_FALSE(filter->cancelButton()->isVisible());
    EXPECT_EQ(secure->text(), QStringLiteral("secret"));
    // text() returns the real content, while displayText() returns what is drawn.
    EXPECT_FALSE(secure->displayText().contains(QStringLiteral("secret")));
    EXPECT_TRUE(integer->hasAcceptableInput());
    // Both checks are fatal, since the line after them dereferences the selected suggestion.
    ASSERT_EQ(suggestions.suggestions().suggestions.size(), 2u);
    ASSERT_TRUE(suggestions.selectedSuggestion());
    EXPECT_EQ(suggestions.selectedSuggestion()->string, QStringLiteral("fix/"));

    // The list is a window of its own: draw it over the picture of the main window where it stands.
    QWidget* list = complete->autoCompleteWindowController()->window();
    QImage picture = window.grab().toImage();
    // The two windows share no parent, so the list's corner goes through screen coordinates to
    // become a point in the main window.
    const QPoint listOrigin = window.mapFromGlobal(list->mapToGlobal(QPoint(0, 0)));
    // Makes room for a list that hangs out below the window. At a pixel ratio of 1, a 640 by 500
    // picture and a 200 by 60 list at (150, 480) need 640 by 540.
    const QRect needed = picture.rect().united(QRect(listOrigin, list->size()));
    QImage canvas(needed.size(), QImage::Format_ARGB32_Premultiplied);
    canvas.setDevicePixelRatio(picture.devicePixelRatio());
    canvas.fill(window.palette().color(QPalette::Window));
    {
        // The enclosing block ends the painter before the canvas is read and saved.
        QPainter painter(&canvas);
        painter.drawImage(QPoint(0, 0), picture);
        painter.drawPixmap(listOrigin, list->grab());
    }
    // The chosen row is painted highlighted, and the list stands in the picture where it is on screen.
    QTableView* rows = suggestions.tableView();
    // Gives a point in the list's own coordinates for a row: three pixels in from the left edge
    // and halfway down. visualRect answers in viewport coordinates, hence the mapping through the
    // screen.
    const auto rowPoint = [&](int row) {
        const QRect rect = rows->visualRect(rows->model()->index(row, 0));
        return list->mapFromGlobal(rows->viewport()->mapToGlobal(QPoint(rect.left() + 3, rect.center().y())));
    };
    const QImage listPicture = list->grab().toImage();
    EXPECT_NE(listPicture.pixelColor(rowPoint(1)), listPicture.pixelColor(rowPoint(0)));
    // Adding the list's origin turns a point of the list into a point of the canvas.
    EXPECT_EQ(canvas.pixelColor(listOrigin + rowPoint(1)), listPicture.pixelColor(rowPoint(1)));

    const QString file = tarn::test::saveScreenshot(canvas, QStringLiteral("text-controls"));
    ASSERT_FALSE(file.isEmpty());
    EXPECT_GT(QFileInfo(file).size(), 0);
    std::cout << "screenshot: " << file.toStdString() << std::endl;

    // Return takes the chosen branch into the field and closes the list.
    QTest::keyClick(complete, Qt::Key_Return);
    EXPECT_EQ(complete->text(), QStringLiteral("fix/"));
    // Either no controller or a hidden list counts as closed.
    EXPECT_FALSE(complete->autoCompleteWindowController() &&
                 complete->autoCompleteWindowController()->isShown());

    // Detaches the provider while the field still exists, before the window destroys its children.
    complete->setAutoCompleteProvider(nullptr);
}

} // namespace
