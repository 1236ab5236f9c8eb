#pragma once

// Tells the user what an update check found, as an alert on a tab: a newer release with its version,
// title and a button that opens its web page in the browser (Tarn never downloads or installs it), that
// the running version is the newest, or why the check failed. Main thread.

#include <memory>

class AlertSheetController;
class SheetHost;
struct UpdateCheckResult;

namespace CheckForUpdates {

// The alert shown on host; none without a host (the updater has logged the outcome).
std::shared_ptr<AlertSheetController> showResult(const UpdateCheckResult& result, SheetHost* host);

} // namespace CheckForUpdates
