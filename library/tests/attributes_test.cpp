#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include <fmt/format.h>

#include "GitFixture.h"
#include "attributes.h"

namespace {

using attributes::AttrValues;

AttrValues values(uint8_t encoding, uint8_t ident, uint8_t eol, uint8_t filter, uint8_t text) {
    return AttrValues{encoding, ident, eol, filter, text};
}

std::string show(const AttrValues& v) {
    return fmt::format("enc={} ident={} eol={} filter={} text={}", v.encoding_state, v.ident_state,
                       v.eol_state, v.filter_state, v.text_state);
}

class AttributesTest : public tarn::test::GitFixture {
protected:
    void SetUp() override {
        GitFixture::SetUp();
        repo_ = init_repository();
    }

    AttrValues lookup(const std::string& path) {
        auto cache = attributes::new_attribute_cache(repo_, repo_ + "/.git", false);
        return attributes::lookup_attributes(cache, path);
    }

    // What git check-attr -a reports, in our packed form.
    std::map<std::string, AttrValues> git_values(const std::vector<std::string>& paths) {
        std::vector<std::string> argv = {"git", "check-attr", "-a", "-z", "--stdin"};
        std::string input;
        for (const auto& p : paths)
            input += p + '\0';
        const auto output = tarn::test::run_process(argv, repo_, git_environment(), input);
        EXPECT_EQ(output.exit_code, 0) << output.err;
        std::map<std::string, AttrValues> result;
        for (const auto& p : paths)
            result[p] = AttrValues{};
        std::vector<std::string> fields;
        for (size_t start = 0; start < output.out.size();) {
            const size_t end = output.out.find('\0', start);
            fields.push_back(output.out.substr(start, end - start));
            start = end + 1;
        }
        for (size_t i = 0; i + 2 < fields.size(); i += 3) {
            AttrValues& v = result[fields[i]];
            const std::string& name = fields[i + 1];
            const std::string& value = fields[i + 2];
            if (name == "text")
                v.text_state = value == "set" ? 1 : value == "unset" ? 2 : value == "auto" ? 3 : v.text_state;
            else if (name == "eol")
                v.eol_state = value == "lf" ? 1 : value == "crlf" ? 2 : 0;
            else if (name == "filter")
                v.filter_state = value == "lfs" ? 1 : value == "unset" ? 0 : 2;
            else if (name == "ident")
                v.ident_state = value == "set" ? 1 : 0;
            else if (name == "working-tree-encoding")
                v.encoding_state = value == "unset" ? 0 : 1;
        }
        return result;
    }

