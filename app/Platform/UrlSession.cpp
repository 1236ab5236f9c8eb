#include "Platform/UrlSession.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QPointer>

QNetworkAccessManager& sharedUrlSession() {
    static QPointer<QNetworkAccessManager> session;
    if (!session) {
        session = new QNetworkAccessManager(QCoreApplication::instance());
        // A redirect may never lead from https to plain http.
        session->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
    }
    return *session;
}
