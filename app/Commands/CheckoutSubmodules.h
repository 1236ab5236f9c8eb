#pragma once

// The submodules that the sheets which move the working tree update afterwards, as the tab offers them
// (TabContext::submodulesToUpdateOnCheckout): a submodule with changes of its own is
// left out.

#include "Git/Commands/Submodules/SubmodulesToUpdate.h"

class TabContext;

SubmodulesToUpdate checkoutSubmodules(const TabContext& repositoryController);
