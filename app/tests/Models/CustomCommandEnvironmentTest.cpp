// The variables of a custom command's texts: every form of the table, for each kind of parameter, with
// and without escaping, in one pass.

#include <gtest/gtest.h>

#include "Models/CustomCommandEnvironment.h"

namespace {

using E = CustomCommandEnvironment;

std::shared_ptr<const GitModule> module(const QString& path) {
    return std::make_shared<const GitModule>(path, path + "/.git", path + "/.git");
}

Sha sha() {
    return *Sha::fromHexString(QStringLiteral("0123456789abcdef0123456789abcdef01234567"));
}

TEST(CustomCommandVariablesTest, TheFormsOfEachParameter) {
    const auto remote = std::make_shared<const RemoteBranch>(
        OidHandle(), "refs/remotes/origin/feature/x", "origin/feature/x", QDateTime(), "origin", "feature/x");
    struct Case {
        std::vector<E::Parameter> parameters;
        QString text;
        QString expected;
        bool escaping = false;
    };
    const QString full = sha().hexString();
    const Case cases[] = {
        {{E::DummyParameter{}},
         "${repo}|${repo:path}|$path|${repo:name}|$repository|$reponame",
         "/w/My Repo|/w/My Repo|/w/My Repo|My Repo|My Repo|My Repo"},
        // A repository command leaves the other forms as written (or to the shorter tool names).
        {{E::DummyParameter{}}, "${sha} ${ref} ${file} $1{text}", "${sha} ${ref} ${file} $1{text}"},
        {{E::DummyParameter{}},
         "${git} $git $sh ${sh} $shortname",
         "/g/git /g/git /bin/sh /bin/sh /bin/shortname"},
        {{E::RevisionParameter{sha()}},
         "${sha} $SHA ${sha:abbr} $sha",
         full + " " + full + " 0123456 0123456"},
        {{E::ReferenceParameter{remote, sha()}},
         "${ref}|$name|${ref:short}|$shortname|${ref:full}|$fullreference|${sha:abbr}|$0{ref:short}",
         "origin/feature/x|origin/feature/x|feature/x|feature/x|refs/remotes/origin/feature/x|"
         "refs/remotes/origin/feature/x|0123456|feature/x"},
        {{E::RepositoryFileParameter{"src/a b.c", sha()}},
         "${file}|$filepath|${file:name}|$filename|$sha",
         "src/a b.c|src/a b.c|a b.c|a b.c|0123456"},
        {{E::RepositoryFileParameter{"src/a b.c", std::nullopt}}, "${file} ${sha}", "src/a b.c ${sha}"},
        {{E::SubmoduleParameter{"libs/one"}}, "${submodule} $name", "libs/one libs/one"},
        // The dialog's values are numbered after the target; a reference of a dialog only by number.
        {{E::RevisionParameter{sha()}, E::TextParameter{"main"}, E::PathParameter{"/tmp/out.txt"},
          E::OptionalTextParameter{std::nullopt}, E::OptionalTextParameter{"--force"},
          E::ReferenceParameter{remote, sha()}},
         "$1{text} $2{path} $2{path:name} $3{value} $4{value} $5{ref} ${ref}",
         "main /tmp/out.txt out.txt $3{value} --force origin/feature/x ${ref}"},
        // Escaped for a URL: the repository's values encoded, a file's path not.
        {{E::RepositoryFileParameter{"src/a b.c", std::nullopt}},
         "x?r=${repo}&f=${file}",
         "x?r=%2Fw%2FMy%20Repo&f=src/a b.c",
         true},
        // Inserted values are never expanded again: a folder named "$sh" stays "$sh".
        {{E::TextParameter{"$sh ${repo}"}}, "$0{text}", "$sh ${repo}"},
        {{E::DummyParameter{}}, "no variables", "no variables"},
    };
    for (const Case& test : cases) {
        const E environment(module("/w/My Repo"), test.parameters, "/g/git");
        EXPECT_EQ(environment.expandVariables(test.text, test.escaping).toStdString(),
                  test.expected.toStdString())
            << test.text.toStdString();
    }
    EXPECT_EQ(E::lastPathComponent("/a/b/"), QStringLiteral("b"));
}

TEST(CustomCommandVariablesTest, AddingADialogsValuesKeepsTheTarget) {
    const E menu(module("/w/r"), {E::RevisionParameter{sha()}}, "/g/git");
    const E dialog = menu.adding({E::TextParameter{"x"}});
    EXPECT_EQ(dialog.parameters().size(), 2U);
    EXPECT_EQ(dialog.expandVariables("${sha:abbr} $1{text} $git", false), QStringLiteral("0123456 x /g/git"));
    EXPECT_EQ(menu.expandVariables("$1{text}", false), QStringLiteral("$1{text}"));
}

} // namespace
