/*
 * Holds each address in a function-local static, so callers share one object and may keep the
 * returned reference.
 */
#include "Models/HostingServiceConsts.h"

#include <QString>

namespace Consts {

namespace {

QUrl url(const char* text) {
    // The text is read as Latin-1, so the addresses passed here must stay within that character
    // set.
    return QUrl(QString::fromLatin1(text));
}

} // namespace

namespace Services {

const QUrl& bitbucketWebUrl() {
    static const QUrl value = url("https://bitbucket.org");
    return value;
}

const QUrl& gitHubWebUrl() {
    static const QUrl value = url("https://github.com");
    return value;
}

const QUrl& gitLabWebUrl() {
    static const QUrl value = url("https://gitlab.com");
    return value;
}

namespace Api {

const QUrl& bitbucketApiUrl() {
    static const QUrl value = url("https://api.bitbucket.org");
    return value;
}

const QUrl& gitHubApiUrl() {
    static const QUrl value = url("https://api.github.com");
    return value;
}

const QUrl& gitLabApiUrl() {
    // Hands out the same object as gitLabWebUrl(), so a change to the web address changes the API
    // base with it.
    return gitLabWebUrl();
}

} // namespace Api

} // namespace Services

} // namespace Consts
