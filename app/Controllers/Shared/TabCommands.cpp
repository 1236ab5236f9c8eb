/*
 * Keeps handlers and rules in two parallel vectors indexed by action.
 */
#include "Controllers/Shared/TabCommands.h"

TabActionHandlers::TabActionHandlers()
    : handlers_(allTabActions().size())
    , rules_(allTabActions().size()) {}

void TabActionHandlers::set(TabAction action, TabActionHandler handler, TabActionRule rule) {
    // Tests handler before the next line moves it away.
    rules_[std::size_t(action)] = handler ? std::move(rule) : TabActionRule();
    handlers_[std::size_t(action)] = std::move(handler);
}
