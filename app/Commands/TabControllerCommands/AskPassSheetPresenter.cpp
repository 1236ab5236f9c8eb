/*
 * Turns a prompt request into a sheet on the host that the finder gives at that moment. Both the
 * title and the prompt look the host up anew, so a change of window between requests is followed.
 * The completion runs with a cancel when there is no host or the host doesn't show the sheet.
 */
#include "Commands/TabControllerCommands/AskPassSheetPresenter.h"

#include <memory>
#include <utility>

#include "Controllers/Shared/RepositoryTabHost.h"
#include "Controllers/SheetFramework/SheetHost.h"
#include "Controllers/Sheets/AskPassController.h"
#include "Platform/Log.h"

AskPassSheetPresenter::AskPassSheetPresenter(HostFinder findHost)
    : findHost_(std::move(findHost)) {}

QString AskPassSheetPresenter::windowTitle() const {
    SheetHost* host = findHost_ ? findHost_() : nullptr;
    if (auto* tab = dynamic_cast<RepositoryTabHost*>(host))
        return tab->title();
    return host ? QStringLiteral("Tarn") : QString();
}

void AskPassSheetPresenter::present(const QStringList& arguments, const AskPassRequest& request,
                                    const QString& initialValue,
                                    std::function<void(const AskPassPromptResult&)> completion) {
    SheetHost* host = findHost_ ? findHost_() : nullptr;
    if (!host) {
        TARN_LOG_ERROR("Cannot find active window controller");
        completion(AskPassPromptResult{});
        return;
    }
    auto sheet = std::make_shared<AskPassController>(arguments, request);
    sheet->setInitialValue(initialValue);
    // Held by shared pointer because two places may need it: the sheet's end, and the path below
    // when the sheet isn't shown.
    auto shared = std::make_shared<std::function<void(const AskPassPromptResult&)>>(std::move(completion));
    const bool shown = host->showSheet(sheet, true, [shared](AskPassController& ended) {
        // Starts out as a cancel, so an ending without success reports one.
        AskPassPromptResult result;
        if (ended.result.isSuccess()) {
            result.outcome = AskPassPromptResult::Outcome::success;
            result.inputValue = ended.inputValue();
            result.rememberInKeychain = ended.rememberInKeychain();
        }
        (*shared)(result);
    });
    if (!shown)
        (*shared)(AskPassPromptResult{});
}
