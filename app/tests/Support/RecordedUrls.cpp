/*
 * Diverts desktop URL opening for the listed schemes to one callback until destruction.
 */
#include "RecordedUrls.h"

#include <QDesktopServices>

namespace tarn::test {

namespace {

const char* const schemes[] = {"http", "https", "file", "mailto"};

} // namespace

RecordedUrls::RecordedUrls(std::function<void(const QUrl&)> taken)
    : taken_(std::move(taken)) {
    // Qt looks the slot up by this string at run time, so renaming open() would still compile.
    for (const char* scheme : schemes)
        QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "open");
}

RecordedUrls::~RecordedUrls() {
    for (const char* scheme : schemes)
        QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
}

void RecordedUrls::open(const QUrl& url) {
    // Calling an empty std::function throws, so without a callback the address is dropped.
    if (taken_)
        taken_(url);
}

} // namespace tarn::test
