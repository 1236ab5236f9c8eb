#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>

#include "Controls/ReferenceDropdownButton.h"
#include "Controls/ReferenceTextField.h"
#include "Platform/NamedImage.h"
#include "Services/Theme.h"

namespace {

class Clicks : public QObject, public ReferenceTextFieldDelegate {
public:
    void referenceTextFieldClicked(ReferenceTextField& field) override { clicked.push_back(&field); }
    std::vector<ReferenceTextField*> clicked;
};

void send(QWidget& widget, QEvent::Type type, QPoint at) {
    QMouseEvent event(type, QPointF(at), widget.mapToGlobal(QPointF(at)), Qt::LeftButton,
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&widget, &event);
}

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
    EXPECT_EQ(field.textRect().width(), field.contentsRect().width());
}

TEST(ReferenceControlsTest, DropdownListsTheReferencesThatPassTheFilter) {
    ReferenceDropdownButton dropdown;
    dropdown.references = {reference("refs/heads/main"), reference("refs/heads/feature/a"),
                           reference("refs/remotes/origin/main"), reference("refs/tags/release-1"),
                           reference("refs/heads/Feature/b")};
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
            EXPECT_EQ(dropdown.reference(index)->name(), names.back());
        }
        EXPECT_EQ(names, c.names);
        if (c.names.isEmpty())
            EXPECT_EQ(dropdown.selectedReference(), nullptr);
        else
            EXPECT_EQ(dropdown.selectedReference()->name(), c.names.front());
    }
}

TEST(ReferenceControlsTest, DropdownIconsFollowTheKindOfReference) {
    ReferenceDropdownButton dropdown;
    auto stash = std::make_shared<const Reference>(0, QStringLiteral("refs/stash"), QStringLiteral("stash"),
                                                   QDateTime());
    dropdown.references = {reference("refs/heads/main"), reference("refs/tags/release-1"),
                           reference("refs/remotes/elsewhere/main"), stash};
    dropdown.reloadMenu();
    ASSERT_EQ(dropdown.referencesPopUpButton->count(), 4);
    const auto key = [&](int index) { return dropdown.referencesPopUpButton->itemIcon(index).cacheKey(); };
    EXPECT_EQ(key(0), dropdown.branchImage.cacheKey());
    EXPECT_EQ(key(1), dropdown.tagImage.cacheKey());
    EXPECT_EQ(key(2), NamedImage::image(Theme::shared().resourceRemoteServer).cacheKey());
    EXPECT_TRUE(dropdown.referencesPopUpButton->itemIcon(3).isNull());
}
