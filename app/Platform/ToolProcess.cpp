#include "Platform/ToolProcess.h"

#include <set>

#include <QProcess>

#include "Platform/DesktopStandIn.h"

namespace {

// The tools still running: held here, not by the caller, until their end is seen.
std::set<QProcess*>& running() {
    static auto* processes = new std::set<QProcess*>;
    return *processes;
}

} // namespace

std::expected<void, QString> startToolProcess(const QString& program, const QStringList& arguments,
                                              const QString& workingDirectory,
                                              std::function<void(int exitCode)> finished) {
    if (DesktopStandIn::take({DesktopStandIn::Request::Kind::startProgram, program, arguments}))
        return {};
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
