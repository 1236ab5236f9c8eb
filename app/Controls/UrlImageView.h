#pragma once

// Pictures from web addresses (account avatars, repository owners' pictures) through an ImageCache.
//
// loadUrlImage answers at once from the cache, else downloads the address (status 200 and data that decode
// as an image, anything else is dropped without a word and without a retry), stores the picture in the
// cache and hands it over, on the main thread, while context still exists.
//
// UrlImageView shows a placeholder, then the picture of the address it was last given: a download that
// ends after the view moved on to another address (or to none) still lands in the cache but is not shown.
// Main thread only.

#include <functional>
#include <memory>
#include <optional>

#include <QIcon>
#include <QImage>
#include <QUrl>

#include "Controls/ImageView.h"
#include "Utils/ImageCache.h"

// Returns true when the cache answered (done has run already); false when a download started.
bool loadUrlImage(const QUrl& url, const std::shared_ptr<ImageCache>& cache, QObject* context,
                  std::function<void(const QImage&)> done);

class UrlImageView : public ImageView {
    Q_OBJECT
public:
    using ImageView::ImageView;
    using ImageView::setImage;

    // The address whose picture the view is meant to show now.
    const std::optional<QUrl>& url() const { return url_; }
    // Shows placeholder (a null one clears the view), then the picture of url from cache or the web.
    void setImage(const std::optional<QUrl>& url, const QIcon& placeholder,
                  const std::shared_ptr<ImageCache>& cache);

private:
    std::optional<QUrl> url_;
};
