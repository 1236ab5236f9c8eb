#pragma once

// The application's web pages. Each is made once, on first use (safe from any thread), and never changes.
// The other shared constants live with the layers that use them: Platform/FolderConsts.h (the
// application's folders), Models/HostingServiceConsts.h (the hosting services' addresses),
// Git/GitConsts.h (where git and gpg are found) and Services/DesignConsts.h (fonts and palettes).

#include <QUrl>

namespace Consts {

// Web pages.
const QUrl& websiteUrl();
const QUrl& issueTrackerUrl();
const QUrl& leanBranchingHelpUrl();
const QUrl& socialMediaUrl();
// The GitHub web address with "/settings/profile".
const QUrl& gitHubProfileSettingsUrl();

} // namespace Consts
