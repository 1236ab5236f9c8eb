#pragma once

// The library's process spawner as the application's values: a collecting run, streamed runs whose output
// lines reach a callback as they arrive, and the kill token that ends a streamed run's child with its whole
// process group.

#include <chrono>
#include <cstdint>
#include <optional>

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include "Extensions/Bt/BtRecord.h"
#include "Models/ResultError.h"

// Ends one spawned child from another thread: SIGTERM to its process group (git then removes the lock
// files it holds), and SIGKILL when it has not ended within the grace. One token per spawn.
class ProcessKillToken {
public:
    // grace is clamped into 0 to 4294967295 ms.
    explicit ProcessKillToken(std::chrono::milliseconds grace);
    ProcessKillToken(const ProcessKillToken&) = delete;
    ProcessKillToken& operator=(const ProcessKillToken&) = delete;

    // Asks the child to end; also fine before it started (it is then asked at once) or after it ended. A
    // refusal of the library is logged.
    void kill() const;
    // Whether the grace ran out and a SIGKILL ended the child, which had no time to remove its lock files.
    bool forced() const;

private:
    friend struct ProcessSpawn;
    OwnedBtProcessCancellationToken token_;
};

// A child's output as the spawner hands it over: kind 0 for standard output, else standard error; the
// bytes are valid during the call only. Calls come from the spawn's reader threads, one at a time.
using ProcessOutputCallback = void (*)(void* context, uint8_t kind, const uint8_t* bytes, uint64_t length);

// How a streamed run ended.
struct SpawnEnd {
    enum class Kind : uint8_t { exited, canceled, failed };
    Kind kind = Kind::exited;
    // The exit status of a child that exited.
    int32_t status = 0;
    // For a failed run: the library's message, and the signal that ended the child ("signal 9
    // (SIGKILL)") when one did.
    QString failure;
    std::optional<QString> signal;
};

// What a child is started with: env holds alternating names and values added to the application's own
// environment; stdIn, when given, is written to the child's standard input, which is then closed.
struct ProcessStart {
    const QString& path;
    const std::optional<QString>& currentDir;
    const QStringList& arguments;
    const QStringList& env;
    const std::optional<QByteArray>& stdIn;
};

struct ProcessSpawn {
    // Runs the child to its end, handing every output line to callback with context. Once kill has asked
    // the child to end, every ending but exit status 0 is canceled.
    static SpawnEnd run(const ProcessStart& start, void* context, ProcessOutputCallback callback,
                        const ProcessKillToken& kill);
};

// The answer of a collecting run; both outputs live as long as it does.
class CollectedOutput {
public:
    // Whether the child could be run and ended on its own (an exit, with any status).
    bool ran() const { return code_ == 0; }
    // For a run that did not: the failure, read on the thread of the run right after it (once).
    ResultError failure() const;
    int32_t exitCode() const { return output_->exit_code; }
    QByteArrayView stdOut() const;
    QByteArrayView stdErr() const;

private:
    friend CollectedOutput runCollectingOutput(const QString& path, const std::optional<QString>& currentDir,
                                               const QStringList& arguments, const QStringList& env,
                                               const std::optional<QByteArray>& stdIn);
    uint32_t code_ = 0;
    OwnedBtProcessOutput output_;
};

// Runs the child to its end and collects both outputs; no cancel, no time limit.
CollectedOutput runCollectingOutput(const QString& path, const std::optional<QString>& currentDir,
                                    const QStringList& arguments, const QStringList& env,
                                    const std::optional<QByteArray>& stdIn);
