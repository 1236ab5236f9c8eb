/*
 * Builds the action list once by counting from zero, which needs enumerators without gaps up to
 * showQuickOpenWindow.
 */
#include "Controllers/Shared/TabAction.h"

const std::vector<TabAction>& allTabActions() {
    static const std::vector<TabAction> actions = [] {
        std::vector<TabAction> all;
        for (int value = 0; value <= int(TabAction::showQuickOpenWindow); ++value)
            all.push_back(TabAction(value));
        return all;
    }();
    return actions;
}
