#pragma once

// One run of the system's ssh-keygen through the application's child-process layer (the request factory
// with another executable, run through the library's spawner). Passphrases never go on its command line,
// where every user of the machine could read them in the process list: they go, one line per question,
// to its standard input, and a small answering program that ssh-keygen is made to use as its askpass
// (SSH_ASKPASS_REQUIRE=force) hands each question the next line. So ssh-keygen never asks a terminal,
// also when Tarn was started from one.

#include <memory>
#include <optional>

#include <QString>
#include <QStringList>

#include "Git/GitRequest.h"

class QTemporaryDir;

class SshKeygenRun {
public:
    // answers: the lines that ssh-keygen's passphrase questions get, in order; none for a run that asks
    // nothing.
    SshKeygenRun(QStringList arguments, std::optional<QStringList> answers = std::nullopt);
    ~SshKeygenRun();
    SshKeygenRun(const SshKeygenRun&) = delete;
    SshKeygenRun& operator=(const SshKeygenRun&) = delete;

    // The request as it will run (its arguments hold no answer).
    const GitRequest& request() const { return request_; }
    // Runs ssh-keygen and waits for it; silent keeps a failure out of the log.
    GitResponse execute(bool silent) const;

    // "/usr/bin/ssh-keygen" when it exists, else the first ssh-keygen on PATH, else the fixed path.
    static QString executablePath();

private:
    std::unique_ptr<QTemporaryDir> helperFolder_;
    GitRequest request_;
    bool helperReady_ = true;
};
