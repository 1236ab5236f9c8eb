#pragma once

// Starts an external program that runs on its own (a diff or merge tool): no standard input, its output
// to the null device, in its own working directory. Nobody waits for it; the main thread's event loop sees
// it end, also when it is started from a job's thread, and releases it then; finished, when given, runs
// there once the program has exited (also when it crashed). A program still running when the application
// quits is left running. Any thread; off the main thread the call waits until the main thread started the
// program.

#include <expected>
#include <functional>

#include <QString>
#include <QStringList>

// Fails with the reason when the program cannot be started (no such file, not executable).
std::expected<void, QString> startToolProcess(const QString& program, const QStringList& arguments,
                                              const QString& workingDirectory,
                                              std::function<void(int exitCode)> finished = {});
