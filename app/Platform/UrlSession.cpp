/*
 * Keeps one network client in a guarded pointer, makes it on demand and tears it down in a fixed
 * order: abort, delete, then flush pending deletions.
 */
#include "Platform/UrlSession.h"

#include <QCoreApplication>
#include <QEvent>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>

namespace {

// The QPointer turns null when the client is deleted, be it by endUrlSession or by its parent, so
// a dangling client is never handed out.
QPointer<QNetworkAccessManager>& session() {
    static QPointer<QNetworkAccessManager> instance;
    return instance;
}

} // namespace

QNetworkAccessManager& sharedUrlSession() {
    QPointer<QNetworkAccessManager>& session = ::session();
    if (!session) {
        session = new QNetworkAccessManager(QCoreApplication::instance());
        // A redirect may never lead from https to plain http.
        session->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
    }
    return *session;
}

void endUrlSession() {
    QPointer<QNetworkAccessManager>& session = ::session();
    if (!session)
        return;
    for (QNetworkReply* reply : session->findChildren<QNetworkReply*>())
        reply->abort();
    delete session.data();
    // Replies released with deleteLater are deleted now, without waiting for an event loop that
    // may not run again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QByteArray finishedReplyBody(QNetworkReply& reply) {
    return reply.isOpen() ? reply.readAll() : QByteArray();
}
