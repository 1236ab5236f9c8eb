/*
 * Reads objects out of repositories through object_db and compares them with what git itself
 * lists, or with bytes put there by hand. ObjectDbTest supplies the usual path: make_history
 * builds a repository with git, open turns its git directory into an ObjectDb, and find_object
 * looks ids up with an Inflater that the caller owns and reuses. Lookups answer with a result
 * holding an optional, so a failure and a missing object stay apart. Other tests write alternates,
 * shallow and loose object files directly to reach faulty forms; the last ones check error texts
 * and kind names.
 */
#include <filesystem>
#include <fstream>
#include <thread>

#include <gtest/gtest.h>
#include <zlib.h>

#include "GitFixture.h"
#include "object_db/loose.h"
#include "object_db/object_db.h"

namespace {

namespace fs = std::filesystem;

struct ListedObject {
    ObjectId id;
    std::string kind;
    std::string content;
};

// Every object git lists for the repository (alternates included), with its kind and content.
std::vector<ListedObject> parse_batch(const std::string& output) {
    // git cat-file --batch writes each record as id, kind and size on one line, then the content
    // and a line feed. For a blob of 5 bytes that is a header line, then hello, then one more line
    // feed.
    std::vector<ListedObject> objects;
    size_t at = 0;
    while (at < output.size()) {
        const size_t line_end = output.find('\n', at);
        const std::string line = output.substr(at, line_end - at);
        const size_t first = line.find(' ');
        const size_t second = line.find(' ', first + 1);
        ListedObject object;
        object.id = *ObjectId::from_hex(line.substr(0, first));
        object.kind = line.substr(first + 1, second - first - 1);
        const size_t size = std::stoull(line.substr(second + 1));
        // The content is cut out by its size, not by searching for a line end, because binary
        // content may hold line feeds of its own. The last + 1 below steps over the line feed git
        // adds after it.
        object.content = output.substr(line_end + 1, size);
        at = line_end + 1 + size + 1;
        objects.push_back(std::move(object));
    }
    return objects;
}

std::string deflate(std::string_view raw) {
    // compressBound gives the worst-case length, so compress2 cannot run out of room. It takes
    // length as the capacity and leaves the real size there, to which the string is then cut. The
    // result is a zlib stream, the form in which git stores loose objects.
    uLongf length = compressBound(raw.size());
    std::string out(length, '\0');
    compress2(reinterpret_cast<Bytef*>(out.data()), &length, reinterpret_cast<const Bytef*>(raw.data()),
              raw.size(), 6);
    out.resize(length);
    return out;
}

void write_bytes(const std::string& path, std::string_view bytes) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Pseudo-random bytes from a fixed seed, so that binary files and their object ids are the same every run.
std::string noise(size_t size, uint32_t seed) {
    std::string bytes(size, '\0');
    for (char& byte : bytes) {
        // Unsigned arithmetic wraps at 2^32 by definition, which keeps the sequence repeatable.
        // The byte comes from the top bits, as the low bits of such a generator repeat after short
        // periods.
        seed = seed * 1664525u + 1013904223u;
        byte = static_cast<char>(seed >> 24);
    }
    return bytes;
}

class ObjectDbTest : public tarn::test::GitFixture {
protected:
    ObjectDb open(const std::string& git_dir) {
        Result<ObjectDb> db = object_db::open_object_db(RepoPath{root(), git_dir, std::nullopt});
        EXPECT_TRUE(db) << (db ? "" : db.error().to_string());
        return db ? std::move(*db) : ObjectDb();
    }

