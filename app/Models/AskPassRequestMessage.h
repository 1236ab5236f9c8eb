#pragma once

// The request that tarn_askpasswd sends and the answer text that Tarn gives back.
//
// The request is a JSON object: "tarnProcessId" (the Tarn instance it is meant for), "askPassProcessId"
// (the asking program), "noPrompt" (true when the git run must not show a prompt) and "arguments" (the
// program's argument vector: its own path, then the prompt texts of git or ssh). Other members are
// ignored. The answer is a compact JSON object with exactly "tarnProcessId", "askPassProcessId" and
// "value".

#include <cstdint>
#include <optional>

#include <QString>
#include <QStringList>

struct AskPassRequestMessage {
    int64_t tarnProcessId = 0;
    int64_t askPassProcessId = 0;
    bool noPrompt = false;
    QStringList arguments;

    // Nothing unless the text is a JSON object holding the four members with their types: integers, a
    // boolean and an array of strings.
    static std::optional<AskPassRequestMessage> decode(const QString& text);

    bool operator==(const AskPassRequestMessage&) const = default;
};

// The answer text, or nothing when it cannot be serialised.
std::optional<QString> askPassReplyText(int64_t tarnProcessId, int64_t askPassProcessId,
                                        const QString& value);
