#pragma once

// Starts an external program that runs on its own (a diff or merge tool): no standard input, its output
// to the null device, in its own working directory. Nobody waits for it; finished, when given, runs on the
// starting thread's event loop once the program has exited (also when it crashed). A program still
// running when the application quits is left running.

#include <expected>
#include <functional>

#include <QString>
#include <QStringList>

// Fails with the reason when the program cannot be started (no such file, not executable).
std::expected<void, QString> startToolProcess(const QString& program, const QStringList& arguments,
                                              const QString& workingDirectory,
                                              std::function<void(int exitCode)> finished = {});
