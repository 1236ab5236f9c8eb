#pragma once

// Whether Qt WebEngine can start in this process. The engine refuses to run as the root user with its
// sandbox on, and that refusal ends the whole process, so a page asks here first and shows the reason
// instead of starting the engine. Turning the sandbox off is the user's own choice (the engine's
// QTWEBENGINE_DISABLE_SANDBOX, or "--no-sandbox" in QTWEBENGINE_CHROMIUM_FLAGS): Tarn never makes it,
// because pages without the sandbox run unconfined as root. Main thread.

#include <functional>
#include <optional>

#include <QString>

namespace WebEngineStart {

// Why the engine cannot start here, in the words shown where the page would be; none when it can.
std::optional<QString> refusal();

// Replaces the check that refusal() makes; an empty one gives back sandboxRefusal().
void setCheck(std::function<std::optional<QString>()> check);

// The check of a running process: the effective user is root and the sandbox was not turned off.
std::optional<QString> sandboxRefusal();

} // namespace WebEngineStart
