/*
 * Passes the command line to a running Tarn over D-Bus, or starts a Tarn with the same text when
 * none owns the name. run() first looks for the tool's own words, then sendRequest() asks the bus
 * who is there and makes an asynchronous call. responseReceived() turns the outcome into an exit
 * status, a retry or a launch. The steps depend on the event loop, and the tool ends by
 * QCoreApplication::exit, which only makes exec() return, so each caller has to return right after
 * it.
 */
#include "TarnCliApplication.h"

#include <cstdio>

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

namespace {

// Together with tarnServiceName these form the address of the request. A path that the owner of
// the name does not serve comes back as UnknownObject, which responseReceived treats as a Tarn
// still starting.
const QString objectPath = QStringLiteral("/com/oskelo/Tarn/Application");
const QString interfaceName = QStringLiteral("com.oskelo.Tarn.Application");
const QString requestMethod = QStringLiteral("tarnApi_Request");

} // namespace

TarnCliApplication::TarnCliApplication(QStringList arguments, QString workingDirectory, QDBusConnection bus,
                                       QObject* parent)
    : QObject(parent)
    , arguments_(std::move(arguments))
    , workingDirectory_(std::move(workingDirectory))
    , bus_(std::move(bus)) {}

// For the folder "/d" and the arguments "P" and "log" this gives "/d#!_sep_w!#P#!_sep_!#log". The
// same text serves the bus call and the launch.
QString TarnCliApplication::requestText() const {
    return workingDirectory_ + workingDirectorySeparator + arguments_.join(argumentSeparator);
}

