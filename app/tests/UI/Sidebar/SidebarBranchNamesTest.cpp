// Branch names that are not UTF-8 (written by an older git in a legacy encoding) are listed in the
// sidebar with their bytes decoded, whether the branch is a loose file or packed.

#include <fstream>

#include <gtest/gtest.h>

#include "SidebarTreeSupport.h"

namespace {

using SidebarBranchNamesTest = tarn::test::SidebarRepositoryTest;

TEST_F(SidebarBranchNamesTest, ANameThatIsNotUtf8IsListedWithItsBytesDecoded) {
    const std::string head = git(repo_, {"rev-parse", "HEAD"}).substr(0, 40);
    // Latin-1 bytes: a loose branch file and a line of packed-refs.
    std::ofstream(repo_ + "/.git/refs/heads/caf\xe9") << head << "\n";
    git(repo_, {"update-ref", "refs/heads/na\xefve", "HEAD"});
    git(repo_, {"pack-refs", "--all"});
    std::ofstream(repo_ + "/.git/refs/heads/loose-\xe9t\xe9") << head << "\n";
    rebuild();

    QStringList branches;
    for (const auto& branch : controller_->repositoryData()->references()->localBranches())
        branches.push_back(branch->name());
    for (const QString& name :
         {QStringLiteral("caf\u00e9"), QStringLiteral("na\u00efve"), QStringLiteral("loose-\u00e9t\u00e9")}) {
        EXPECT_TRUE(branches.contains(name))
            << name.toStdString() << " in " << branches.join(", ").toStdString();
        EXPECT_TRUE(item(SidebarGroup::branches, {name})) << name.toStdString();
    }
}

} // namespace
