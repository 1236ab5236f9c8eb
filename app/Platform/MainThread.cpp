#include "Platform/MainThread.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

#include "Platform/Log.h"

bool isMainThread() {
    const QCoreApplication* application = QCoreApplication::instance();
    return application && QThread::currentThread() == application->thread();
}

void runOnMain(std::function<void()> work) {
    QCoreApplication* application = QCoreApplication::instance();
    if (!application) {
        TARN_LOG_ERROR("no application to run work on the main thread; dropped");
        return;
    }
    QMetaObject::invokeMethod(application, std::move(work), Qt::QueuedConnection);
}

void runOnMainAndWait(const std::function<void()>& work) {
    if (isMainThread()) {
        work();
        return;
    }
    QCoreApplication* application = QCoreApplication::instance();
    if (!application) {
        TARN_LOG_ERROR("no application to run work on the main thread; dropped");
        return;
    }
    QMetaObject::invokeMethod(
        application, [&work] { work(); }, Qt::BlockingQueuedConnection);
}
