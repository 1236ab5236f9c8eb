/*
 * Keeps pictures in a map keyed by address text, with a running total of their cost. Storing and
 * looking up both pass the address through key(), so they agree on which addresses are unusable,
 * and the map and the total change together under one write lock.
 */
#include "Utils/ImageCache.h"

#include <cmath>

uint64_t ImageCache::cost(const QImage& image) {
    if (image.isNull())
        return 0;
    const qreal ratio = image.devicePixelRatio() > 0 ? image.devicePixelRatio() : 1.0;
    // The floor comes after the multiplication by 4: 3 by 3 pixels at ratio 2 cost floor(6.0) ×
    // floor(1.5) = 6.
    const auto width = static_cast<uint64_t>(std::floor(image.width() / ratio * 4));
    const auto height = static_cast<uint64_t>(std::floor(image.height() / ratio));
    return width * height;
}

std::optional<QString> ImageCache::key(const QUrl& url) {
    // Blank as the user would read it: encoded white space counts as white space.
    QString text = url.toString(QUrl::FullyEncoded);
    if (QUrl::fromPercentEncoding(text.toUtf8()).trimmed().isEmpty())
        return std::nullopt;
    return text;
}

void ImageCache::setImage(const QImage& image, const QUrl& url) {
    const std::optional<QString> usable = key(url);
    if (!usable)
        return;
    QWriteLocker locker(&lock_);
    // try_emplace leaves an existing entry untouched, so the old picture's cost can still be
    // subtracted before it is overwritten.
    auto [entry, inserted] = imageCache_.try_emplace(*usable, image);
    if (!inserted) {
        currentMemoryUsage_ -= cost(entry->second);
        entry->second = image;
    }
    currentMemoryUsage_ += cost(image);
}

std::optional<QImage> ImageCache::image(const QUrl& url) const {
    const std::optional<QString> usable = key(url);
    if (!usable)
        return std::nullopt;
    QReadLocker locker(&lock_);
    const auto found = imageCache_.find(*usable);
    if (found == imageCache_.end())
        return std::nullopt;
    return found->second;
}

uint64_t ImageCache::currentMemoryUsage() const {
    QReadLocker locker(&lock_);
    return currentMemoryUsage_;
}

size_t ImageCache::count() const {
    QReadLocker locker(&lock_);
    return imageCache_.size();
}