    // A repository whose history gives git material for deltas: a text file edited line by line, a large
    // binary file changed in small places (copies from far offsets, longer than 64 KiB), small and empty
    // files, a subdirectory and an annotated tag.
    std::string make_history(const std::string& name) {
        const std::string repo = init_repository(name);
        std::string text;
        for (int line = 0; line < 200; ++line)
            text += "line " + std::to_string(line) + " of a text that changes a little in every commit\n";
        std::string binary = noise(300000, 7);
        commit_file(repo, "empty", "", "empty file");
        for (int round = 0; round < 12; ++round) {
            text.replace(text.find("line " + std::to_string(round * 7) + " "), 4, "LINE");
            text += "appended " + std::to_string(round) + "\n";
            commit_file(repo, "docs/text.txt", text, "edit text " + std::to_string(round));
            // Rounds reach byte 11 * 20000 + 5 = 220005 at most, inside the 300000 bytes. The
            // insertion that follows moves all later bytes, so equal stretches sit at different
            // offsets in successive versions.
            binary[static_cast<size_t>(round) * 20000 + 5] ^= 0x5A;
            binary.insert(static_cast<size_t>(round) * 9000, "insert" + std::to_string(round));
            commit_file(repo, "data/big.bin", binary, "edit binary " + std::to_string(round));
        }
        commit_file(repo, "small", "x", "small file");
        // The -a makes a tag object of its own; a lightweight tag would be a mere ref and leave
        // the fourth object kind untested.
        git(repo, {"tag", "-a", "-m", "a tag message", "v1"});
        return repo;
    }

