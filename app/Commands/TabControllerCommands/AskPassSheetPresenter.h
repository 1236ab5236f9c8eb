#pragma once

// The credential prompt as the user sees it: the credential handler's prompt presenter that shows the
// credential prompt sheet (Controllers/Sheets/AskPassController.h) as a critical sheet, on top of any
// other sheet, on the tab that findHost gives (the application root gives the current main window's tab,
// else any open tab). A prompt with no tab to show it on is answered with a cancel at once. Main thread.

#include <functional>

#include "Commands/TabControllerCommands/AskPassPromptPresenter.h"

class SheetHost;

class AskPassSheetPresenter : public AskPassPromptPresenter {
public:
    using HostFinder = std::function<SheetHost*()>;
    explicit AskPassSheetPresenter(HostFinder findHost);

    QString windowTitle() const override;
    void present(const QStringList& arguments, const AskPassRequest& request, const QString& initialValue,
                 std::function<void(const AskPassPromptResult&)> completion) override;

private:
    HostFinder findHost_;
};
