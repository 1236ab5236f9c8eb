#pragma once

// Pictures fetched from the web, kept by the text of their address for as long as the cache's owner keeps
// it (each owner has its own: the account details pane, the notification list, a repository list). An
// address that is blank once trimmed is never stored and never found. The cache counts what it holds
// (width in points × 4 × height in points per picture) but never evicts. Safe from any thread: reads run
// side by side, writes one at a time.

#include <cstdint>
#include <optional>
#include <unordered_map>

#include <QImage>
#include <QReadWriteLock>
#include <QString>
#include <QUrl>

class ImageCache {
public:
    ImageCache() = default;
    ImageCache(const ImageCache&) = delete;
    ImageCache& operator=(const ImageCache&) = delete;

    // Stores image under url, replacing (and uncounting) an earlier one.
    void setImage(const QImage& image, const QUrl& url);
    std::optional<QImage> image(const QUrl& url) const;

    uint64_t currentMemoryUsage() const;
    size_t count() const;

    // The cost of one picture: the integer part of its width in points × 4, times that of its height.
    static uint64_t cost(const QImage& image);
    // The key of an address; none when it is blank.
    static std::optional<QString> key(const QUrl& url);

private:
    mutable QReadWriteLock lock_;
    std::unordered_map<QString, QImage> imageCache_;
    uint64_t currentMemoryUsage_ = 0;
};
