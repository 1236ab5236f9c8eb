// tarn_askpasswd: the program that git (GIT_ASKPASS) and ssh (SSH_ASKPASS) run for a user name, a
// password, a key passphrase or a host-key question. It relays the question to the running Tarn that
// started git and prints the answer (AskPasswordApplication.h).

#include <QCoreApplication>
#include <QStringList>
#include <QTimer>

#include "AskPasswordApplication.h"

int main(int argc, char** argv) {
    QStringList arguments;
    for (int index = 0; index < argc; ++index)
        arguments.append(QString::fromLocal8Bit(argv[index]));
    QCoreApplication application(argc, argv);
    AskPasswordApplication askPass(arguments);
    QTimer::singleShot(0, &askPass, &AskPasswordApplication::sendRequest);
    return QCoreApplication::exec();
}