QString TarnCliApplication::usage() const {
    const QStringList lines = {
        QStringLiteral("Tarn Command Line Tools v%1.").arg(tarnCliVersion),
        QStringLiteral("usage: tarn [<options>] <command> [<args>]"),
        QStringLiteral("\nThese are common Tarn commands:"),
        QStringLiteral("    tarn open\t\topen current repository in Tarn"),
        QStringLiteral("    tarn \t\tsame as 'tarn open'\n"),
        QStringLiteral("    tarn status\t\topen current repository in Tarn and show the Commit view"),
        QStringLiteral("    tarn commit\t\tsame as 'tarn status'"),
        QStringLiteral("    tarn log\t\topen current repository in Tarn and show the revision list view"),
        QStringLiteral("    tarn log [-- path]\topen current repository in Tarn and show file history"),
        QStringLiteral("\n    tarn --help\t\tshow this help"),
        QStringLiteral("    tarn --version\tshow version of Tarn CLI helper"),
        QStringLiteral("\nOptions:"),
        QStringLiteral("    --git-dir=/path/to/repository \t run command from a different directory"),
        QStringLiteral("    -C /path/to/repository \t\t same as '--git-dir'"),
    };
    // The text already ends with a line feed, so run() writes it with fputs; print() would add a
    // second one.
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

QString TarnCliApplication::applicationPath() {
    // Resolves symbolic links first. A tool linked as /usr/bin/tarn to /opt/tarn/tarn thus looks
    // for /opt/tarn/Tarn and not for /usr/bin/Tarn.
    const QFileInfo tool(QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath());
    const QFileInfo beside(tool.absolutePath() + QStringLiteral("/Tarn"));
    // isFile rules out a folder of that name, which can also count as executable.
    if (beside.isFile() && beside.isExecutable())
        return beside.absoluteFilePath();
    return QStandardPaths::findExecutable(QStringLiteral("Tarn"));
}

void TarnCliApplication::print(const QString& line) {
    std::fputs(line.toLocal8Bit().constData(), stdout);
    std::fputs("\n", stdout);
    // Flushed line by line so that progress shows at once even when the output goes to a pipe,
    // where it would otherwise be held back.
    std::fflush(stdout);
}

// Adds the closing line in verbose mode. --version and --help call exit directly, so their output
// stays free of it.
void TarnCliApplication::finish(int status) {
    if (verbose)
        print(QStringLiteral("terminating..."));
    QCoreApplication::exit(status);
}

void TarnCliApplication::run() {
    // Goes from left to right, and the first --version or --help ends the scan. The greeting comes
    // after the loop, so "--verbose --version" prints just the number. No word is removed:
    // --verbose still goes into the request text.
    for (const QString& argument : arguments_) {
        if (argument == QStringLiteral("--version")) {
            print(QString::number(tarnCliVersion));
            QCoreApplication::exit(0);
            return;
        }
        if (argument == QStringLiteral("--help")) {
            std::fputs(usage().toLocal8Bit().constData(), stdout);
            std::fflush(stdout);
            QCoreApplication::exit(0);
            return;
        }
        if (argument == QStringLiteral("--verbose"))
            verbose = true;
    }
    if (verbose)
        print(QStringLiteral("Tarn CLI v%1").arg(tarnCliVersion));
    sendRequest();
}

// Also called again by the retry timer, so each try checks anew whether the name has an owner.
void TarnCliApplication::sendRequest() {
    QDBusConnectionInterface* bus = bus_.isConnected() ? bus_.interface() : nullptr;
    // A failed query yields false here and so counts as no running Tarn.
    const bool running = bus && bus->isServiceRegistered(tarnServiceName).value();
    if (!running) {
        if (verbose)
            print(QStringLiteral("Didn't receive a response. Starting a new Tarn instance"));
        launchApplication();
        return;
    }
    if (verbose)
        print(QStringLiteral("Sending notification to running Tarn instance"));
    QDBusMessage call =
        QDBusMessage::createMethodCall(tarnServiceName, objectPath, interfaceName, requestMethod);
    call << requestText();
    // The call takes milliseconds: 60.0 seconds become 60000. The watcher belongs to this object
    // until responseReceived disposes of it.
    auto* watcher = new QDBusPendingCallWatcher(
        bus_.asyncCall(call, static_cast<int>(requestTimeoutInterval * 1000)), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, &TarnCliApplication::responseReceived);
}

void TarnCliApplication::responseReceived(QDBusPendingCallWatcher* watcher) {
    // Runs inside the watcher's own signal, so it must not be deleted directly. It stays valid
    // until control is back in the event loop.
    watcher->deleteLater();
    const QDBusPendingReply<QString> reply = *watcher;
    if (reply.isError()) {
        const QDBusError error = reply.error();
        // The owner went away between the question and the call: start a new one.
        if (error.type() == QDBusError::ServiceUnknown || error.type() == QDBusError::NoReply ||
            error.type() == QDBusError::Disconnected) {
            if (verbose)
                print(QStringLiteral("Didn't receive a response. Starting a new Tarn instance"));
            launchApplication();
            return;
        }
        // A Tarn that has just started owns its name a moment before it answers.
        if (error.type() == QDBusError::UnknownObject && startupRetries_ > 0) {
            // 50 tries at 100 ms give a starting Tarn about five seconds. After that UnknownObject
            // is reported like other errors.
            --startupRetries_;
            QTimer::singleShot(100, this, &TarnCliApplication::sendRequest);
            return;
        }
        std::fprintf(stderr, "tarn: %s\n", error.message().toLocal8Bit().constData());
        finish(1);
        return;
    }
    if (verbose)
        print(QStringLiteral("Response received."));
    // Only the exact word counts as success; another string in a valid reply ends with status 1.
    if (reply.value() == requestHandled) {
        if (verbose)
            print(QStringLiteral("Request successfully handled."));
        finish(0);
        return;
    }
    std::fprintf(stderr, "tarn: unexpected answer from Tarn\n");
    finish(1);
}

void TarnCliApplication::launchApplication() {
    const QString path = applicationPath();
    if (path.isEmpty()) {
        // Having no Tarn to start is not treated as an error: without --verbose nothing is printed
        // at all.
        finish(0);
        return;
    }
    if (verbose)
        print(QStringLiteral("Found Tarn instance: '%1'").arg(path));
    QString error;
    QProcess process;
    process.setProgram(path);
    // One single argument, not the split words, so the new Tarn gets the text that a running one
    // would get over the bus.
    process.setArguments({requestText()});
    process.setWorkingDirectory(workingDirectory_);
    // The started Tarn outlives the tool, and its messages must not appear in the user's terminal
    // afterwards.
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    // Detached, because an ordinary child would be killed when the local QProcess is destroyed at
    // the end of this function.
    if (!process.startDetached())
        print(QStringLiteral("Cannot start Tarn at '%1': %2").arg(path, process.errorString()));
    finish(0);
}
