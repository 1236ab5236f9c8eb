#pragma once

// The application object. An exception that escapes an event handler is caught where the event loop
// delivers the event, logged, and ends the program, the same way every time: nothing after it can be
// trusted, and Qt cannot carry an exception through its event loop.

#include <functional>

#include <QApplication>

class TarnApplication : public QApplication {
public:
    TarnApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    // Runs deliver, ending the program as above when it throws.
    static bool deliverGuarded(const std::function<bool()>& deliver);
    // Logs what escaped and aborts.
    [[noreturn]] static void endAfterEscapedException(const char* what);
};
