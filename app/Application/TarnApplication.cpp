/*
 * Routes each event delivery through one try block: notify wraps the base class call in a lambda,
 * and whatever escapes it reaches endAfterEscapedException, which does not return.
 */
#include "Application/TarnApplication.h"

#include <cstdio>
#include <cstdlib>
#include <exception>

#include "Platform/Log.h"

TarnApplication::TarnApplication(int& argc, char** argv)
    : QApplication(argc, argv) {}

bool TarnApplication::notify(QObject* receiver, QEvent* event) {
    return deliverGuarded([&] { return QApplication::notify(receiver, event); });
}

bool TarnApplication::deliverGuarded(const std::function<bool()>& deliver) {
    try {
        return deliver();
    } catch (const std::exception& exception) {
        endAfterEscapedException(exception.what());
    } catch (...) {
        // Catches thrown values that have no what(), such as an int.
        endAfterEscapedException("an exception that is not a std::exception");
    }
}

void TarnApplication::endAfterEscapedException(const char* what) {
    TARN_LOG_ERROR("Uncaught exception in an event handler: {}", what);
    // Flushed by hand because abort runs no destructors or exit handlers.
    Log::logger().flush();
    std::fprintf(stderr, "Tarn: uncaught exception in an event handler: %s\n", what);
    std::fflush(stderr);
    std::abort();
}
