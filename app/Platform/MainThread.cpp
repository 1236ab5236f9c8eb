#include "Platform/MainThread.h"

#include <memory>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QMetaObject>
#include <QMutex>
#include <QMutexLocker>
#include <QThread>
#include <QWaitCondition>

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

bool runOnMainAndWait(const std::function<void()>& work) {
    if (isMainThread()) {
        work();
        return true;
    }
    QCoreApplication* application = QCoreApplication::instance();
    if (!application) {
        TARN_LOG_ERROR("no application to run work on the main thread; dropped");
        return false;
    }
    // The caller waits in short steps so that it notices the application quitting; work it gave up on is
    // never started afterwards, since it refers to the caller's stack.
    enum class Stage { queued, running, done, abandoned };
    struct Handoff {
        QMutex mutex;
        QWaitCondition changed;
        Stage stage = Stage::queued;
    };
    const auto handoff = std::make_shared<Handoff>();
    QMetaObject::invokeMethod(
        application,
        [handoff, &work] {
            {
                QMutexLocker lock(&handoff->mutex);
                if (handoff->stage == Stage::abandoned)
                    return;
                handoff->stage = Stage::running;
            }
            work();
            QMutexLocker lock(&handoff->mutex);
            handoff->stage = Stage::done;
            handoff->changed.wakeAll();
        },
        Qt::QueuedConnection);
    QMutexLocker lock(&handoff->mutex);
    while (handoff->stage != Stage::done) {
        if (handoff->stage == Stage::queued && QCoreApplication::closingDown()) {
            handoff->stage = Stage::abandoned;
            return false;
        }
        handoff->changed.wait(&handoff->mutex, QDeadlineTimer(50));
    }
    return true;
}
