/*
 * Loads pictures by address, through an optional cache, and shows them in place of a placeholder.
 * loadUrlImage() returns true when the cache had the picture, and done has then already run;
 * otherwise done runs later, or not at all if the load fails.
 */
#include "Controls/UrlImageView.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPixmap>
#include <QPointer>

#include "Platform/UrlSession.h"

bool loadUrlImage(const QUrl& url, const std::shared_ptr<ImageCache>& cache, QObject* context,
                  std::function<void(const QImage&)> done) {
    if (cache) {
        if (const std::optional<QImage> cached = cache->image(url)) {
            done(*cached);
            return true;
        }
    }
    if (!url.isValid() || url.isRelative())
        return false;
    QNetworkRequest request(url);
    request.setTransferTimeout(60000);
    QNetworkReply* reply = sharedUrlSession().get(request);
    // The download holds the cache, so the picture lands there even when its asker is gone.
    QObject::connect(reply, &QNetworkReply::finished, reply,
                     [reply, url, cache, context = QPointer<QObject>(context), done = std::move(done)] {
                         // Scheduled first, so that each early return below still releases the
                         // reply.
                         reply->deleteLater();
                         // A reply without an HTTP status reads as 0 and is dropped too.
                         if (reply->error() != QNetworkReply::NoError ||
                             reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() != 200)
                             return;
                         QImage image;
                         if (!image.loadFromData(finishedReplyBody(*reply)))
                             return;
                         if (cache)
                             cache->setImage(image, url);
                         // done may capture its asker, as setImage() does, so it must not run once
                         // that is gone.
                         if (context)
                             done(image);
                     });
    return false;
}

void UrlImageView::setImage(const std::optional<QUrl>& url, const QIcon& placeholder,
                            const std::shared_ptr<ImageCache>& cache) {
    // The placeholder and url_ are set before loading, because a cached picture arrives during the
    // call and must replace the one and match the other.
    ImageView::setImage(placeholder);
    url_ = url;
    if (!url)
        return;
    const QUrl wanted = *url;
    loadUrlImage(wanted, cache, this, [this, wanted](const QImage& image) {
        // If the address changed from A to B meanwhile, A's late picture is ignored.
        if (url_ == wanted)
            ImageView::setImage(QIcon(QPixmap::fromImage(image)));
    });
}