    std::string repo_;
};

TEST_F(AttributesTest, TableAgreesWithCheckAttr) {
    write_file(repo_ + "/.gitattributes", "* text=auto\n"
                                          "*.png binary\n"
                                          "\"a b.txt\" text\n"
                                          "*.bin filter=lfs\n"
                                          "big.bin -filter\n"
                                          "*.e eol=lf ident working-tree-encoding=UTF-16\n"
                                          "*.f eol=crlf -ident -working-tree-encoding -text\n"
                                          "*.g eol=foo filter ident=x\n"
                                          "*.h filter=other -eol text\n"
                                          "docs/ text\n"
                                          "/top.txt ident\n"
                                          "# *.c text\n"
                                          "  *.sp\t-text   eol=lf\r\n"
                                          "*.last text\n*.last -text\n");
    write_file(repo_ + "/win/.gitattributes", "*.bat eol=crlf\n*.png -text\n");
    write_file(repo_ + "/win/deeper/.gitattributes", "*.bat -eol\n");
    write_file(repo_ + "/.git/info/attributes", "*.info -text\n");
    write_file(repo_ + "/win/.gitattributes.info", "");
    write_file(repo_ + "/sub/.gitattributes", "*.info text\n/top.txt -ident\n");

    const std::vector<std::string> paths = {
        "x.bat",       "win/x.bat",  "win/deeper/x.bat",
        "img/a.png",   "win/a.png",  "a b.txt",
        "a.bin",       "big.bin",    "q.e",
        "q.f",         "q.g",        "q.h",
        "docs/readme", "docs",       "top.txt",
        "sub/top.txt", "x.c",        "y.sp",
        "z.last",      "sub/a.info", "a.info",
        "plain",
    };
    const auto expected = git_values(paths);
    for (const auto& p : paths)
        EXPECT_EQ(show(lookup(p)), show(expected.at(p))) << p;
}

TEST_F(AttributesTest, PartsThatOnlyTheFiveAttributesSee) {
    write_file(repo_ + "/.gitattributes", "*.png -binary\n[attr]mybin -text\n!x.txt text\nx.txt !text\n");
    EXPECT_EQ(lookup("a.png"), values(0, 0, 0, 0, 1)) << "-binary sets text";
    EXPECT_EQ(lookup("x.txt"), values(0, 0, 0, 0, 0)) << "macros, negated patterns and !name change nothing";
}

TEST_F(AttributesTest, NoFilesGiveAllZero) {
    EXPECT_EQ(lookup("a/b/c.txt"), AttrValues{});
    std::filesystem::create_directories(repo_ + "/a/.gitattributes");
    EXPECT_EQ(lookup("a/b/c.txt"), AttrValues{}) << "a directory in the way counts as absent";
}

// A ".gitattributes" of the working tree that is a symbolic link is left out, untracked or committed;
// "info/attributes" is followed.
TEST_F(AttributesTest, SymbolicLinksInTheWorkingTreeAreLeftOut) {
    write_file(repo_ + "/shared.attrs", "*.txt text eol=crlf\n*.bin filter=lfs\n");
    write_file(repo_ + "/info.attrs", "*.info -text\n");
    write_file(repo_ + "/real/.gitattributes", "*.c ident\n");
    std::filesystem::create_directories(repo_ + "/sub");
    std::filesystem::create_symlink("shared.attrs", repo_ + "/.gitattributes");
    std::filesystem::create_symlink("../shared.attrs", repo_ + "/sub/.gitattributes");
    std::filesystem::create_symlink("../../info.attrs", repo_ + "/.git/info/attributes");

    const std::vector<std::string> paths = {"a.txt",    "x.bin",      "sub/b.txt",
                                            "real/m.c", "real/n.txt", "x.info"};
    for (const bool committed : {false, true}) {
        if (committed) {
            git(repo_, {"add", "-A"});
            git(repo_, {"commit", "-q", "-m", "links"});
        }
        const auto expected = git_values(paths);
        EXPECT_EQ(show(expected.at("real/m.c")), show(values(0, 1, 0, 0, 0))) << "the regular file is read";
        EXPECT_EQ(show(expected.at("x.info")), show(values(0, 0, 0, 0, 2))) << "info/attributes is followed";
        for (const auto& p : paths)
            EXPECT_EQ(show(lookup(p)), show(expected.at(p)))
                << p << (committed ? " committed" : " untracked");
    }
}

TEST_F(AttributesTest, CacheKeepsWhatItReadFirstAndSharesAcrossThreads) {
    write_file(repo_ + "/d/.gitattributes", "*.txt text\n");
    auto cache = attributes::new_attribute_cache(repo_, repo_ + "/.git", false);
    EXPECT_EQ(attributes::lookup_attributes(cache, "d/a.txt").text_state, 1);
    write_file(repo_ + "/d/.gitattributes", "*.txt -text\n");
    EXPECT_EQ(attributes::lookup_attributes(cache, "d/a.txt").text_state, 1) << "read once per run";

    std::vector<std::thread> threads;
    std::atomic<int> wrong{0};
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 200; ++i) {
                const std::string path = fmt::format("e{}/f{}.txt", (i + t) % 7, i);
                if (attributes::lookup_attributes(cache, path) != AttrValues{})
                    ++wrong;
            }
        });
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(wrong.load(), 0);
}

TEST(ParseAttributes, QuotedPatternsAndTokens) {
    const auto rules = attributes::parse_attributes("\"a\\tb\\101\" ident\n\"bad\\q\" text\n\"unclosed text\n"
                                                    "nothing here\n");
    ASSERT_EQ(rules.size(), 3u) << "a line that sets none of the five is dropped";
    EXPECT_EQ(rules[0].rule_pattern.pattern_text, "a\tbA");
    EXPECT_EQ(rules[0].ident_state, 1);
    EXPECT_EQ(rules[0].text_state, attributes::kTextUnspecified);
    // A bad escape or a missing closing quote falls back to the unquoted form, quote included.
    EXPECT_EQ(rules[1].rule_pattern.pattern_text, "\"bad\\q\"");
    EXPECT_EQ(rules[2].rule_pattern.pattern_text, "\"unclosed");
    EXPECT_EQ(rules[2].text_state, 1);
}

} // namespace
