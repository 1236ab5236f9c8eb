/*
 * Pins down the text, order and payload of the ResultError cases, the joining of git's two output
 * streams, the recognition of connection failures in git output, and the value-or-error behaviour
 * of GitResult. Errors are built through the static factories and read back through accessors. Git
 * is not run: its outputs are literal strings. The description table depends on its row order,
 * because a row's position is compared with the numeric value of the error's kind.
 */
#include <stdexcept>

#include <gtest/gtest.h>

#include "Models/ConnectionError.h"
#include "Models/GitModule.h"
#include "Models/GitResult.h"
#include "Models/ResultError.h"

namespace {

// One row of the description table. It has no field for the expected kind, since the row's
// position stands for it; the name only labels failures.
struct DescriptionCase {
    const char* name;
    ResultError error;
    QString description;
};

// Each call makes a separate object, so a test that checks that the module comes back keeps one in
// a local and compares with that.
std::shared_ptr<const GitModule> module() {
    return std::make_shared<const GitModule>(QStringLiteral("/w"), QStringLiteral("/w/.git"));
}

TEST(ResultErrorTest, EveryCaseGivesItsDescription) {
    const auto connection = std::make_shared<const ConnectionError>(
        QStringLiteral("fatal: Authentication failed"), ConnectionError::Kind::generic);
    // Rows must follow the declaration order of ResultError::Kind, one row for each kind. Cases
    // with two outputs show them joined, or just the one that is not empty: "out" and "err" give
    // two lines, while tagMismatch with an empty output gives its error text alone.
    // gitCommitFailed keeps the hook's text out of its description, so that text has to be read
    // through error().
    const std::vector<DescriptionCase> cases = {
        {"btError", ResultError::btError("boom"), "[bt] boom"},
        {"gitWorkingDirectoryNotExists", ResultError::gitWorkingDirectoryNotExists("/gone"),
         "Working directory does not exists: '/gone'"},
        {"gitUnknownError", ResultError::gitUnknownError("out", "err"), "out\nerr"},
        {"gitCallbackUnknownError", ResultError::gitCallbackUnknownError("all of it"), "all of it"},
        {"tagMismatch",
         ResultError::tagMismatch("", "! [rejected] v1", module(),
                                  Remote("origin", RepositoryUrl("https://example.com/o/r.git"))),
         "! [rejected] v1"},
        {"lfsFileIsLocked", ResultError::lfsFileIsLocked("locked", "", module(), {"a.bin"}), "locked"},
        {"gitCommitFailed", ResultError::gitCommitFailed(module(), "message", true, false, "hook failed"),
         "[internal] git commit failed"},
        {"checkoutLocalChangesWouldBeOverwritten",
         ResultError::checkoutLocalChangesWouldBeOverwritten("error: checkout"), "error: checkout"},
        {"mergeLocalChangesWouldBeOverwritten",
         ResultError::mergeLocalChangesWouldBeOverwritten("error: merge"), "error: merge"},
        {"launchPathIsNotExecutable", ResultError::launchPathIsNotExecutable("/bin/nope"),
         "Launch path is not executable: '/bin/nope'"},
        {"connectionError", ResultError::connectionError(connection), "fatal: Authentication failed"},
        {"parseError", ResultError::parseError("bad line 3"), "bad line 3"},
        {"changesAreTooLarge", ResultError::changesAreTooLarge(1 << 30), "Changes are too large"},
        {"repositoryIsLocked", ResultError::repositoryIsLocked("index.lock exists"), "index.lock exists"},
        {"patchDoesNotApply", ResultError::patchDoesNotApply("patch failed"), "patch failed"},
        {"generic", ResultError::generic("something"), "something"},
        {"bug", ResultError::bug("impossible"), "[Internal bug] impossible"},
        {"exception", ResultError::exception(std::runtime_error("thrown")), "Unhandled error 'thrown'"},
        {"gitDecodeError", ResultError::gitDecodeError(), "Cannot decode git output"},
        {"gitAgreeingToXCodeLicenseRequired", ResultError::gitAgreeingToXCodeLicenseRequired(),
         "Xcode license agreement required"},
        {"notFound", ResultError::notFound(), "[internal] Not found"},
        {"canceled", ResultError::canceled(), "[internal] Job is canceled"},
        {"unsupported", ResultError::unsupported(), "[internal] Unsupported"},
        {"unknown", ResultError::unknown(), "Unknown error"},
    };
    // unknown is the last kind, so its value plus one is the number of kinds: 23 + 1 for the 24
    // rows here. Checking this before the loop reports a missing row as a wrong count instead of a
    // run of shifted kinds.
    ASSERT_EQ(cases.size(), static_cast<size_t>(ResultError::Kind::unknown) + 1);
    for (size_t index = 0; index < cases.size(); ++index) {
        SCOPED_TRACE(cases[index].name);
        EXPECT_EQ(static_cast<size_t>(cases[index].error.kind()), index);
        EXPECT_EQ(cases[index].error.description(), cases[index].description);
    }
}

TEST(ResultErrorTest, CasesKeepTheirPayload) {
    const auto location = module();
    const ResultError commit = ResultError::gitCommitFailed(location, "subject", true, true, "hook");
    EXPECT_EQ(commit.gitModule(), location);
    EXPECT_EQ(commit.message(), "subject");
    EXPECT_TRUE(commit.amend());
    EXPECT_TRUE(commit.commitAndPush());
    EXPECT_EQ(commit.error(), "hook");

    const ResultError tag = ResultError::tagMismatch(
        "o", "e", location, Remote("upstream", RepositoryUrl("https://example.com/u/r.git")));
    // An assertion and not an expectation, because the next line dereferences the optional remote.
    ASSERT_TRUE(tag.remote());
    EXPECT_EQ(tag.remote()->name(), "upstream");
    EXPECT_EQ(ResultError::lfsFileIsLocked("", "", location, {"a", "b"}).paths(), QStringList({"a", "b"}));
    EXPECT_EQ(ResultError::changesAreTooLarge(42).fileSize(), 42);
}

TEST(ResultErrorTest, ExceptionKeepsWhatWasCaught) {
    std::exception_ptr caught;
    try {
        throw std::logic_error("from a library");
    } catch (...) {
        // The exception_ptr keeps the thrown object alive after the handler ends, so the error can
        // still be built and described from it further down.
        caught = std::current_exception();
    }
    const ResultError error = ResultError::exception(caught);
    EXPECT_EQ(error.description(), "Unhandled error 'from a library'");
    // Pointers to exceptions compare equal when they refer to the same exception object, so this
    // shows that the original is kept and not just its text.
    EXPECT_EQ(error.exceptionPointer(), caught);

    try {
        // An int does not derive from std::exception and has no what() to read, so the description
        // falls back to a fixed text.
        throw 7;
    } catch (...) {
        caught = std::current_exception();
    }
    EXPECT_EQ(ResultError::exception(caught).description(), "Unhandled error 'unknown exception'");
}

TEST(ResultErrorTest, CombinedOutputJoinsOnlyWhatIsThere) {
    // The line feed is a separator, added only when both texts are present. With an empty second
    // text, "a\n" comes back unchanged.
    EXPECT_EQ(combinedOutput("a\n", ""), "a\n");
    EXPECT_EQ(combinedOutput("", "b"), "b");
    EXPECT_EQ(combinedOutput("a", "b"), "a\nb");
    EXPECT_EQ(combinedOutput("", ""), "");
}

TEST(ResultErrorTest, ConnectionErrorIsRecognisedInGitOutput) {
    struct Case {
        QString output;
        // Empty when from() must return null, that is, when the output is not taken for a
        // connection error.
        std::optional<ConnectionError::Kind> kind;
    };
    // "Repository not found" is not enough by itself: the same two lines count for a github.com
    // address and give nothing for another host. A failed name lookup is not recognised either.
    const std::vector<Case> cases = {
        {"Please make sure you have the correct access rights\nand the repository exists.",
         ConnectionError::Kind::generic},
        {"remote: HTTP Basic: Access denied", ConnectionError::Kind::generic},
        {"fatal: Authentication failed for 'https://example.org/r.git/'", ConnectionError::Kind::generic},
        {"remote: Repository not found.\nfatal: repository 'https://github.com/a/b.git/' not found",
         ConnectionError::Kind::gitHubConnectionError},
        // The earlier test wins.
        {"remote: Repository not found.\nfatal: Authentication failed for 'https://github.com/a/b.git/'",
         ConnectionError::Kind::generic},
        {"remote: Repository not found.\nfatal: repository 'https://gitlab.example/a.git/' not found",
         std::nullopt},
        {"fatal: unable to access: Could not resolve host", std::nullopt},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.output.toStdString());
        const auto error = ConnectionError::from(test.output);
        // Covers both directions, a missed error and a false one. It also makes the dereference of
        // test.kind below valid, since a non-null error then implies an expected kind.
        ASSERT_EQ(error != nullptr, test.kind.has_value());
        if (error) {
            EXPECT_EQ(error->kind(), *test.kind);
            // The whole output is kept as the error text, not just the part that matched.
            EXPECT_EQ(error->errorString(), test.output);
        }
    }
}

TEST(ResultErrorTest, GitResultHoldsAValueOrAnError) {
    const GitResult<int> success = 5;
    ASSERT_TRUE(success);
    EXPECT_EQ(*success, 5);
    // The same failure object works for any value type; here GitResult<> names none, so a success
    // would carry nothing to read.
    const GitResult<> failure = gitFailure(ResultError::canceled());
    ASSERT_FALSE(failure);
    EXPECT_TRUE(failure.error().is(ResultError::Kind::canceled));
}

} // namespace
