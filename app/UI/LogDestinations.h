#pragma once

// The two destinations of the application's log, set up once early in the launch: the console, where
// each message is prefixed only by its level's mark, and the file "Tarn.log" in the user's log folder,
// where each line carries the source file and line, the level and the function. The previous run's file
// is kept as "Tarn.log.1" (one backup), so the log of a run that crashed survives the next launch.

#include <memory>

#include <QString>

#include <spdlog/formatter.h>
#include <spdlog/sinks/sink.h>

namespace LogDestinations {

// Consts::Folders::logs() + "/Tarn.log".
QString logFilePath();

// The console's form: the level's mark ("◽️" debug, "🔷" info, "⚠️" warning, "❌" error, "‼️"
// severe, none for the others) and the message.
std::unique_ptr<spdlog::formatter> makeConsoleFormatter();
// The file's form: "file.cpp:line level function: message".
std::unique_ptr<spdlog::formatter> makeFileFormatter();

// Moves an existing file at path to path + ".1" (replacing an older backup) and opens a new, empty file
// that only the user may read (mode 0600), in a folder that only the user may enter (mode 0700). Null,
// with errorText set, when it cannot.
std::shared_ptr<spdlog::sinks::sink> openLogFile(const QString& path, QString* errorText = nullptr);

} // namespace LogDestinations

// Puts the console and file destinations on the application's logger; later calls do nothing. When the
// file cannot be opened, the console stays alone, a warning says why, and the result is false.
bool configureLogDestinations(const QString& logFilePath = LogDestinations::logFilePath());
