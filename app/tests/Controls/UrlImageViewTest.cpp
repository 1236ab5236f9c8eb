// Pictures from web addresses through an image cache, against a fake server on 127.0.0.1.

#include <QBuffer>
#include <QNetworkAccessManager>
#include <QNetworkReply>

#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "Controls/UrlImageView.h"
#include "FakeHttpServer.h"
#include "Platform/UrlSession.h"
#include "PngBytes.h"

namespace {

using tarn::test::pngBytes;

using tarn::test::FakeHttpServer;
using tarn::test::HttpRequest;
using tarn::test::HttpResponse;

// Reads a pixel from the middle of the picture at 8 by 8. Without a picture the result is an
// invalid QColor, which equals none of the colours the tests compare with.
QColor shown(const ImageView& view) {
    const QImage image = view.image().pixmap(8).toImage();
    return image.isNull() ? QColor() : QColor(image.pixel(4, 4));
}

QIcon filled(QColor colour) {
    QPixmap pixmap(8, 8);
    pixmap.fill(colour);
    return QIcon(pixmap);
}

class UrlImageViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Two bodies are there to mislead: /text.png succeeds with bytes that are no picture, and
        // an unknown path fails with a valid green one. A view that ignored the status would turn
        // green.
        server_.respond([](const HttpRequest& request) {
            if (request.path == "/red.png")
                return HttpResponse{200, {{"Content-Type", "image/png"}}, pngBytes(Qt::red)};
            if (request.path == "/blue.png")
                return HttpResponse{200, {{"Content-Type", "image/png"}}, pngBytes(Qt::blue)};
            if (request.path == "/text.png")
                return HttpResponse{200, {}, "not a picture"};
            return HttpResponse{404, {}, pngBytes(Qt::green)};
        });
    }
    FakeHttpServer server_;
    std::shared_ptr<ImageCache> cache_ = std::make_shared<ImageCache>();
};

TEST_F(UrlImageViewTest, ThePlaceholderThenTheDownloadAndACachedPictureCostsNoRequest) {
    UrlImageView view;
    view.setImage(server_.url("/red.png"), filled(Qt::gray), cache_);
    // No event has been processed since setImage(), so the placeholder must be set within the call
    // itself.
    EXPECT_EQ(shown(view), QColor(Qt::gray));
    ASSERT_TRUE(tarn::test::waitUntil([&] { return shown(view) == QColor(Qt::red); }));
    EXPECT_EQ(cache_->count(), 1u);
    ASSERT_EQ(server_.requests().size(), 1u);
    EXPECT_EQ(server_.requests()[0].method, "GET");

    UrlImageView second;
    second.setImage(server_.url("/red.png"), filled(Qt::gray), cache_);
    // There is no wait before this check: a cached picture has to be shown before setImage()
    // returns, without the gray placeholder in between.
    EXPECT_EQ(shown(second), QColor(Qt::red));
    EXPECT_EQ(server_.requests().size(), 1u);

    // No address: the placeholder, or nothing at all without one.
    second.setImage(std::nullopt, QIcon(), cache_);
    EXPECT_TRUE(second.image().isNull());
    EXPECT_FALSE(second.url());
}

TEST_F(UrlImageViewTest, AViewShowsOnlyItsLastAddressAndTheFirstDownloadStillLandsInTheCache) {
    UrlImageView view;
    view.setImage(server_.url("/red.png"), QIcon(), cache_);
    // Follows at once, before the first reply can be handled, so both downloads are under way
    // together. The cache reaching two pictures shows that the red one was not given up.
    view.setImage(server_.url("/blue.png"), QIcon(), cache_);
    ASSERT_TRUE(tarn::test::waitUntil([&] { return cache_->count() == 2u; }));
    ASSERT_TRUE(tarn::test::waitUntil([&] { return shown(view) == QColor(Qt::blue); }));
    EXPECT_EQ(view.url(), server_.url("/blue.png"));

    // Moved on to none: a late picture is cached but not shown.
    UrlImageView left;
    // cache_ already holds the red picture by now and would deliver it at once. An empty cache
    // forces a download that is still running when the view moves on.
    auto other = std::make_shared<ImageCache>();
    left.setImage(server_.url("/red.png"), filled(Qt::gray), other);
    left.setImage(std::nullopt, filled(Qt::yellow), other);
    ASSERT_TRUE(tarn::test::waitUntil([&] { return other->count() == 1u; }));
    EXPECT_EQ(shown(left), QColor(Qt::yellow));
}

TEST_F(UrlImageViewTest, AFailedDownloadLeavesThePlaceholderAndTheCache) {
    // Each reply's own handler has run once the emission of the manager's signal for it is over.
    int finished = 0;
    // The session is shared and outlives this test, while the lambda refers to locals. The
    // connection ends with counter, which is declared after finished and so destroyed before it.
    QObject counter;
    // The comparison adds 1 for a reply from this server's port and 0 for one from elsewhere, so
    // unrelated traffic on the session is not counted.
    QObject::connect(&sharedUrlSession(), &QNetworkAccessManager::finished, &counter,
                     [&](QNetworkReply* reply) { finished += reply->url().port() == server_.url().port(); });
    UrlImageView missing;
    UrlImageView text;
    missing.setImage(server_.url("/missing.png"), filled(Qt::gray), cache_);
    text.setImage(server_.url("/text.png"), filled(Qt::gray), cache_);
    // A failure changes nothing in the view or the cache that could be waited for, so the two
    // finished replies are the signal.
    ASSERT_TRUE(tarn::test::waitUntil([&] { return finished == 2; }));
    EXPECT_EQ(shown(missing), QColor(Qt::gray));
    EXPECT_EQ(shown(text), QColor(Qt::gray));
    EXPECT_EQ(cache_->count(), 0u);
}

TEST_F(UrlImageViewTest, ADownloadOutlivesItsAskerAndStillFillsTheCache) {
    auto* context = new QObject;
    bool called = false;
    EXPECT_FALSE(
        loadUrlImage(server_.url("/blue.png"), cache_, context, [&](const QImage&) { called = true; }));
    // The context goes before any reply can be handled. That must drop the callback but not the
    // download, whose picture the cache still receives.
    delete context;
    ASSERT_TRUE(tarn::test::waitUntil([&] { return cache_->count() == 1u; }));
    EXPECT_FALSE(called);
    // Now the picture is cached: the callback runs inside the call, even with a null context, and
    // the result is true where the download above gave false.
    EXPECT_TRUE(loadUrlImage(server_.url("/blue.png"), cache_, nullptr, [&](const QImage& image) {
        called = QColor(image.pixel(1, 1)) == QColor(Qt::blue);
    }));
    EXPECT_TRUE(called);
}

} // namespace