    // Reads every object git lists and checks kind and bytes.
    void expect_all_objects_read_back(const std::string& repo, const std::string& git_dir) {
        const std::vector<ListedObject> listed =
            parse_batch(git(repo, {"cat-file", "--batch-all-objects", "--batch"}));
        // Guards against a listing that came out short, with which the loop below would pass while
        // proving little. make_history alone calls commit_file 26 times (1 + 2 * 12 + 1).
        ASSERT_GT(listed.size(), 40u);
        ObjectDb db = open(git_dir);
        Inflater inflater;
        for (const ListedObject& expected : listed) {
            Result<std::optional<RawObject>> found = object_db::find_object(db, expected.id, inflater);
            ASSERT_TRUE(found) << expected.id.to_hex() << ": " << found.error().to_string();
            ASSERT_TRUE(found->has_value()) << expected.id.to_hex();
            EXPECT_EQ(object_db::object_kind_name((*found)->kind), expected.kind) << expected.id.to_hex();
            ASSERT_EQ((*found)->data, expected.content) << expected.id.to_hex();
        }
    }
};

TEST_F(ObjectDbTest, EveryObjectReadsBackLooseThenPackedThenDeeplyRepacked) {
    const std::string repo = make_history("repo");
    const std::string git_dir = repo + "/.git";
    // An empty pack directory shows that this first pass reads loose objects; the check after gc
    // shows that packs exist for the second. Each pass opens its own ObjectDb, so nothing
    // remembered from the earlier layout helps it.
    ASSERT_TRUE(fs::is_empty(git_dir + "/objects/pack"));
    expect_all_objects_read_back(repo, git_dir);

    git(repo, {"gc", "--quiet"});
    ASSERT_FALSE(fs::is_empty(git_dir + "/objects/pack"));
    expect_all_objects_read_back(repo, git_dir);

    // -a and -d gather everything in one pack and drop the old one, -f computes the deltas afresh
    // instead of reusing them, and the wide window and depth let git build long chains.
    git(repo, {"repack", "-adf", "--depth=250", "--window=250", "--quiet"});
    // The deep repack must really chain deltas, or this reads nothing new.
    const std::string verify =
        git(repo, {"verify-pack", "-v", git_dir + "/objects/pack/" + [&] {
                       // One pack is left after -a -d, so the unspecified order of
                       // directory_iterator does not matter.
                       for (auto& entry : fs::directory_iterator(git_dir + "/objects/pack"))
                           if (entry.path().extension() == ".idx")
                               return entry.path().filename().string();
                       return std::string();
                   }()});
    EXPECT_NE(verify.find("chain length = 10"), std::string::npos) << verify;
    expect_all_objects_read_back(repo, git_dir);
}

TEST_F(ObjectDbTest, EveryObjectReadsBackThroughAnAlternatesChain) {
    const std::string base = make_history("base");
    git(base, {"gc", "--quiet"});
    // --shared copies no objects and names the source in objects/info/alternates, so top reaches
    // base by way of middle.
    git(root(), {"clone", "--quiet", "--shared", base, "middle"});
    const std::string middle = path("middle");
    commit_file(middle, "middle.txt", "only in the middle repository\n", "middle");
    git(root(), {"clone", "--quiet", "--shared", middle, "top"});
    const std::string top = path("top");
    commit_file(top, "top.txt", "only in the top repository\n", "top");
    // -l leaves objects borrowed from alternates out of the new pack; without it top would hold
    // copies and the chain would not be needed for reading.
    git(top, {"repack", "-adlq"});

    ObjectDb db = open(top + "/.git");
    ASSERT_EQ(db.object_dirs.size(), 3u);
    EXPECT_EQ(db.object_dirs[0], top + "/.git/objects");
    EXPECT_EQ(db.object_dirs[1], middle + "/.git/objects");
    EXPECT_EQ(db.object_dirs[2], base + "/.git/objects");
    expect_all_objects_read_back(top, top + "/.git");
}

TEST_F(ObjectDbTest, SeveralThreadsShareOneDatabase) {
    const std::string repo = make_history("repo");
    git(repo, {"gc", "--quiet"});
    const std::vector<ListedObject> listed =
        parse_batch(git(repo, {"cat-file", "--batch-all-objects", "--batch"}));
    // The threads share this one const database, so whatever it builds on first use must cope with
    // concurrent callers. The Inflater is not shared: each thread brings its own.
    const ObjectDb db = open(repo + "/.git");
    std::vector<int> failures(6, 0);
    std::vector<std::thread> threads;
    for (size_t worker = 0; worker < failures.size(); ++worker) {
        threads.emplace_back([&, worker] {
            Inflater inflater;
            // Each thread starts at a different object, and the first lookups race to build the pack list.
            for (size_t i = 0; i < listed.size(); ++i) {
                const ListedObject& expected = listed[(i + worker * 7) % listed.size()];
                auto found = object_db::find_object(db, expected.id, inflater);
                // Each worker counts in its own element, so no lock is needed; the joins below
                // make the counts visible to the main thread.
                if (!found || !*found || (*found)->data != expected.content)
                    ++failures[worker];
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(failures, std::vector<int>(failures.size(), 0));
}

TEST_F(ObjectDbTest, PackedObjectsWinOverLooseOnes) {
    const std::string repo = init_repository();
    commit_file(repo, "f", "packed content\n", "one");
    git(repo, {"gc", "--quiet"});
    const std::string blob_id = git(repo, {"rev-parse", "HEAD:f"}).substr(0, 40);
    const ObjectId id = *ObjectId::from_hex(blob_id);
    // The loose file carries the packed blob's id but other content, so the answer tells which
    // copy was read. The 12 spells out the length, since the literal holds a NUL at which a
    // string_view would otherwise stop.
    write_bytes(object_db::loose::loose_object_path(repo + "/.git/objects", id),
                deflate(std::string_view("blob 5\0loose", 12)));
    ObjectDb db = open(repo + "/.git");
    Inflater inflater;
    auto found = object_db::find_object(db, id, inflater);
    ASSERT_TRUE(found && *found);
    EXPECT_EQ((*found)->data, "packed content\n");
}

TEST_F(ObjectDbTest, ReadObjectGivesCommitsOnly) {
    const std::string repo = init_repository();
    const ObjectId commit = *ObjectId::from_hex(commit_file(repo, "f", "content\n", "one"));
    const ObjectId blob = *ObjectId::from_hex(git(repo, {"rev-parse", "HEAD:f"}));
    ObjectDb db = open(repo + "/.git");
    Inflater inflater;

    // Three answers are told apart: the object for a commit, an error that is_not_commit_error
    // recognises for a blob, and a success with an empty optional for an id that is not there. The
    // data begins with the commit's tree line, so the object header has been taken off.
    auto read = object_db::read_object(db, commit, inflater);
    ASSERT_TRUE(read && *read);
    EXPECT_EQ((*read)->kind, ObjectKind::Commit);
    EXPECT_EQ((*read)->data.substr(0, 5), "tree ");

    read = object_db::read_object(db, blob, inflater);
    ASSERT_FALSE(read);
    EXPECT_EQ(read.error().to_string(), "read object " + blob.to_hex() + ": not a commit object");
    EXPECT_TRUE(object_db::is_not_commit_error(read.error()));

    read = object_db::read_object(db, *ObjectId::from_hex(std::string(40, 'a')), inflater);
    ASSERT_TRUE(read);
    EXPECT_FALSE(*read);
}

TEST_F(ObjectDbTest, OpenNeedsTheObjectsDirectory) {
    fs::create_directories(path("g"));
    auto db = object_db::open_object_db(RepoPath{root(), path("g"), std::nullopt});
    ASSERT_FALSE(db);
    EXPECT_EQ(db.error().to_string(), "open '" + path("g/objects") + "'. Path does not exist");
}

TEST_F(ObjectDbTest, AlternatesNestFiveLevelsAndNoMore) {
    // Level n's objects directory names level n + 1's; the chain ends at `levels`.
    const auto make_chain = [&](const std::string& prefix, int levels) {
        // levels counts the steps, so levels + 1 directories are made: five0 to five5 are six and
        // still open, while six6 lies one step too far and is named in the error. The last one
        // gets no alternates file.
        for (int level = 0; level <= levels; ++level) {
            const std::string objects = path(prefix + std::to_string(level) + "/objects");
            fs::create_directories(objects + "/info");
            if (level < levels)
                write_bytes(objects + "/info/alternates",
                            path(prefix + std::to_string(level + 1) + "/objects\n"));
        }
        return path(prefix + "0");
    };
    auto deep = object_db::open_object_db(RepoPath{root(), make_chain("five", 5), std::nullopt});
    ASSERT_TRUE(deep) << deep.error().to_string();
    EXPECT_EQ(deep->object_dirs.size(), 6u);

    auto too_deep = object_db::open_object_db(RepoPath{root(), make_chain("six", 6), std::nullopt});
    ASSERT_FALSE(too_deep);
    EXPECT_EQ(too_deep.error().to_string(), "Too deep alternates depth '" + path("six6/objects") + "'");

    // Two directories naming each other are each read once, not in a loop; so is a repository whose
    // alternates name its own objects (git reads both without complaint).
    make_chain("loop", 1);
    write_bytes(path("loop1/objects/info/alternates"), path("loop0/objects\n"));
    auto loop = object_db::open_object_db(RepoPath{root(), path("loop0"), std::nullopt});
    ASSERT_TRUE(loop) << loop.error().to_string();
    EXPECT_EQ(loop->object_dirs, (std::vector<std::string>{path("loop0/objects"), path("loop1/objects")}));
    make_chain("self", 0);
    // The second line leads back to the same directory by another spelling, as relative lines
    // start from the objects directory. Duplicates must therefore be recognised by more than equal
    // text.
    write_bytes(path("self0/objects/info/alternates"), path("self0/objects\n") + "../../self0/objects\n");
    auto self = object_db::open_object_db(RepoPath{root(), path("self0"), std::nullopt});
    ASSERT_TRUE(self) << self.error().to_string();
    EXPECT_EQ(self->object_dirs, (std::vector<std::string>{path("self0/objects")}));
}

TEST_F(ObjectDbTest, AlternatesLines) {
    const std::string objects = path("g/objects");
    fs::create_directories(objects + "/info");
    struct Case {
        std::string content;
        std::vector<std::string> dirs; // after the repository's own
    };
    // Blank lines and comments add nothing, spaces, tabs and a carriage return at a line's end are
    // cut, and the last line needs no line feed. A relative line is joined to the objects
    // directory as it stands, with its dots kept, and a directory that does not exist is still
    // listed.
    const std::vector<Case> cases = {
        {"", {}},
        {"\n   \n\t\n", {}},
        {path("a/objects") + "\r\n", {path("a/objects")}},
        {path("a/objects") + " \t\n" + path("b/objects"), {path("a/objects"), path("b/objects")}},
        {"# a comment\n" + path("a/objects") + "\n", {path("a/objects")}},
        {"../../a/objects\n", {objects + "/../../a/objects"}},
        {path("missing/objects") + "\n", {path("missing/objects")}},
    };
    for (const Case& c : cases) {
        write_bytes(objects + "/info/alternates", c.content);
        auto db = object_db::open_object_db(RepoPath{root(), path("g"), std::nullopt});
        ASSERT_TRUE(db) << c.content << ": " << db.error().to_string();
        std::vector<std::string> expected = {objects};
        expected.insert(expected.end(), c.dirs.begin(), c.dirs.end());
        EXPECT_EQ(db->object_dirs, expected) << c.content;
    }
    // The relative line names a directory that holds objects: it is really found there.
    fs::create_directories(path("a/objects"));
    const ObjectId id = *ObjectId::from_hex("aa" + std::string(38, '1'));
    write_bytes(object_db::loose::loose_object_path(path("a/objects"), id),
                deflate(std::string_view("blob 2\0hi", 9)));
    write_bytes(objects + "/info/alternates", "../../a/objects\n");
    ObjectDb db = open(path("g"));
    Inflater inflater;
    auto found = object_db::find_object(db, id, inflater);
    ASSERT_TRUE(found && *found) << (found ? "not found" : found.error().to_string());
    EXPECT_EQ((*found)->data, "hi");

    // The byte FF never occurs in UTF-8, and such a line fails the whole open instead of being
    // skipped.
    write_bytes(objects + "/info/alternates", "\xff\n");
    EXPECT_FALSE(object_db::open_object_db(RepoPath{root(), path("g"), std::nullopt}));
}

TEST_F(ObjectDbTest, ShallowFileLines) {
    fs::create_directories(path("g/objects"));
    const std::string a = "0123456789abcdef0123456789abcdef01234567";
    const std::string b = "89ABCDEF0123456789abcdef0123456789abcdef";
    struct Case {
        std::optional<std::string> content;
        std::vector<std::string> ids;
        std::string error;
    };
    // Text after the first 40 characters of a line is ignored, and hex digits may be in either
    // letter case. A 39-digit line and an empty one are passed over, a repeated id is kept once,
    // but a 40-character line with a g in it fails the open.
    const std::vector<Case> cases = {
        {std::nullopt, {}, ""},
        {a.substr(0, 39) + "\n\n", {}, ""},
        {a + " and more text\n" + b, {a, b}, ""},
        {a + "\n" + a + "\n", {a}, ""},
        {a.substr(0, 10) + "g" + a.substr(11) + "\n", {}, "read 'shallow' file: invalid hex value"},
    };
    for (const Case& c : cases) {
        fs::remove(path("g/shallow"));
        if (c.content)
            write_bytes(path("g/shallow"), *c.content);
        auto db = object_db::open_object_db(RepoPath{root(), path("g"), std::nullopt});
        if (!c.error.empty()) {
            ASSERT_FALSE(db);
            EXPECT_EQ(db.error().to_string(), c.error);
            continue;
        }
        ASSERT_TRUE(db) << db.error().to_string();
        std::unordered_set<ObjectId> expected;
        for (const auto& hex : c.ids)
            expected.insert(*ObjectId::from_hex(hex));
        EXPECT_EQ(db->shallow, expected) << c.content.value_or("(none)");
    }
}

TEST_F(ObjectDbTest, LooseObjectHeadersAndSizes) {
    fs::create_directories(path("g/objects"));
    // The id is made up and is not the hash of the contents below. Lookups succeed all the same:
    // the id leads to the file's path, and the content is not checked against it.
    const ObjectId id = *ObjectId::from_hex("ab" + std::string(38, '0'));
    const std::string file = object_db::loose::loose_object_path(path("g/objects"), id);
    const std::string header_context = "decode loose object header in " + file + ": ";
    const std::string size_context = "decode loose object " + file + ": ";
    const std::string long_content(500, 'z');
    // A header that alone fills the first 64 inflated bytes: its size padded with leading zeros.
    const std::string padded = "blob " + std::string(64 - 5 - 4, '0') + "500";
    // 5 characters for the kind and space, 55 zeros and 3 digits make 63, and the NUL is the 64th,
    // so not one content byte falls into that first piece.
    ASSERT_EQ(padded.size() + 1, 64u);
    struct Case {
        std::string raw;     // before compression
        std::string kind;    // expected kind, or empty when an error is expected
        std::string content; // expected content
        std::string error;   // expected message
        bool compressed = true;
        bool prefix = false; // error is only the start of the message, which goes on with a compressed length
    };
    using namespace std::string_literals;
    // The s suffix keeps the NUL inside the literals. Seventy digits push the NUL past the first
    // 64 bytes, so no end of the header is found. A declared size that is too small can give two
    // messages: 5 bytes declared as 3 report both numbers, while 500 declared as 100 report only
    // that there is more than declared.
    const std::vector<Case> cases = {
        {"blob 5\0hello"s, "blob", "hello", ""},
        {"blob 0\0"s, "blob", "", ""},
        {"commit 500\0"s + long_content, "commit", long_content, ""},
        {padded + "\0"s + long_content, "blob", long_content, ""},
        {"tag 3\0abc"s, "tag", "abc", ""},
        {"blob\0"s, "", "", header_context + "read object size string"},
        {"blobx 5\0hello"s, "", "", header_context + "parse object type in 'blobx'"},
        {"\xff\xfe 5\0hello"s, "", "", header_context + "parse object type in 'non-utf8'"},
        {"nonsense\0"s, "", "", header_context + "parse object type in 'nonsense'"},
        {"blob " + std::string(70, '1') + "\0"s, "", "", header_context + "find index of \\0"},
        {"blob 1x\0x"s, "", "", header_context + "parse object size '1x'"},
        {"blob 10\0hello"s, "", "",
         size_context + "Loose object content size differs from its header (5 vs 10)"},
        {"blob 3\0hello"s, "", "",
         size_context + "Loose object content size differs from its header (5 vs 3)"},
        {"blob 100\0"s + long_content, "", "",
         size_context + "Loose object holds more content than its header declares (100)"},
        {"blob 700\0"s + long_content, "", "",
         size_context + "Loose object content size differs from its header (500 vs 700)"},
        {"blob 99999999999999\0"s + long_content, "", "",
         size_context + "Object size 99999999999999 is more than the ", true, true},
        {"", "", "", "Condition failed: `status != Status::BufError` (BufError vs BufError)", false},
    };
    // One database serves all cases while the file under the id changes, so a lookup must read the
    // loose file anew and must not remember an earlier answer.
    ObjectDb db = open(path("g"));
    for (const Case& c : cases) {
        write_bytes(file, c.compressed ? deflate(c.raw) : c.raw);
        Inflater inflater;
        auto found = object_db::find_object(db, id, inflater);
        if (c.kind.empty()) {
            ASSERT_FALSE(found) << c.raw;
            // A file that was read but does not decode is named as damage of the repository.
            const std::string expected = "damaged file '" + file + "': " + c.error;
            const std::string message = found.error().to_string();
            EXPECT_EQ(c.prefix ? message.substr(0, expected.size()) : message, expected) << c.raw;
            continue;
        }
        ASSERT_TRUE(found) << c.raw << ": " << found.error().to_string();
        ASSERT_TRUE(*found);
        EXPECT_EQ(object_db::object_kind_name((*found)->kind), c.kind);
        EXPECT_EQ((*found)->data, c.content);
    }
}

TEST_F(ObjectDbTest, LooseObjectFileFaults) {
    fs::create_directories(path("g/objects"));
    const ObjectId id = *ObjectId::from_hex("cd" + std::string(38, '0'));
    const std::string file = object_db::loose::loose_object_path(path("g/objects"), id);
    ObjectDb db = open(path("g"));
    Inflater inflater;

    std::string corrupt = deflate(std::string("blob 300\0", 9) + noise(300, 3));
    corrupt[corrupt.size() / 2] ^= 0x55;
    write_bytes(file, corrupt);
    auto found = object_db::find_object(db, id, inflater);
    ASSERT_FALSE(found);
    EXPECT_NE(found.error().to_string().find("corrupt deflate stream"), std::string::npos)
        << found.error().to_string();

    fs::remove(file);
    // A directory in the file's place can be opened for reading on Linux, but reading it gives
    // EISDIR. The messages run from the outermost context to the cause, so the open comes first
    // and the system error last.
    fs::create_directories(file);
    found = object_db::find_object(db, id, inflater);
    ASSERT_FALSE(found);
    EXPECT_EQ(found.error().messages().front(), "open '" + file + "'");
    EXPECT_EQ(found.error().messages().back(), Error::from_errno(EISDIR).to_string());

    // The same inflater serves the next lookup after a failure.
    fs::remove(file);
    write_bytes(file, deflate(std::string_view("blob 2\0ok", 9)));
    found = object_db::find_object(db, id, inflater);
    ASSERT_TRUE(found && *found);
    EXPECT_EQ((*found)->data, "ok");
}

// The values are added only if both are plain: a space or line feed in either one, or more than 40
// characters, leaves just the message. A value of 40 is still shown, one of 41 is not.
TEST(MismatchError, ShowsBothValuesWhenTheyArePlain) {
    EXPECT_EQ(object_db::mismatch_error("Condition failed", 3, 4).to_string(), "Condition failed (3 vs 4)");
    EXPECT_EQ(object_db::mismatch_error("Kinds", ObjectKind::Tree, "BufError").to_string(),
              "Kinds (tree vs BufError)");
    EXPECT_EQ(object_db::mismatch_error("Spaced", "a b", 1).to_string(), "Spaced");
    EXPECT_EQ(object_db::mismatch_error("Lines", 1, "a\nb").to_string(), "Lines");
    EXPECT_EQ(object_db::mismatch_error("Long", std::string(40, 'x'), 1).to_string(),
              "Long (" + std::string(40, 'x') + " vs 1)");
    EXPECT_EQ(object_db::mismatch_error("Long", std::string(41, 'x'), 1).to_string(), "Long");
}

TEST(FindObj, NamesTheId) {
    const ObjectId id = *ObjectId::from_hex("0123456789abcdef0123456789abcdef01234567");
    EXPECT_EQ(object_db::find_obj_error(id).to_string(), "find obj 0123456789abcdef0123456789abcdef01234567");
    EXPECT_EQ(object_db::find_obj_message(id), "find obj 0123456789abcdef0123456789abcdef01234567");
}

// Each name must parse back to its kind. Letter case counts, so Blob is refused.
TEST(ParseObjectKind, KnowsTheFourNames) {
    for (const ObjectKind kind : {ObjectKind::Tree, ObjectKind::Blob, ObjectKind::Commit, ObjectKind::Tag})
        EXPECT_EQ(object_db::parse_object_kind(object_db::object_kind_name(kind)), kind);
    EXPECT_EQ(object_db::parse_object_kind("Blob").error().to_string(), "parse object type in 'Blob'");
}

} // namespace
