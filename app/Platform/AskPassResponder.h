#pragma once

// Where the answer to one credential request goes: back to the program that asked, and to it only. The
// session-bus channel (Platform/AskPassChannel.h) makes one per request; it also tells who sent the
// request, as the bus knows the sender.

#include <sys/types.h>

#include <cstdint>
#include <optional>

#include <QString>

class AskPassResponder {
public:
    virtual ~AskPassResponder() = default;

    // The sender's process id and user id as the bus reports them; nothing when unknown.
    virtual std::optional<int64_t> senderProcessId() const = 0;
    virtual std::optional<uid_t> senderUserId() const = 0;

    // Sends the answer: its name (askPasswdResponse_Username, _Password or _Cancel) and its text. Only the
    // first answer or refusal counts; later ones do nothing. Safe from any thread.
    virtual void reply(const QString& name, const QString& text) = 0;
    // Ends the request without an answer, so that the asking program fails at once. A responder that is
    // released without having answered refuses.
    virtual void refuse() = 0;
};
