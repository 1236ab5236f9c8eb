#pragma once

// tarn_cli, installed as the command `tarn`: run in a terminal inside a repository, it asks the running
// Tarn to open that repository (and the commit view, the commit list or a file's history). The tool does
// not look at the repository: it sends its working directory and its whole argument vector as one request
// text, and the application interprets every word but "--version", "--help" and "--verbose".
//
// The request is a method call to the Tarn that owns "com.oskelo.Tarn" on the session bus; its reply,
// "handled", comes to this tool alone once the request was carried out, and an error reply says why it
// could not be (printed on standard error, exit status 1). When no Tarn owns the name, the tool starts
// the Tarn beside it (else the one on PATH) with the request text as its only argument and exits.

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QStringList>

class QDBusPendingCallWatcher;

class TarnCliApplication : public QObject {
    Q_OBJECT
public:
    // arguments: the whole argument vector, the tool's own path first.
    TarnCliApplication(QStringList arguments, QString workingDirectory,
                       QDBusConnection bus = QDBusConnection::sessionBus(), QObject* parent = nullptr);

    const int tarnCliVersion = 4;
    const QString workingDirectorySeparator = QStringLiteral("#!_sep_w!#");
    const QString argumentSeparator = QStringLiteral("#!_sep_!#");
    const QString requestHandled = QStringLiteral("handled");
    const QString tarnServiceName = QStringLiteral("com.oskelo.Tarn");
    // How long the running Tarn may take to open the repository and answer, in seconds.
    double requestTimeoutInterval = 60.0;
    bool verbose = false;

    // Runs inside the event loop; the program then ends through QCoreApplication::exit.
    void run();
    // The working directory, the separator, then the arguments joined by argumentSeparator.
    QString requestText() const;
    QString usage() const;
    // The Tarn to start: "Tarn" beside this tool's real file, else "Tarn" on PATH; empty when none.
    static QString applicationPath();

private:
    void sendRequest();
    void responseReceived(QDBusPendingCallWatcher* watcher);
    void launchApplication();
    void print(const QString& line);
    void finish(int status);

    QStringList arguments_;
    QString workingDirectory_;
    QDBusConnection bus_;
    // Tries left while a starting Tarn has not yet put up its channel (100 ms apart).
    int startupRetries_ = 50;
};
