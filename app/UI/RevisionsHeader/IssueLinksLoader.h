#pragma once

// Finds the issue links of commit message texts away from the main thread: the rules come from the
// repository, so a pattern that is slow on some text must not stall the window even within its match
// limit. A view shows its text at once and adds the links when they arrive. A later load supersedes one
// still running, whose answer is dropped, and so does destroying the loader. Called on the main thread;
// the answer comes there too.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <QString>
#include <QStringList>

#include "Models/BugtrackerLinks.h"

class BugtrackerCollection;

class IssueLinksLoader {
public:
    using Links = std::vector<std::vector<TextLink>>;

    // done gets the links of each text, in the order of texts. Nothing is looked up, and done is not
    // called, without rules or when links are not enabled (the "showBugtrackerHyperlinks" preference).
    void load(std::shared_ptr<const BugtrackerCollection> rules, bool enabled, QStringList texts,
              std::function<void(const Links& links)> done);
    // Drops the answer of a load still running.
    void cancel() { ++*generation_; }
    // Whether a load has not answered yet.
    bool isLoading() const { return loading_ && *loading_; }

private:
    std::shared_ptr<uint64_t> generation_ = std::make_shared<uint64_t>(0);
    std::shared_ptr<bool> loading_ = std::make_shared<bool>(false);
};
