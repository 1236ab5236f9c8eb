#include "Extensions/Bt/ProcessSpawner.h"

#include <algorithm>

#include <QRegularExpression>

#include "Extensions/Bt/BtCall.h"
#include "Extensions/Bt/CStringArray.h"
#include "Platform/Log.h"
#include "Utils/FileNameBytes.h"

static_assert(std::is_same_v<ProcessOutputCallback, BtProcessOutputCallback>);

namespace {

// "signal 9 (SIGKILL)" when the library's failure tells of a child that a signal ended.
std::optional<QString> endingSignal(const ResultError& error) {
    static const QRegularExpression ended(QStringLiteral("ended by (signal \\d+ \\([^)]*\\))"));
    const QRegularExpressionMatch match = ended.match(error.message());
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(1);
}

QString failureMessage(const ResultError& error) {
    return error.is(ResultError::Kind::btError) ? error.message() : error.description();
}

QByteArrayView bytes(const uint8_t* data, uint64_t length) {
    return QByteArrayView(reinterpret_cast<const char*>(data), static_cast<qsizetype>(length));
}

} // namespace

ProcessKillToken::ProcessKillToken(std::chrono::milliseconds grace)
    : token_(bt_process_cancellation_token_new()) {
    const int64_t milliseconds = std::clamp<int64_t>(grace.count(), 0, UINT32_MAX);
    bt_process_cancellation_token_set_grace(token_.get(), static_cast<uint32_t>(milliseconds));
}

void ProcessKillToken::kill() const {
    const BtResult result = bt_process_kill(token_.get());
    if (result != BT_RESULT_SUCCESS)
        TARN_LOG_ERROR("Failed to kill process: {}", toResult(result).description());
}

bool ProcessKillToken::forced() const {
    return bt_process_cancellation_token_forced(token_.get()) != 0;
}

SpawnEnd ProcessSpawn::run(const ProcessStart& start, void* context, ProcessOutputCallback callback,
                           const ProcessKillToken& kill) {
    const QByteArray path = FileNameBytes::encode(start.path);
    const QByteArray currentDir = start.currentDir ? FileNameBytes::encode(*start.currentDir) : QByteArray();
    const CStringArray arguments(start.arguments);
    const CStringArray env(start.env);
    const auto* input = start.stdIn ? reinterpret_cast<const uint8_t*>(start.stdIn->constData()) : nullptr;
    const uint64_t inputLength = start.stdIn ? static_cast<uint64_t>(start.stdIn->size()) : 0;
    int32_t status = 0;
    const BtResult result =
        bt_process_spawn(path.constData(), start.currentDir ? currentDir.constData() : nullptr,
                         arguments.data(), arguments.size(), env.data(), env.size(), input, inputLength,
                         context, callback, kill.token_.get(), &status);
    if (result == BT_RESULT_SUCCESS)
        return SpawnEnd{SpawnEnd::Kind::exited, status, QString(), std::nullopt};
    if (result == BT_RESULT_CANCELED)
        return SpawnEnd{SpawnEnd::Kind::canceled, 0, QString(), std::nullopt};
    // The library's text is read once, right after the call: a second read finds it taken.
    const ResultError error = toResult(result);
    if (std::optional<QString> signal = endingSignal(error))
        return SpawnEnd{SpawnEnd::Kind::failed, 0, QString(), std::move(signal)};
    return SpawnEnd{SpawnEnd::Kind::failed, 0, failureMessage(error), std::nullopt};
}

ResultError CollectedOutput::failure() const {
    return toResult(code_);
}

QByteArrayView CollectedOutput::stdOut() const {
    return bytes(output_->stdout, output_->stdout_len);
}

QByteArrayView CollectedOutput::stdErr() const {
    return bytes(output_->stderr, output_->stderr_len);
}

CollectedOutput runCollectingOutput(const QString& path, const std::optional<QString>& currentDir,
                                    const QStringList& arguments, const QStringList& env,
                                    const std::optional<QByteArray>& stdIn) {
    const QByteArray nativePath = FileNameBytes::encode(path);
    const QByteArray nativeDir = currentDir ? FileNameBytes::encode(*currentDir) : QByteArray();
    const CStringArray argumentStrings(arguments);
    const CStringArray envStrings(env);
    CollectedOutput collected;
    collected.code_ =
        bt_process_run(nativePath.constData(), currentDir ? nativeDir.constData() : nullptr,
                       argumentStrings.data(), argumentStrings.size(), envStrings.data(), envStrings.size(),
                       stdIn ? reinterpret_cast<const uint8_t*>(stdIn->constData()) : nullptr,
                       stdIn ? static_cast<uint64_t>(stdIn->size()) : 0, collected.output_.fill());
    return collected;
}
