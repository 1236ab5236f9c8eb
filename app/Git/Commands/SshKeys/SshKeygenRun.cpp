#include "Git/Commands/SshKeys/SshKeygenRun.h"

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "Git/GitRequestFactory.h"
#include "Platform/Log.h"

namespace {

const QString kFixedPath = QStringLiteral("/usr/bin/ssh-keygen");

// Prints the next line of its standard input (which it shares with ssh-keygen) and nothing else; the
// shell's read takes one line at a time from a pipe, so each question gets its own line.
const QByteArray kAnsweringScript =
    "#!/bin/sh\nIFS= read -r line || [ -n \"$line\" ]\nprintf '%s\\n' \"$line\"\n";

} // namespace

QString SshKeygenRun::executablePath() {
    if (QFileInfo(kFixedPath).isExecutable())
        return kFixedPath;
    const QString found = QStandardPaths::findExecutable(QStringLiteral("ssh-keygen"));
    return found.isEmpty() ? kFixedPath : found;
}

SshKeygenRun::SshKeygenRun(QStringList arguments, std::optional<QStringList> answers) {
    GitRequestOptions options;
    options.executable = executablePath();
    if (answers) {
        helperFolder_ = std::make_unique<QTemporaryDir>();
        const QString script = helperFolder_->filePath(QStringLiteral("answer"));
        QFile file(script);
        helperReady_ = helperFolder_->isValid() && file.open(QIODevice::WriteOnly) &&
                       file.write(kAnsweringScript) == kAnsweringScript.size();
        file.close();
        helperReady_ =
            helperReady_ && file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        if (!helperReady_)
            TARN_LOG_ERROR("Cannot write the passphrase helper for ssh-keygen in '{}'",
                           helperFolder_->path());
        QByteArray input;
        for (const QString& answer : *answers)
            input += answer.toUtf8() + '\n';
        options.stdIn = input;
        options.env = EnvPairs{{QStringLiteral("SSH_ASKPASS"), script},
                               {QStringLiteral("SSH_ASKPASS_REQUIRE"), QStringLiteral("force")}};
    } else {
        // A question that nobody expects is answered with nothing rather than put to a terminal.
        options.env = EnvPairs{{QStringLiteral("SSH_ASKPASS"), QStringLiteral("/bin/false")},
                               {QStringLiteral("SSH_ASKPASS_REQUIRE"), QStringLiteral("force")}};
    }
    request_ = gitRequestOutsideRepository(std::move(arguments), std::move(options));
}

SshKeygenRun::~SshKeygenRun() = default;

GitResponse SshKeygenRun::execute(bool silent) const {
    if (!helperReady_)
        return std::unexpected(
            GitResponseError::btError(QStringLiteral("Cannot prepare the passphrase helper")));
    return request_.executeBt(silent);
}
