#include <QApplication>
#include <QDir>

#include "StartWindow.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tarn"));
    const QStringList arguments = QApplication::arguments();
    const QString path = arguments.size() > 1 ? arguments.at(1) : QDir::currentPath();
    StartWindow window(path);
    window.show();
    return QApplication::exec();
}
