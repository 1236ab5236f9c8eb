#pragma once

// How the credential handler reaches the user: the window that carries the credential prompt. The sheet
// implements it; tests answer it themselves. Used on the main thread only.

#include <cstdint>
#include <functional>

#include <QString>
#include <QStringList>

#include "Models/AskPassRequest.h"

struct AskPassPromptResult {
    enum class Outcome : uint8_t { success, cancel, error };
    Outcome outcome = Outcome::cancel;
    // The user's entry (the hidden field's text for passwords and passphrases).
    QString inputValue;
    // Whether the user asked to keep the entry in the keychain.
    bool rememberInKeychain = false;
};

class AskPassPromptPresenter {
public:
    virtual ~AskPassPromptPresenter() = default;

    // The title of the window that shows the prompt.
    virtual QString windowTitle() const = 0;

    // Shows a prompt for the request's prompt texts (arguments) and its classification, on top of any
    // other sheet, its field holding initialValue (the stored user name when the remote refused the
    // stored credentials; a secret never). completion runs once on the main thread when the prompt ends;
    // a prompt may stay open as long as the user leaves it, and several may wait at once.
    virtual void present(const QStringList& arguments, const AskPassRequest& request,
                         const QString& initialValue,
                         std::function<void(const AskPassPromptResult&)> completion) = 0;
};
