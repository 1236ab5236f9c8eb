/*
 * Checks that a button opens web addresses through the desktop services and ignores other texts.
 * Handlers registered for several schemes divert the addresses into a list, so nothing leaves the
 * process, while a counter shows that the button's clicked signal stays silent.
 */
#include <QDesktopServices>
#include <QUrl>

#include <gtest/gtest.h>

#include "Controls/OpenUrlButton.h"
#include "WidgetEvents.h"

// Desktop services call the handler by slot name, so the receiver has to be a QObject with a slot
// called open.
class OpenedUrls : public QObject {
    Q_OBJECT
public slots:
    void open(const QUrl& url) { urls.append(url); }

public:
    QList<QUrl> urls;
};

namespace {

class OpenUrlFixture : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* scheme : kSchemes)
            QDesktopServices::setUrlHandler(scheme, &opened, "open");
        button.resize(120, 30);
        QObject::connect(&button, &QPushButton::clicked, [this] { ++clickedSignals; });
    }
    // Handlers are registered for the whole process, so they must go before the receiver they
    // point to is destroyed.
    void TearDown() override {
        for (const char* scheme : kSchemes)
            QDesktopServices::unsetUrlHandler(scheme);
    }

    void click() { events.click(&button, QPoint(60, 15)); }

    static constexpr const char* kSchemes[] = {"http", "https", "x-tarn-test", "file"};
    OpenedUrls opened;
    OpenUrlButton button;
    int clickedSignals = 0;
    tarn::test::WidgetEvents events;
};

TEST_F(OpenUrlFixture, AClickOpensItsWebAddressAndSendsNoAction) {
    button.setUrl(QStringLiteral("https://example.com/help?topic=tarn"));
    click();
    ASSERT_EQ(opened.urls.size(), 1);
    EXPECT_EQ(opened.urls.first(), QUrl("https://example.com/help?topic=tarn"));
    EXPECT_EQ(clickedSignals, 0);
    button.setUrl(QStringLiteral("http://example.com/"));
    tarn::test::WidgetEvents::key(&button, Qt::Key_Space);
    // A push button acts when the space bar is released, so the press alone would open nothing.
    tarn::test::WidgetEvents::key(&button, Qt::Key_Space, Qt::NoModifier, QEvent::KeyRelease);
    EXPECT_EQ(opened.urls.size(), 2);
}

TEST_F(OpenUrlFixture, OnlyHttpAndHttpsAddressesAreOpened) {
    EXPECT_FALSE(button.sendAction());
    // The custom and file schemes have handlers as well, so opening them by mistake would show up
    // in the list. The https address without a host is rejected too.
    for (const char* url : {"https://exa mple.com/", "not an address", "x-tarn-test://open?repo=/tmp",
                            "file:///etc/passwd", "javascript:alert(1)", "https://", ""}) {
        button.setUrl(QString::fromLatin1(url));
        EXPECT_FALSE(button.sendAction()) << url;
        click();
    }
    EXPECT_TRUE(opened.urls.isEmpty());
    EXPECT_EQ(clickedSignals, 0);
}

} // namespace

#include "OpenUrlButtonTest.moc"
