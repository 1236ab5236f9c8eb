#pragma once

// Helpers for the credential tests: a responder that records what the handler answers, a prompt
// presenter that the test answers, and the check that the Secret Service runs.

#include <unistd.h>

#include <expected>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include "Commands/TabControllerCommands/AskPassPromptPresenter.h"
#include "Platform/AskPassResponder.h"
#include "Platform/Keychain.h"

namespace tarn::test {

// Fails the calling test (fatally) when the keychain cannot store and read back an entry.
inline void requireSecretService() {
    const std::expected<void, KeychainError> available = Keychain::checkAvailable();
    ASSERT_TRUE(available.has_value())
        << "The Secret Service is not available (" << available.error().description().toStdString()
        << "). These tests need it: run them with scripts/test, which starts one in a private D-Bus session.";
}

// What the handler did with one request; outlives the responder so that a refusal on release shows.
struct ResponderLog {
    std::mutex lock;
    std::vector<std::pair<QString, QString>> replies;
    int refusals = 0;

    std::vector<std::pair<QString, QString>> snapshot() {
        std::lock_guard guard(lock);
        return replies;
    }
    int refused() {
        std::lock_guard guard(lock);
        return refusals;
    }
};

class RecordingResponder final : public AskPassResponder {
public:
    RecordingResponder(std::shared_ptr<ResponderLog> log, std::optional<int64_t> pid = ::getpid(),
                       std::optional<uid_t> uid = ::getuid())
        : log_(std::move(log))
        , pid_(pid)
        , uid_(uid) {}
    ~RecordingResponder() override { refuse(); }

    std::optional<int64_t> senderProcessId() const override { return pid_; }
    std::optional<uid_t> senderUserId() const override { return uid_; }
    void reply(const QString& name, const QString& text) override {
        std::lock_guard guard(log_->lock);
        if (std::exchange(done_, true))
            return;
        log_->replies.emplace_back(name, text);
    }
    void refuse() override {
        std::lock_guard guard(log_->lock);
        if (std::exchange(done_, true))
            return;
        ++log_->refusals;
    }

private:
    std::shared_ptr<ResponderLog> log_;
    std::optional<int64_t> pid_;
    std::optional<uid_t> uid_;
    bool done_ = false;
};

// A prompt window that the test answers: answer gives the result for each prompt, or nothing to leave
// the prompt open (its completion is kept).
class TestPromptPresenter final : public AskPassPromptPresenter {
public:
    using Answer = std::function<std::optional<AskPassPromptResult>(const QStringList& arguments,
                                                                    const AskPassRequest& request)>;
    explicit TestPromptPresenter(Answer answer)
        : answer_(std::move(answer)) {}

    QString windowTitle() const override { return QStringLiteral("Test window"); }
    void present(const QStringList& arguments, const AskPassRequest& request, const QString& initialValue,
                 std::function<void(const AskPassPromptResult&)> completion) override {
        prompts.push_back(request);
        promptArguments.push_back(arguments);
        initialValues.push_back(initialValue);
        if (std::optional<AskPassPromptResult> result = answer_(arguments, request))
            completion(*result);
        else
            openPrompts.push_back(std::move(completion));
    }

    // Main thread only, as the presenter is.
    std::vector<AskPassRequest> prompts;
    std::vector<QStringList> promptArguments;
    std::vector<QString> initialValues;
    std::vector<std::function<void(const AskPassPromptResult&)>> openPrompts;

private:
    Answer answer_;
};

inline AskPassPromptResult enteredValue(const QString& value, bool remember) {
    return AskPassPromptResult{AskPassPromptResult::Outcome::success, value, remember};
}

} // namespace tarn::test
