/*
 * Holds each address in a function's static variable, so it is built when first asked for and does
 * not depend on the order in which globals are initialized.
 */
#include "UI/Consts.h"

#include <QString>

#include "Models/HostingServiceConsts.h"

namespace Consts {

namespace {

QUrl url(const char* text) {
    return QUrl(QString::fromLatin1(text));
}

} // namespace

const QUrl& websiteUrl() {
    static const QUrl value = url("https://tarn.oskelo.com/");
    return value;
}

const QUrl& issueTrackerUrl() {
    static const QUrl value = url("https://tarn.oskelo.com/issues");
    return value;
}

const QUrl& leanBranchingHelpUrl() {
    static const QUrl value = url("https://tarn.oskelo.com/issues/lean-branching");
    return value;
}

const QUrl& socialMediaUrl() {
    static const QUrl value = url("https://social.oskelo.com/@tarn");
    return value;
}

const QUrl& gitHubProfileSettingsUrl() {
    // The leading slash makes the path replace whatever path the base address has, while its
    // scheme and host stay.
    static const QUrl value = Services::gitHubWebUrl().resolved(QUrl(QStringLiteral("/settings/profile")));
    return value;
}

} // namespace Consts
