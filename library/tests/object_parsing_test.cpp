/*
 * Checks the commit and tag parsers in two ways: against hand-written byte strings with exact
 * expected values and error texts, and against git's own output for objects in a temporary
 * repository. The table-driven tests pass a ByteCursor through one primitive at a time and check
 * both the result and where the cursor ends up. The git-backed tests build real and crafted
 * objects, parse their raw bytes and compare the fields with what git prints. There
 * parse_whole_commit chains the primitives in header order, so its result can also be compared
 * with parse_commit_headers on the same bytes.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "GitFixture.h"
#include "object_db/object/parsing.h"

namespace {

namespace op = object_db::object::parsing;
using parsing::ByteCursor;

// Whole header lines such as this one carry their own line feed and can be joined directly,
// whereas kParentA is only the 40 digits and needs its keyword and line end added.
const std::string kTree = "tree 4b825dc642cb6eb9a060e54bf8d69288fbee4904\n";
const std::string kParentA = "1111111111111111111111111111111111111111";
const std::string kCommitter = "committer C O <c@example.com> 1700000300 +0000\n";

// A parse that unexpectedly succeeds yields "(success)", so a table of expected errors reports a
// plain text mismatch instead of reading an error that is not there.
template <typename T> std::string error_text(const Result<T>& result) {
    return result ? std::string("(success)") : result.error().to_string();
}

TEST(ParseHeaderOid, ReadsTheIdAndIgnoresTheRestOfTheLine) {
    const std::string bytes = "parent " + kParentA + " trailing words\nnext";
    ByteCursor cursor{bytes, 0};
    auto id = op::parse_header_oid(cursor, "parent ");
    // Two layers are checked: the outer Result says the parse did not fail, the inner optional
    // says the header was present.
    ASSERT_TRUE(id.has_value()) << id.error().to_string();
    ASSERT_TRUE(id->has_value());
    EXPECT_EQ((*id)->to_hex(), kParentA);
    EXPECT_EQ(cursor.rest(), "next");

    ByteCursor other{bytes, 0};
    // A different keyword is not an error: the result holds nullopt and the cursor stays put,
    // which lets callers probe for optional or repeated headers.
    EXPECT_EQ(op::parse_header_oid(other, "tree ").value(), std::nullopt);
    EXPECT_EQ(other.position, 0u);

    const std::string upper = "tree ABCDEFABCDEFABCDEFABCDEFABCDEFABCDEFABCD\n";
    ByteCursor mixed{upper, 0};
    // Upper-case digits are accepted, and to_hex gives them back in lower case.
    EXPECT_EQ(op::parse_header_oid(mixed, "tree ").value()->to_hex(),
              "abcdefabcdefabcdefabcdefabcdefabcdefabcd");
}

TEST(ParseHeaderOid, MalformedIds) {
    struct Case {
        std::string bytes;
        std::string error;
    };
    // The inputs break at successive stages: 39 digits are too few for an id, 20 + 1 + 19
    // characters are long enough but contain a "g", and 40 good digits with nothing after them
    // lack a line end.
    const Case cases[] = {
        {"parent " + kParentA.substr(0, 39), "find oid for 'parent '"},
        {"parent " + kParentA.substr(0, 20) + "g" + kParentA.substr(0, 19) + "\n",
         "parse oid for 'parent ': invalid hex value"},
        {"parent " + kParentA, "find EOL for 'parent '"},
    };
    for (const auto& [bytes, error] : cases) {
        ByteCursor cursor{bytes, 0};
        EXPECT_EQ(error_text(op::parse_header_oid(cursor, "parent ")), error) << bytes;
    }
    // Here a single "x" follows the 40 digits where the failing case above had nothing. It is
    // consumed as if it were the line end, leaving the cursor at the end of the input.
    const std::string one_more = "parent " + kParentA + "x";
    ByteCursor cursor{one_more, 0};
    EXPECT_TRUE(op::parse_header_oid(cursor, "parent ").has_value()) << "any byte after the digits will do";
    EXPECT_TRUE(cursor.at_end());
}

TEST(ParseSignature, IdentityAndTime) {
    struct Case {
        std::string line;
        std::string identity;
        uint64_t time;
    };
    // The identity runs to the last ">" of the line, so "A <a@x> <b@y> 42" keeps both addresses. A
    // missing time, a negative one, or digits that touch the ">" as in "<a@x>12" give time 0
    // rather than an error.
    const Case cases[] = {
        {"author A U <a@x> 1700000000 +0100\n", "A U <a@x>", 1700000000},
        {"author A U <a@x>\n", "A U <a@x>", 0},
        {"author A U <a@x> -1700000000 +0100\n", "A U <a@x>", 0},
        {"author A <a@x> <b@y> 42 +0000\n", "A <a@x> <b@y>", 42},
        {"author A <a@x>12 +0000\n", "A <a@x>", 0},
    };
    for (const auto& [line, identity, time] : cases) {
        ByteCursor cursor{line, 0};
        auto signature = op::parse_signature(cursor, "author ");
        ASSERT_TRUE(signature.has_value()) << line << signature.error().to_string();
        EXPECT_EQ(signature->identity, identity) << line;
        EXPECT_EQ(signature->time, time) << line;
        // The whole line must be consumed even where no time could be read, because the next
        // header is parsed from this position.
        EXPECT_TRUE(cursor.at_end()) << line;
    }
}

TEST(ParseSignature, Failures) {
    struct Case {
        std::string bytes;
        std::string error;
    };
    // A line that is not valid UTF-8 appears as "[non-utf8]" in the error text. In the last case
    // the caret sits under column 7, just past "author ", showing that the prefix was already
    // consumed when the search for the line end failed.
    const Case cases[] = {
        {"committer C <c@x> 1 +0000\n", "find signature prefix 'author '"},
        {"author A U a@x 1700000000 +0100\n", "find email terminator in 'A U a@x 1700000000 +0100'"},
        {"author A \xE9 a@x\n", "find email terminator in '[non-utf8]'"},
        {"author A <a@x> 1", "find EOL in 'author A <a@x> 1\n       ^'"},
    };
    for (const auto& [bytes, error] : cases) {
        ByteCursor cursor{bytes, 0};
        EXPECT_EQ(error_text(op::parse_signature(cursor, "author ")), error) << bytes;
    }
}

TEST(SkipHeader, SkipsContinuationLinesAndStopsAtTheBlankLine) {
    std::string signed_header = "gpgsig -----BEGIN PGP SIGNATURE-----\n";
    for (int i = 0; i < 20; ++i)
        signed_header += " line " + std::to_string(i) + "\n";
    const std::string bytes = signed_header + "encoding UTF-8\n\nmessage";
    ByteCursor cursor{bytes, 0};
    EXPECT_TRUE(op::skip_header(cursor).value());
    EXPECT_EQ(cursor.position, signed_header.size()) << "one header with all its continuation lines";
    EXPECT_TRUE(op::skip_header(cursor).value());
    // The blank line is left unread, so the caller has to skip it before taking the rest as the
    // message.
    EXPECT_FALSE(op::skip_header(cursor).value()) << "the blank line ends the headers";
    EXPECT_EQ(cursor.rest(), "\nmessage");

    // A leading space, a last line without a line feed, and empty input all give false without
    // moving the cursor. False therefore means "no further header here", not that a blank line was
    // found.
    for (const std::string& stays :
         {std::string(" continuation\n"), std::string("lastline"), std::string()}) {
        ByteCursor other{stays, 0};
        EXPECT_FALSE(op::skip_header(other).value()) << stays;
        EXPECT_EQ(other.position, 0u) << stays;
    }

    const std::string no_value = "tree abc\nmergetag\nrest";
    // Offset 9 is just past "tree abc\n", so parsing starts at "mergetag". That line has no space
    // between keyword and value, which is an error and not a quiet stop.
    ByteCursor bad{no_value, 9};
    EXPECT_EQ(error_text(op::skip_header(bad)), "find header separator for 'mergetag\n        ^'");
}

TEST(ParseCommitHeaders, ParentsAuthorsAndCommitterTime) {
    // Ids count up from 1 as 40 zero-padded hex digits, so a parent's value reveals its place in
    // the list.
    std::string parents;
    for (int i = 0; i < 300; ++i)
        parents += "parent " + fmt::format("{:040x}", i + 1) + "\n";
    auto many = op::parse_commit_headers(kTree + parents + "author A <a@x> 1 +0000\n" + kCommitter + "\nm");
    ASSERT_TRUE(many.has_value()) << many.error().to_string();
    // Of 300 parents the first 255 are kept. The rest must still be stepped over, or the committer
    // line behind them would not be reached and its time checked below would be missing.
    ASSERT_EQ(many->parents.size(), 255u);
    EXPECT_EQ(many->parents.front().to_hex(), fmt::format("{:040x}", 1));
    EXPECT_EQ(many->parents.back().to_hex(), fmt::format("{:040x}", 255));
    EXPECT_EQ(many->committer_time, 1700000300u);

    // Both no author line and three of them are accepted. These inputs also end right after the
    // committer line, so no blank line or message is required.
    for (const std::string& authors :
         {std::string(),
          std::string("author A <a@x> 1 +0000\nauthor B <b@x> 2 +0000\nauthor C <c@x> 3 +0000\n")}) {
        auto headers = op::parse_commit_headers(kTree + authors + kCommitter);
        ASSERT_TRUE(headers.has_value()) << headers.error().to_string();
        EXPECT_TRUE(headers->parents.empty());
        EXPECT_EQ(headers->committer_time, 1700000300u);
    }
}

TEST(ParseCommitHeaders, MalformedCommits) {
    struct Case {
        std::string bytes;
        std::string error;
    };
    // Errors name the stage that failed: a cut-off first author line is reported under "author
    // header", a cut-off second one under "skip authors". The caret marks the cursor's position
    // within the line.
    const Case cases[] = {
        {"tree ", "find EOL for 'tree \n     ^'"},
        {"", "find tree header:\n"},
        {"parent " + kParentA + "\n", "find tree header:\nparent " + kParentA + "\n^"},
        {kTree + "parent 12\n", "find oid for 'parent '"},
        {kTree + "author ", "author header:\nauthor \n       ^: find EOL for 'author \n       ^'"},
        {kTree + "author A <a@x> 1 +0000\nauthor ", "skip authors: find EOL for 'author \n       ^'"},
        {kTree + "author A <a@x> 1 +0000\n", "parse 'committer' header: find signature prefix 'committer '"},
        {kTree + "committer C <c@x> 1 +0000", "parse 'committer' header: find EOL in 'committer C <c@x> 1 "
                                              "+0000\n          ^'"},
    };
    for (const auto& [bytes, error] : cases)
        EXPECT_EQ(error_text(op::parse_commit_headers(bytes)), error) << bytes;
}

// Must stay below kParentA: namespace-scope strings in one source file are initialised in order of
// definition, and this one reads the other.
const std::string kTagHead = "object " + kParentA + "\ntype commit\ntag v1.0\n";

TEST(ParseTagHeaders, TargetNameTaggerAndMessage) {
    struct Case {
        std::string rest;
        std::string message;
    };
    // One blank line after the tagger is dropped if present. Without it the message starts on the
    // next line, later blank lines belong to the message, and nothing after the tagger means an
    // empty message.
    const Case cases[] = {
        {"tagger T G <t@x> 1700000000 +0200\n\nRelease\n\nnotes\n", "Release\n\nnotes\n"},
        {"tagger T G <t@x> 1700000000 +0200\nNo blank line\n", "No blank line\n"},
        {"tagger T G <t@x> 1700000000 +0200\n", ""},
    };
    for (const auto& [rest, message] : cases) {
        // The joined string is a temporary that is gone after this statement, so the checks below
        // need the parsed fields to own their text.
        auto tag = op::parse_tag_headers(kTagHead + rest);
        ASSERT_TRUE(tag.has_value()) << tag.error().to_string();
        EXPECT_EQ(tag->target.to_hex(), kParentA);
        EXPECT_EQ(tag->name, "v1.0");
        EXPECT_EQ(tag->tagger_identity, "T G <t@x>");
        EXPECT_EQ(tag->tagger_time, 1700000000u);
        EXPECT_EQ(tag->message, message);
    }

    // The letter after each hex escape matters: an escape takes in every hex digit that follows,
    // so "t" ends it where a letter from a to f would not.
    auto latin1 = op::parse_tag_headers(kTagHead + "tagger Jos\xE9 <j@x> 5 +0000\n\n\xE9t\xE9\n");
    ASSERT_TRUE(latin1.has_value()) << latin1.error().to_string();
    EXPECT_EQ(latin1->tagger_identity, "Jos\xC3\xA9 <j@x>");
    EXPECT_EQ(latin1->message, "\xC3\xA9t\xC3\xA9\n");
}

TEST(ParseTagHeaders, MalformedTags) {
    struct Case {
        std::string bytes;
        std::string error;
    };
    const std::string tagger = "tagger T <t@x> 1 +0000\n";
    // Object, type, tag and tagger must come in this order, and each is required. A tag name that
    // is not UTF-8 is an error, unlike the tagger and message, which fall back to another encoding
    // in the test above.
    const Case cases[] = {
        {"type commit\n", "Cannot find target object header for tag:\ntype commit\n^"},
        {"object " + kParentA + "\ntag v1\n" + tagger, "find tag object type header"},
        {"object " + kParentA + "\ntype commit\n" + tagger,
         "Cannot find tag header:\n" + tagger.substr(0, 22) + "\n^"},
        {"object " + kParentA + "\ntype commit\ntag v\xE9\n" + tagger,
         "decode tag name as utf8 string: invalid utf-8 sequence"},
        {kTagHead + "\nmessage\n", "parse 'tagger' header: find signature prefix 'tagger '"},
        {"object " + kParentA.substr(0, 30), "find oid for 'object '"},
    };
    for (const auto& [bytes, error] : cases)
        EXPECT_EQ(error_text(op::parse_tag_headers(bytes)), error) << bytes;
}

TEST(DecodeText, Windows1252Fallback) {
    // The first input is invalid UTF-8 and gets converted; the second is already valid and must
    // come back unchanged, not encoded twice.
    EXPECT_EQ(op::decode_identity("Jos\xE9 <j@x>").value(), "Jos\xC3\xA9 <j@x>");
    EXPECT_EQ(op::decode_identity("Jos\xC3\xA9 <j@x>").value(), "Jos\xC3\xA9 <j@x>");
    // Bytes 0x93 and 0x94 are curly quotes in Windows-1252 but control codes in ISO-8859-1, so
    // this case tells the two fallbacks apart.
    EXPECT_EQ(op::decode_message("\x93quoted\x94").value(), "\xE2\x80\x9Cquoted\xE2\x80\x9D");
}

// A full commit read with the primitives, in git's header order, as the commit readers do.
struct ParsedCommit {
    ObjectId tree;
    std::vector<ObjectId> parents;
    op::Signature author, committer;
    std::string message;
};

// Takes exactly one author line and keeps every parent, where parse_commit_headers tolerates
// repeated authors and stops storing at 255. The message is copied, but the signatures are kept as
// parse_signature returned them, so keep the bytes alive while reading their identities.
Result<ParsedCommit> parse_whole_commit(std::string_view bytes) {
    ByteCursor cursor{bytes, 0};
    ParsedCommit commit;
    BT_ASSIGN_OR_RETURN(const auto tree, op::parse_header_oid(cursor, "tree "));
    if (!tree)
        return std::unexpected(Error("no tree"));
    commit.tree = *tree;
    // Ends at the first line that is not a parent; the cursor has not moved then, so the author is
    // read from that same line.
    for (;;) {
        BT_ASSIGN_OR_RETURN(const auto parent, op::parse_header_oid(cursor, "parent "));
        if (!parent)
            break;
        commit.parents.push_back(*parent);
    }
    BT_ASSIGN_OR_RETURN(commit.author, op::parse_signature(cursor, "author "));
    BT_ASSIGN_OR_RETURN(commit.committer, op::parse_signature(cursor, "committer "));
    for (;;) {
        BT_ASSIGN_OR_RETURN(const bool skipped, op::skip_header(cursor));
        if (!skipped)
            break;
    }
    // skip_header also stops on a truncated or misplaced line, so this check is what confirms that
    // the headers really ended with a blank line.
    if (!parsing::skip_newline(cursor))
        return std::unexpected(Error("no blank line"));
    commit.message = std::string(cursor.rest());
    return commit;
}

// Removes only line feeds, enough to turn git's one-line output into a bare id.
std::string trimmed(std::string text) {
    while (!text.empty() && text.back() == '\n')
        text.pop_back();
    return text;
}

class CommitObjects : public tarn::test::GitFixture {
protected:
    // Each test must set this before calling hash_object, which runs git in this directory.
    std::string repo;

    // Writes an object from its bytes, as git would store it.
    std::string hash_object(const std::string& kind, const std::string& bytes) {
        auto result = tarn::test::run_process({"git", "hash-object", "-t", kind, "-w", "--stdin"}, repo,
                                              git_environment(), bytes);
        // A non-fatal check, since googletest's ASSERT macros return without a value and cannot be
        // used in a function returning a string.
        EXPECT_EQ(result.exit_code, 0) << result.err;
        return trimmed(result.out);
    }
};

TEST_F(CommitObjects, AgreeWithGitOnEveryCommitOfAFixture) {
    repo = init_repository();
    commit_file("repo", "a.txt", "a\n", "first");
    git(repo, {"checkout", "--quiet", "-b", "side"});
    commit_file("repo", "b.txt", "b\n", "on side");
    git(repo, {"checkout", "--quiet", "main"});
    commit_file("repo", "c.txt", "c\n", "on main");
    git(repo, {"merge", "--quiet", "--no-ff", "-m", "merge side", "side"});
    write_file(repo + "/d.txt", "d\n");
    git(repo, {"add", "d.txt"});
    // With this setting git stores the message bytes as given and adds an encoding header, which
    // the loop below looks for.
    git(repo, {"-c", "i18n.commitEncoding=ISO-8859-1", "commit", "--quiet", "-m", "caf\xE9 latin1"});

    auto env = git_environment();
    // Only the names are replaced, with bytes that are not UTF-8; the addresses expected later
    // come from the fixture's environment.
    env["GIT_AUTHOR_NAME"] = "Jos\xE9 Latin";
    env["GIT_COMMITTER_NAME"] = "M\xFCller";
    write_file(repo + "/e.txt", "e\n");
    git(repo, {"add", "e.txt"});
    auto latin = tarn::test::run_process({"git", "commit", "--quiet", "-m", "latin1 identities"}, repo, env);
    ASSERT_EQ(latin.exit_code, 0) << latin.err;

    const std::string head = trimmed(git(repo, {"rev-parse", "HEAD"}));
    const std::string tree = trimmed(git(repo, {"rev-parse", "HEAD^{tree}"}));
    // The two times differ by one second and the zones differ too, so mixing up author and
    // committer would show.
    const std::string header = "tree " + tree + "\nparent " + head +
                               "\nauthor Sig Ner <s@x> 1700001000 +0130\ncommitter Sig Ner <s@x> 1700001001 "
                               "-0500\n";
    // The signature contains a line holding just a space. It is a continuation line, not the blank
    // line that ends the headers, and neither the parser nor the search for "\n\n" below may stop
    // there.
    const std::string signed_commit = hash_object(
        "commit", header + "gpgsig -----BEGIN PGP SIGNATURE-----\n \n iQEzBAABCAAdFiEE\n =abcd\n -----END "
                           "PGP SIGNATURE-----\n\nsigned commit\n");
    const std::string no_newline = hash_object(
        "commit", "tree " + tree + "\nparent " + signed_commit +
                      "\nauthor N <n@x> 1700002000 +0000\ncommitter N <n@x> 1700002000 +0000\n\nno newline");
    // rev-list --all walks from refs, so without this one the two crafted commits would not be
    // listed. The signed commit is reached as the parent of the other.
    git(repo, {"update-ref", "refs/heads/crafted", no_newline});

    const std::string ids = git(repo, {"rev-list", "--all"});
    size_t count = 0, start = 0;
    // Each id ends with a line feed, so the loop finishes when none is left, and count goes up
    // once per id.
    for (size_t end; (end = ids.find('\n', start)) != std::string::npos; start = end + 1, ++count) {
        const std::string id = ids.substr(start, end - start);
        const std::string bytes = git(repo, {"cat-file", "commit", id});
        const std::string shown = git(repo, {"cat-file", "-p", id});
        auto parsed = parse_whole_commit(bytes);
        ASSERT_TRUE(parsed.has_value()) << id << ": " << parsed.error().to_string();
        auto headers = op::parse_commit_headers(bytes);
        ASSERT_TRUE(headers.has_value()) << id << ": " << headers.error().to_string();

        // git's own reading of the commit.
        const std::string fields = git(repo, {"show", "-s", "--format=%T%n%P%n%at%n%ct", id});
        std::string parents_text;
        for (const auto& parent : parsed->parents)
            parents_text += (parents_text.empty() ? "" : " ") + parent.to_hex();
        EXPECT_EQ(fmt::format("{}\n{}\n{}\n{}\n", parsed->tree.to_hex(), parents_text, parsed->author.time,
                              parsed->committer.time),
                  fields)
            << id;
        EXPECT_EQ(headers->parents, parsed->parents) << id;
        EXPECT_EQ(headers->committer_time, parsed->committer.time) << id;

        // The lines and message exactly as git prints them.
        const size_t blank = shown.find("\n\n");
        ASSERT_NE(blank, std::string::npos);
        EXPECT_EQ(parsed->message, shown.substr(blank + 2)) << id;
        // Returns what follows the keyword on the first line starting with it, which is the header
        // because headers precede the message. The keyword must include its trailing space and be
        // present in the text.
        const auto line_of = [&](const std::string& keyword) {
            const size_t at = shown.find("\n" + keyword);
            const size_t from = at + 1 + keyword.size();
            return shown.substr(from, shown.find('\n', from) - from);
        };
        // git's line continues with time and zone, so the identity is compared as a prefix; the
        // added space makes sure that it was not cut short.
        EXPECT_TRUE(line_of("author ").starts_with(std::string(parsed->author.identity) + " ")) << id;
        EXPECT_TRUE(line_of("committer ").starts_with(std::string(parsed->committer.identity) + " ")) << id;

        if (id == no_newline) {
            EXPECT_EQ(parsed->message, "no newline");
        }
        if (id == signed_commit) {
            EXPECT_EQ(parsed->message, "signed commit\n");
            EXPECT_EQ(parsed->author.time, 1700001000u);
            EXPECT_EQ(parsed->committer.time, 1700001001u);
        }
        if (parsed->message == "latin1 identities\n") {
            EXPECT_EQ(op::decode_identity(parsed->author.identity).value(),
                      "Jos\xC3\xA9 Latin <ada@example.com>");
            EXPECT_EQ(op::decode_identity(parsed->committer.identity).value(),
                      "M\xC3\xBCller <carl@example.com>");
        }
        if (parsed->message == "caf\xE9 latin1\n") {
            EXPECT_NE(bytes.find("\nencoding ISO-8859-1\n"), std::string::npos)
                << "the fixture has the header";
            EXPECT_EQ(op::decode_message(parsed->message).value(), "caf\xC3\xA9 latin1\n")
                << "the encoding header is not consulted; the fallback decodes Latin-1 letters";
        }
    }
    // Six commits made through git, the merge included, plus the two crafted ones. The count also
    // guards against the loop passing because it saw no commits.
    EXPECT_EQ(count, 8u);
}

TEST_F(CommitObjects, AnnotatedTagsAgreeWithGit) {
    repo = init_repository();
    const std::string commit = commit_file("repo", "a.txt", "a\n", "first");
    git(repo, {"tag", "-a", "-m", "Release one\n\nWith notes", "v1"});
    // For an annotated tag this is the id of the tag object itself, not of the commit it points
    // to.
    const std::string tag_id = trimmed(git(repo, {"rev-parse", "refs/tags/v1"}));
    const std::string bytes = git(repo, {"cat-file", "tag", tag_id});
    auto tag = op::parse_tag_headers(bytes);
    ASSERT_TRUE(tag.has_value()) << tag.error().to_string();
    EXPECT_EQ(tag->target.to_hex(), commit);
    EXPECT_EQ(tag->name, "v1");
    // %0a is a line feed in this format, and taggeremail includes the angle brackets, so name and
    // address together match the parsed identity.
    EXPECT_EQ(fmt::format("{}\n{}\n", tag->tagger_identity, tag->tagger_time),
              git(repo, {"for-each-ref", "--format=%(taggername) %(taggeremail)%0a%(taggerdate:unix)",
                         "refs/tags/v1"}));
    const std::string shown = git(repo, {"cat-file", "-p", tag_id});
    EXPECT_EQ(tag->message, shown.substr(shown.find("\n\n") + 2));
    EXPECT_EQ(tag->message, "Release one\n\nWith notes\n");
}

} // namespace

namespace {

TEST(FindSubjectEnd, EndsBeforeTheFirstBlankLine) {
    struct Case {
        std::string message;
        size_t end;
    };
    // The end excludes the line break before the blank line, a carriage return included:
    // "a\r\nb\r\n\r\nc\r\n" gives 4, just after "b". Without a blank line followed by more text
    // the whole length counts, final line feed included, so "one line\n" gives 9 and "t\n\r\n"
    // gives 4. The message that opens with a line feed also yields its full length, 23.
    const Case cases[] = {
        {"one line\n", 9},      {"title\n\nbody\n", 5},
        {"a\nb\n\nc", 3},       {"a\r\nb\r\n\r\nc\r\n", 4},
        {"title\n\r\nbody", 5}, {"\nfirst line empty\n\nbody", 23},
        {"no line feed", 12},   {"t\n\r\n", 4},
        {"\r\n\nx", 1},         {"", 0},
    };
    for (const Case& test : cases)
        EXPECT_EQ(object_db::object::parsing::find_subject_end(test.message), test.end) << test.message;
}

} // namespace
