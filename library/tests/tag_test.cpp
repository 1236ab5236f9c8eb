/*
 * Reads annotated tags through the C interface and compares every returned field with what the tag
 * holds. The fixture builds a repository with one commit for the tags to point at; tags are then
 * made by git itself or written as raw objects, which allows contents that git tag would not
 * produce. Each read copies the C record into a plain value, so a test can compare whole tags and
 * never has to free anything. Failures are checked by result code and by the stored error text.
 */
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "bt.h"
#include "oid.h"
#include "varied_history.h"

namespace {

// Fetching the message also clears it, which Failures relies on to start clean. The zeroed buffer
// makes the result an empty string when no error is stored.
std::string last_error() {
    char buffer[8192] = {};
    bt_last_error_message(reinterpret_cast<uint8_t*>(buffer), sizeof buffer);
    return buffer;
}

class TagRead : public tarn::test::VariedHistoryFixture {
protected:
    void SetUp() override {
        VariedHistoryFixture::SetUp();
        repo_ = init_repository();
        commit_ = import_varied(repo_, 1).front();
    }

    struct Tag {
        std::string target, tagger_name, tagger_email, name, message;
        int64_t tagger_time = 0;
        bool operator==(const Tag&) const = default;
    };
    friend std::ostream& operator<<(std::ostream& out, const Tag& tag) {
        // Brackets make empty fields and trailing line feeds visible when a comparison fails.
        return out << tag.target << " [" << tag.tagger_name << "] [" << tag.tagger_email << "] "
                   << tag.tagger_time << " [" << tag.name << "] [" << tag.message << "]";
    }

    // On failure the caller's tag stays as it was. The record starts zeroed, so a name that is
    // still null afterwards shows that the call wrote nothing there.
    BtResult read(const std::string& id, Tag& tag) {
        const std::string git_dir = repo_ + "/.git";
        const BtRepoPath path{repo_.c_str(), git_dir.c_str(), nullptr};
        const BtOid oid = id_of(id).to_bt();
        BtTag out{};
        const BtResult code = bt_tag_read(&path, &oid, &out);
        if (code == BT_RESULT_SUCCESS) {
            // The strings must be copied before bt_tag_free releases the record. The initializers
            // follow the member order of Tag; swapping two strings would still compile.
            tag = Tag{ObjectId::from_bt(out.target).to_hex(),
                      out.tagger_name,
                      out.tagger_email,
                      out.name,
                      out.message,
                      out.tagger_time};
            bt_tag_free(&out);
        } else {
            EXPECT_EQ(out.name, nullptr) << "the record is written on success only";
        }
        return code;
    }

    std::string tag_object(const std::string& tagger, const std::string& message,
                           const std::string& name = "v1") {
        return write_object(repo_, "tag",
                            "object " + commit_ + "\ntype commit\ntag " + name + "\n" + tagger + "\n" +
                                message);
    }

