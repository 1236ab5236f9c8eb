#pragma once

// Opens one of the application's own web pages (its website, the issue tracker) in the desktop's browser
// through the desktop's door. When nothing on the desktop can open it (no browser configured), an alert on
// the tab says so with the address written out, and its first button copies the address, so that the user
// can open it by hand. Main thread.

#include <memory>

#include <QUrl>

class AlertSheetController;
class SheetHost;

namespace OpenWebAddress {

// The alert shown on host when the page could not be opened; none when it opened, or when there is no
// host to show the alert on (the failure is logged then).
std::shared_ptr<AlertSheetController> open(const QUrl& address, SheetHost* host);

} // namespace OpenWebAddress
