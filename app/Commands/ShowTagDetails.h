#pragma once

// "Show Tag Details…": opens the tag details sheet for one tag over the window of a repository tab. Nothing
// happens when the tab has no repository or is not in a window.

#include <memory>

class TabContext;
class Tag;

class ShowTagDetails {
public:
    static ShowTagDetails& shared();

    // Whether the sheet was shown.
    bool run(TabContext& repositoryController, std::shared_ptr<const Tag> tag);
};
