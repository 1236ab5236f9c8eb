#include "Platform/ToolProcess.h"

#include <optional>
#include <set>

#include <QProcess>

#include "Platform/DesktopStandIn.h"
#include "Platform/MainThread.h"

namespace {

// The tools still running: held here, not by the caller, until their end is seen.
std::set<QProcess*>& running() {
    static auto* processes = new std::set<QProcess*>;
    return *processes;
}

std::expected<void, QString> startOnMain(const QString& program, const QStringList& arguments,
                                         const QString& workingDirectory,
                                         std::function<void(int exitCode)> finished) {
    // No parent: the process object outlives the caller and is released when the program has ended.
    auto* process = new QProcess;
    process->setProgram(program);
    process->setArguments(arguments);
    if (!workingDirectory.isEmpty())
        process->setWorkingDirectory(workingDirectory);
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    QObject::connect(process, &QProcess::finished, process,
                     [process, finished = std::move(finished)](int exitCode, QProcess::ExitStatus) {
                         running().erase(process);
                         if (finished)
                             finished(exitCode);
                         process->deleteLater();
                     });
    process->start();
    if (!process->waitForStarted()) {
        const QString reason = process->errorString();
        process->disconnect();
        delete process;
        return std::unexpected(reason);
    }
    running().insert(process);
    return {};
}

} // namespace

std::expected<void, QString> startToolProcess(const QString& program, const QStringList& arguments,
                                              const QString& workingDirectory,
                                              std::function<void(int exitCode)> finished) {
    if (DesktopStandIn::take({DesktopStandIn::Request::Kind::startProgram, program, arguments}))
        return {};
    if (isMainThread())
        return startOnMain(program, arguments, workingDirectory, std::move(finished));
    // A process sees its program end through the event loop of the thread that started it; a job's thread
    // has none, so the program would stay a zombie and its process object would never be released.
    std::optional<std::expected<void, QString>> started;
    if (!runOnMainAndWait(
            [&] { started = startOnMain(program, arguments, workingDirectory, std::move(finished)); }))
        return std::unexpected(QStringLiteral("The application is quitting."));
    return *started;
}
