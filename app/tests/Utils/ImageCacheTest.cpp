/*
 * Checks how ImageCache counts memory, replaces pictures, refuses blank addresses and copes with
 * several threads. Pictures are keyed by URL, and the running total must equal the summed cost of
 * the pictures currently held.
 */
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "Utils/ImageCache.h"

namespace {

QImage picture(int width, int height, qreal ratio = 1) {
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::red);
    // The ratio changes only the size in points; the pixels stay as they are.
    image.setDevicePixelRatio(ratio);
    return image;
}

TEST(ImageCacheTest, CostIsFourBytesAPointAndAReplacedPictureIsUncounted) {
    EXPECT_EQ(ImageCache::cost(picture(10, 10)), 400u);
    // Measured in points: a 20-pixel picture at ratio 2 is 10 points wide.
    EXPECT_EQ(ImageCache::cost(picture(20, 20, 2)), 400u);
    // 1.5 by 2.5 points make 3.75, cut to 3 before multiplying by four; cutting only the product
    // would give 15.
    EXPECT_EQ(ImageCache::cost(picture(3, 5, 2)), 12u);

    ImageCache cache;
    const QUrl address("https://h/a.png");
    cache.setImage(picture(10, 10), address);
    cache.setImage(picture(4, 2), address);
    EXPECT_EQ(cache.count(), 1u);
    // 4 * 2 * 4 bytes: the first picture's 400 must be taken off, or this would be 432.
    EXPECT_EQ(cache.currentMemoryUsage(), 32u);
    ASSERT_TRUE(cache.image(address));
    EXPECT_EQ(cache.image(address)->size(), QSize(4, 2));
    EXPECT_FALSE(cache.image(QUrl("https://h/b.png")));
}

TEST(ImageCacheTest, ABlankAddressIsNeverStoredNorFound) {
    ImageCache cache;
    for (const QUrl& blank : {QUrl(), QUrl(" "), QUrl("\n\t")}) {
        cache.setImage(picture(1, 1), blank);
        EXPECT_FALSE(cache.image(blank)) << blank.toString().toStdString();
    }
    EXPECT_EQ(cache.count(), 0u);
    EXPECT_EQ(cache.currentMemoryUsage(), 0u);
}

TEST(ImageCacheTest, WritersAndReadersOnManyThreadsAddUp) {
    ImageCache cache;
    std::vector<std::thread> threads;
    for (int thread = 0; thread < 4; ++thread) {
        threads.emplace_back([&cache, thread] {
            for (int index = 0; index < 50; ++index) {
                // Thread and index together make each address unique, giving 4 * 50 = 200 entries.
                const QUrl address(QStringLiteral("https://h/%1/%2.png").arg(thread).arg(index));
                cache.setImage(picture(1, 1), address);
                // Each thread reads back what it wrote, while the others write.
                EXPECT_TRUE(cache.image(address));
                // Swaps a 4-byte picture for one of 8, so an update lost between threads would
                // show in the final total of 1,600.
                cache.setImage(picture(2, 1), address);
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(cache.count(), 200u);
    EXPECT_EQ(cache.currentMemoryUsage(), 200u * 8u);
}

} // namespace
