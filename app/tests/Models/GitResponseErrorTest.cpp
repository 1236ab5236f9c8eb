/*
 * Pins how a GitResponseError turns into the ResultError that callers read, and how git's message
 * about a locked index is recognised. A table pairs each error with the kind and the exact
 * description expected once it has passed through toResult. A wrapped ProcessError has to come out
 * as the case it carries, so some kinds are reached by two routes, wrapped and direct.
 */
#include <gtest/gtest.h>

#include "Models/GitResponseError.h"

namespace {

using Kind = ResultError::Kind;

TEST(GitResponseErrorTest, BecomesTheResultErrorOfItsCase) {
    struct Case {
        GitResponseError error;
        Kind kind;
        QString description;
    };
    // An unknown error joins output and error text with a line break, "out" and "err" giving
    // "out\nerr". With empty output the error text stands alone, without a leading break.
    for (const Case& test : {
             Case{GitResponseError::errorExitCode(1), Kind::bug,
                  "[Internal bug] Unhandled error exit code 1"},
             Case{GitResponseError::processError(ProcessError::btError("boom")), Kind::btError, "[bt] boom"},
             Case{GitResponseError::processError(ProcessError::generic("odd")), Kind::generic, "odd"},
             Case{GitResponseError::processError(ProcessError::launchPathIsNotExecutable("/x")),
                  Kind::launchPathIsNotExecutable, "Launch path is not executable: '/x'"},
             Case{GitResponseError::processError(ProcessError::workingDirectoryNotExists("/d")),
                  Kind::gitWorkingDirectoryNotExists, "Working directory does not exists: '/d'"},
             Case{GitResponseError::processError(ProcessError::unknownError(3, "out", "err")),
                  Kind::gitUnknownError, "out\nerr"},
             Case{GitResponseError::processError(ProcessError::decodeError()), Kind::gitDecodeError,
                  "Cannot decode git output"},
             Case{GitResponseError::processError(ProcessError::canceled()), Kind::canceled,
                  "[internal] Job is canceled"},
             Case{GitResponseError::workingDirectoryNotExists("/w"), Kind::gitWorkingDirectoryNotExists,
                  "Working directory does not exists: '/w'"},
             Case{GitResponseError::unknownError(128, "", "fatal: bad"), Kind::gitUnknownError, "fatal: bad"},
             Case{GitResponseError::btError("lib"), Kind::btError, "[bt] lib"},
             Case{GitResponseError::decodeError(), Kind::gitDecodeError, "Cannot decode git output"},
             Case{GitResponseError::agreeingToXCodeLicenseRequired(), Kind::gitAgreeingToXCodeLicenseRequired,
                  "Xcode license agreement required"},
         }) {
        // The success type plays no part, since the result has to hold an error. The assertion
        // leaves the test before error() could be read on a result that holds a value.
        const GitResult<int> result = test.error.toResult<int>();
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error().kind(), test.kind);
        EXPECT_EQ(result.error().description(), test.description);
    }
    // Cancellation is carried over from the wrapped process error; a plain exit code, here 130,
    // must not count as one.
    EXPECT_TRUE(GitResponseError::processError(ProcessError::canceled()).isCanceled());
    EXPECT_FALSE(GitResponseError::errorExitCode(130).isCanceled());
}

TEST(GitResponseErrorTest, RecognisesALockedIndex) {
    const QString locked =
        "fatal: Unable to create '/r/.git/index.lock': File exists.\n\nAnother git process";
    ASSERT_TRUE(lockedRepositoryError(locked));
    EXPECT_EQ(lockedRepositoryError(locked)->kind(), Kind::repositoryIsLocked);
    // The description keeps the whole text, including the lines after the first.
    EXPECT_EQ(lockedRepositoryError(locked)->description(), locked);
    // Naming index.lock is not enough: one rejected text opens with "error:" instead of "fatal:",
    // the other gives a reason other than "File exists".
    EXPECT_FALSE(lockedRepositoryError("error: Unable to create '/r/.git/index.lock': File exists."));
    EXPECT_FALSE(lockedRepositoryError("fatal: Unable to create '/r/.git/index.lock': Permission denied"));
}

} // namespace
