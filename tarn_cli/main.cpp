// tarn_cli: opens the repository of the current folder in the running Tarn (TarnCliApplication.h).

#include <QCoreApplication>
#include <QDir>
#include <QStringList>
#include <QTimer>

#include "TarnCliApplication.h"

int main(int argc, char** argv) {
    QStringList arguments;
    for (int index = 0; index < argc; ++index)
        arguments.append(QString::fromLocal8Bit(argv[index]));
    QCoreApplication application(argc, argv);
    TarnCliApplication tool(arguments, QDir::currentPath());
    QTimer::singleShot(0, &tool, &TarnCliApplication::run);
    return QCoreApplication::exec();
}
