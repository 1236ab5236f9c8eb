/*
 * Checks with a table of remote URL lists that LFS locking counts as supported once a single
 * remote lies somewhere other than bitbucket.org.
 */
#include <gtest/gtest.h>

#include "Models/LfsLockingSupport.h"
#include "Models/Remote.h"
#include "Models/RepositoryData.h"

TEST(LfsLockingSupportTest, NeedsARemoteOnAHostOtherThanBitbucketOrg) {
    struct Case {
        std::vector<QString> urls;
        bool supportsLocking;
    };
    // No remotes at all gives false, and a plain path beside a Bitbucket URL is enough for true.
    const std::vector<Case> cases = {
        {{}, false},
        {{"https://bitbucket.org/team/app.git"}, false},
        {{"git@bitbucket.org:team/app.git", "https://bitbucket.org/team/app.git"}, false},
        {{"https://github.com/team/app.git"}, true},
        {{"https://bitbucket.org/team/app.git", "/srv/git/app.git"}, true},
    };
    for (const Case& c : cases) {
        std::vector<Remote> remotes;
        for (const QString& url : c.urls)
            remotes.emplace_back(QStringLiteral("r%1").arg(remotes.size()), RepositoryUrl(url));
        // Starting from the fields of an empty repository leaves the remotes as the one thing that
        // differs between cases.
        RepositoryData::Fields fields = RepositoryData::empty()->fields();
        fields.remotes = std::make_shared<const RepositoryRemotes>(std::move(remotes));
        EXPECT_EQ(supportsLfsLocking(RepositoryData(std::move(fields))), c.supportsLocking)
            << c.urls.size() << " remotes, first "
            << (c.urls.empty() ? QString() : c.urls.front()).toStdString();
    }
}