    std::string repo_;
    std::string commit_;
};

TEST_F(TagRead, ReadsAnnotatedTagsAsCatFileShowsThem) {
    git(repo_, {"tag", "-a", "-m", "Release one\n\nWith notes.\n", "v1.0", commit_});
    // For an annotated tag this is the id of the tag object, not of the commit; substr drops the
    // line feed after the 40 digits.
    const std::string id = git(repo_, {"rev-parse", "v1.0"}).substr(0, 40);

    // object, type, tag and tagger lines, a blank line, the message.
    std::istringstream shown(git(repo_, {"cat-file", "-p", id}));
    Tag expected;
    std::string line;
    while (std::getline(shown, line) && !line.empty()) {
        if (line.starts_with("object "))
            expected.target = line.substr(7);
        else if (line.starts_with("tag "))
            expected.name = line.substr(4);
        else if (line.starts_with("tagger ")) {
            // For "tagger T <t@x> 1700000100 +0100", open is 9 and close is 13: the name is 1
            // character from 7, the email 3 characters from 10, and the time starts at 15, where
            // stoll stops at the space before the zone.
            const size_t open = line.find('<'), close = line.find('>');
            expected.tagger_name = line.substr(7, open - 8);
            expected.tagger_email = line.substr(open + 1, close - open - 1);
            expected.tagger_time = std::stoll(line.substr(close + 2));
        }
    }
    // With a NUL as delimiter, getline takes the whole remaining message, line feeds included.
    std::getline(shown, expected.message, '\0');
    expected.message.pop_back();

    Tag tag;
    ASSERT_EQ(read(id, tag), BT_RESULT_SUCCESS) << last_error();
    EXPECT_EQ(tag, expected);
    // A literal check as well, so the result does not rest on the parsing above alone.
    EXPECT_EQ(tag.message, "Release one\n\nWith notes.");
}

TEST_F(TagRead, MessagesTaggersAndSignatures) {
    const std::string tagger = "tagger T <t@x> 1700000100 +0100";
    const std::string signature =
        "-----BEGIN PGP SIGNATURE-----\n\niQEzBAABCAAdFiEE\n-----END PGP SIGNATURE-----\n";
    struct Case {
        std::string tagger;
        std::string message;
        std::string name, email, text;
        int64_t time;
    };
    // A signature that ends the message is expected to be cut off, and otherwise one final line
    // feed goes: "two line feeds\n\n" keeps one. A signature with text after it, or without its
    // own last line feed, stays in the text. A missing time reads as 0, and the lone byte f6 comes
    // back as the UTF-8 pair c3 b6.
    const Case cases[] = {
        {tagger, "Release notes\n" + signature, "T", "t@x", "Release notes", 1700000100},
        {tagger, signature, "T", "t@x", "", 1700000100},
        {tagger, "two line feeds\n\n", "T", "t@x", "two line feeds\n", 1700000100},
        {tagger, signature + "after\n", "T", "t@x", signature + "after", 1700000100},
        {tagger, "notes\n" + signature.substr(0, signature.size() - 1), "T", "t@x",
         "notes\n" + signature.substr(0, signature.size() - 1), 1700000100},
        {"tagger No Time <n@x>", "m\n", "No Time", "n@x", "m", 0},
        {"tagger J\xf6rg <j@x> 5 +0000", "m\n", "J\xc3\xb6rg", "j@x", "m", 5},
    };
    for (const Case& test : cases) {
        const std::string id = tag_object(test.tagger, test.message);
        Tag tag;
        ASSERT_EQ(read(id, tag), BT_RESULT_SUCCESS) << last_error();
        EXPECT_EQ(tag, (Tag{commit_, test.name, test.email, "v1", test.text, test.time})) << test.message;
    }
}

TEST_F(TagRead, Failures) {
    Tag tag;
    last_error(); // start without a stored error
    const std::string missing = "1234567890123456789012345678901234567890";
    EXPECT_EQ(read(missing, tag), BT_RESULT_NOT_FOUND);
    EXPECT_EQ(bt_last_error_message(nullptr, 0), 0) << "a missing tag stores no error";

    const std::string no_tagger =
        write_object(repo_, "tag", "object " + commit_ + "\ntype commit\ntag v1\n\nmessage\n");
    const std::string bad_name = tag_object("tagger T <t@x> 1 +0000", "m\n", "v\xff");
    // The explicit length 8 keeps the bytes after the NUL; without it the string would end at
    // "abc". The NUL has index 3, the position in the expected error.
    const std::string nul = tag_object("tagger T <t@x> 1 +0000", std::string("abc\0def\n", 8));
    struct Case {
        std::string id;
        std::string error;
    };
    // An existing object of another type, such as the commit, is a failure with a message, unlike
    // a missing id.
    const Case cases[] = {
        {commit_, "'" + commit_ + "' is not a tag"},
        {no_tagger, "parse tag " + no_tagger + ": parse 'tagger' header: find signature prefix 'tagger '"},
        {bad_name, "parse tag " + bad_name + ": decode tag name as utf8 string: invalid utf-8 sequence"},
        {nul, "nul byte found in provided data at position: 3"},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(read(test.id, tag), BT_RESULT_FAILURE) << test.error;
        EXPECT_EQ(last_error(), test.error);
    }
}

} // namespace
