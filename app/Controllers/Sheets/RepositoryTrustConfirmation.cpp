/*
 * Gates a piece of work on the stored trust answer for a repository. A trusted module runs the
 * work synchronously, while any other stored answer leads to an alert whose completion handler
 * records the new answer and then runs it. Without a module nothing happens at all, and without a
 * host the refusal is only logged.
 */
#include "Controllers/Sheets/RepositoryTrustConfirmation.h"

#include <utility>

#include <QFileInfo>

#include "Controllers/SheetFramework/AlertSheetController.h"
#include "Controllers/SheetFramework/SheetHost.h"
#include "Git/GitEnvironment.h"
#include "Git/GitRequestFactory.h"
#include "Git/RepositoryConfigTrust.h"
#include "Models/GitModule.h"
#include "Platform/Log.h"
#include "Platform/UserDefaults.h"

namespace RepositoryTrustConfirmation {

bool trusted(const GitModule& gitModule) {
    return RepositoryConfigTrust::answer(UserDefaults::standard(), gitModule) ==
           RepositoryConfigTrust::Answer::trusted;
}

QString messageText(const QString& what) {
    return QStringLiteral("Trust this repository before %1 works on it?").arg(what);
}

QString informativeText(const QString& repositoryName) {
    return QStringLiteral("It reads the files of \u201c%1\u201d and may run programs in it, and files "
                          "planted in a folder could steer it. Trust the repository only "
                          "when you know where it came from; trusting it also lets git run the programs "
                          "its own configuration names.")
        .arg(repositoryName);
}

void runWhenTrusted(SheetHost* host, std::shared_ptr<const GitModule> gitModule, const QString& what,
                    std::function<void()> run) {
    if (!gitModule)
        return;
    // Only the answer "trusted" skips the alert, so a cancelled question is asked again on the
    // next attempt.
    if (trusted(*gitModule)) {
        run();
        return;
    }
    if (!host) {
        TARN_LOG_WARNING("Not starting {}: the repository is not trusted and there is no window to ask in",
                         what);
        return;
    }
    // "Trust" has to stay first in the button list, because the handler recognises consent by
    // firstButtonReturn.
    auto alert = std::make_shared<AlertSheetController>(
        messageText(what), informativeText(QFileInfo(gitModule->path()).fileName()),
        QStringList{QStringLiteral("Trust"), QStringLiteral("Cancel")});
    // The handler may run long after this function returned, so it owns run and shares ownership
    // of gitModule.
    host->showSheet(alert, false, [gitModule, run = std::move(run)](AlertSheetController& ended) {
        if (ended.response() != AlertSheetController::firstButtonReturn)
            return;
        // Stored before run() starts, so code inside run that calls trusted() already sees the new
        // answer.
        RepositoryConfigTrust::setAnswer(UserDefaults::standard(), *gitModule,
                                         RepositoryConfigTrust::Answer::trusted, listRepositoryConfiguration);
        run();
    });
}

} // namespace RepositoryTrustConfirmation
