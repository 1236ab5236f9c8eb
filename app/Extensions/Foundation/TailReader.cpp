/*
 * Polls a growing file on a thread of its own and hands finished lines to the handler. Each read
 * starts at the offset where the unfinished line began, so that line is read again whole once more
 * bytes arrive. stop() sets a flag under the lock and wakes the wait, after which the follower
 * makes one last pass.
 */
#include "Extensions/Foundation/TailReader.h"

#include <chrono>
#include <memory>

#include <QFile>

#include "Extensions/Foundation/LineReader.h"
#include "Platform/Log.h"

namespace {

constexpr std::chrono::milliseconds kPollInterval(100);

} // namespace

TailReader::TailReader(QString url)
    : url_(std::move(url)) {}

TailReader::~TailReader() {
    stop();
}

void TailReader::tail(LineHandler fallback) {
    // Call at most once: assigning over a thread that is still joinable ends the program.
    follower_ = std::thread([this, fallback = std::move(fallback)] { follow(fallback); });
}

void TailReader::stop() {
    {
        std::lock_guard guard(lock_);
        stopping_ = true;
    }
    stopped_.notify_all();
    // A handler may call stop() on the follower's own thread, where joining would mean waiting for
    // itself.
    if (follower_.joinable() && follower_.get_id() != std::this_thread::get_id())
        follower_.join();
}

bool TailReader::pause() {
    std::unique_lock guard(lock_);
    return !stopped_.wait_for(guard, kPollInterval, [&] { return stopping_; });
}

void TailReader::follow(const LineHandler& fallback) {
    auto file = std::make_unique<QFile>(url_);
    if (!file->open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        TARN_LOG_ERROR("Cannot follow '{}': {}", url_, file->errorString());
        return;
    }
    QFile* handle = file.get();
    StreamLineReader reader(std::move(file), QStringConverter::Utf8, 4096, '\n');
    // The start of what has not been handed out yet, and the file's size when it was last read.
    qint64 offset = 0;
    qint64 seenSize = 0;
    const auto pass = [&](bool final) {
        const qint64 size = handle->size();
        // With "ab\ncd" in the file, a pass hands out "ab" and leaves offset at 3; the size stays
        // 5, yet the last pass still reads on for "cd".
        if (size == seenSize && !(final && offset < size))
            return;
        seenSize = size;
        if (!reader.seek(offset))
            return;
        while (std::optional<QString> line = reader.nextLine(!final)) {
            if (line->endsWith('\n'))
                line->chop(1);
            if (fallback)
                fallback(*line);
        }
        offset = reader.position() - reader.pendingBytes();
    };
    do {
        pass(false);
    } while (pause());
    pass(true);
}
