#pragma once

// A stand-in for the world outside the application: what would go to the desktop's applications (files
// and addresses to open, files to show in the file manager) and the programs started on their own (editors,
// terminals, diff and merge tools) goes to the stand-in instead, when one is set. The running application
// sets none; a test that walks the whole application sets one that records the requests, so that no
// outside program starts. The doors to the outside (Platform/DesktopOpen, Platform/ToolProcess) ask it
// first. Main thread.

#include <functional>
#include <optional>

#include <QString>
#include <QStringList>

namespace DesktopStandIn {

struct Request {
    enum class Kind { openUrl, openWith, openWithDefaultApplication, revealInFileManager, startProgram };
    Kind kind;
    // The address, the application's identifier or the program.
    QString target;
    // The paths or the program's arguments.
    QStringList arguments;
};

// The stand-in, which answers whether its outside world did what was asked (a test of a desktop that
// cannot open an address answers false); an empty one gives the outside world back.
void set(std::function<bool(const Request&)> standIn);
// Hands request to the stand-in and gives its answer; none when no stand-in is set (the caller goes to
// the desktop).
std::optional<bool> take(const Request& request);

} // namespace DesktopStandIn
