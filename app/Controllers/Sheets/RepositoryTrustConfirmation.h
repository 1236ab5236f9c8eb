#pragma once

// The question before Tarn starts a program that works on a repository the user has not trusted: an AI
// agent reads the working tree and runs programs there, so files planted in a folder could steer it, and
// a hook is a program the folder itself holds.
// Until the user trusts the repository (RepositoryConfigTrust.h) the run waits for an alert sheet of the
// tab: "Trust" keeps that answer and runs, "Cancel" runs nothing. Main thread.

#include <functional>
#include <memory>

#include <QString>

class GitModule;
class SheetHost;

namespace RepositoryTrustConfirmation {

// Whether the user trusts gitModule's repository.
bool trusted(const GitModule& gitModule);

// The alert's texts, for a program named by what ("Claude").
QString messageText(const QString& what);
QString informativeText(const QString& repositoryName);

// Runs run at once when the repository is trusted; otherwise asks on host (nothing runs without a host).
void runWhenTrusted(SheetHost* host, std::shared_ptr<const GitModule> gitModule, const QString& what,
                    std::function<void()> run);

} // namespace RepositoryTrustConfirmation
