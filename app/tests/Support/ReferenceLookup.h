#pragma once

// The references of a loaded repository by name, for tests that open sheets on them: a missing name
// fails the test and gives none.

#include <memory>

#include <QString>

#include <gtest/gtest.h>

#include "Models/Reference.h"
#include "Models/RepositoryData.h"

namespace tarn::test {

// The reference whose full name (refs/heads/main) is fullName.
inline std::shared_ptr<const Reference> referenceNamed(const RepositoryData& data, const QString& fullName) {
    for (const auto& item : data.references()->items()) {
        if (item->fullReference() == fullName)
            return item;
    }
    ADD_FAILURE() << "no reference " << fullName.toStdString();
    return nullptr;
}

// The local branch name (main, feature/x).
inline std::shared_ptr<const LocalBranch> localBranchNamed(const RepositoryData& data, const QString& name) {
    return std::dynamic_pointer_cast<const LocalBranch>(
        referenceNamed(data, QStringLiteral("refs/heads/") + name));
}

} // namespace tarn::test
