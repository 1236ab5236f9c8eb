#include <map>
#include <utility>
#include <vector>

#include "Git/GitConfigFile.h"
#include "GitFixture.h"

namespace {

using GitConfigFileTest = tarn::test::GitFixture;
using Entries = std::vector<std::pair<QString, QString>>;

QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

// The variables of one file as "git config --list" names them: section and variable names in lower case,
// the subsection as written.
Entries flattened(const GitConfig& config) {
    Entries entries;
    for (const GitConfig::SectionView& section : config.sections()) {
        QString prefix = section.name.toLower() + QLatin1Char('.');
        if (!section.subSection.isEmpty())
            prefix += section.subSection + QLatin1Char('.');
        for (const GitConfig::Variable& variable : section.variables)
            entries.emplace_back(prefix + variable.name.toLower(), variable.value);
    }
    return entries;
}

TEST_F(GitConfigFileTest, EachFileAgreesWithGitsListingOfItsOrigin) {
    const std::string repository = init_repository();
    write_file("extra.inc", "[alias]\n\tco = checkout\n[includeIf \"gitdir:" + repository +
                                "/\"]\n\tpath = conditional.inc\n");
    write_file("conditional.inc", "[color \"diff\"]\n\tmeta = blue\n");
    write_file("repo/.git/config", "[core]\n"
                                   "\trepositoryformatversion = 0\n"
                                   "\tbare = false\n"
                                   "[include]\n"
                                   "\tpath = ../../extra.inc\n"
                                   "[remote \"origin\"]\n"
                                   "\turl = https://example.com/a.git\n"
                                   "\tfetch = +refs/heads/*:refs/remotes/origin/*\n"
                                   "[remote \"Second\"]\n"
                                   "\turl = \"https://example.com/b c.git\" ; comment\n"
                                   "[core]\n"
                                   "\tautocrlf = input\n"
                                   "\tsymlinks\n"
                                   "[user]\n"
                                   "\tname = First\n"
                                   "\tname = Second\n");

    // -z: "file:<path>" NUL "<key>" LF "<value>" NUL, or only "<key>" for a variable without "=".
    const std::string listing =
        git(repository, {"config", "--list", "--show-origin", "--local", "--includes", "-z"});
    std::map<QString, Entries> byOrigin;
    std::vector<QString> origins;
    const QStringList pieces = qs(listing).split(QChar(0));
    for (qsizetype i = 0; i + 1 < pieces.size(); i += 2) {
        QString origin = pieces[i];
        ASSERT_TRUE(origin.startsWith("file:")) << origin.toStdString();
        origin.remove(0, 5);
        const qsizetype newline = pieces[i + 1].indexOf('\n');
        const QString key = newline < 0 ? pieces[i + 1] : pieces[i + 1].left(newline);
        const QString value = newline < 0 ? QString() : pieces[i + 1].mid(newline + 1);
        if (!byOrigin.count(origin))
            origins.push_back(origin);
        byOrigin[origin].emplace_back(key, value);
    }
    ASSERT_EQ(origins.size(), 3u);

    for (const QString& origin : origins) {
        SCOPED_TRACE(origin.toStdString());
        // git names included files by the path as written, relative to the including file.
        const QString file = origin.startsWith('/') ? origin : qs(repository) + "/" + origin;
        const auto config = readGitConfig(file);
        ASSERT_TRUE(config.has_value()) << config.error().description().toStdString();
        EXPECT_EQ(flattened(**config), byOrigin[origin]);
    }

    // The repository's own file holds its include sections and nothing of the included files.
    const auto own = readGitConfig(qs(repository + "/.git/config"));
    ASSERT_TRUE(own.has_value());
    EXPECT_EQ((*own)->value("include", "path"), QString("../../extra.inc"));
    EXPECT_EQ((*own)->value("alias", "co"), std::nullopt);
    EXPECT_EQ((*own)->sections()[3].subSection, QString("Second"));
}

TEST_F(GitConfigFileTest, UnreadableOrBrokenFilesFailWithTheLibrarysText) {
    write_file("broken", "[core\n\teditor = vi\n");
    write_file("empty", "");
    for (const char* file : {"missing", "broken"}) {
        const auto config = readGitConfig(qs(path(file)));
        ASSERT_FALSE(config.has_value()) << file;
        EXPECT_TRUE(config.error().is(ResultError::Kind::btError));
        EXPECT_TRUE(config.error().message().contains("open git config at"))
            << config.error().message().toStdString();
    }
    const auto empty = readGitConfig(qs(path("empty")));
    ASSERT_TRUE(empty.has_value());
    EXPECT_TRUE((*empty)->sections().empty());
}

TEST_F(GitConfigFileTest, ABrokenFileIsNamedWithItsLine) {
    write_file("broken", "[core]\n\teditor = vi\n\t= no name\n[remote \"origin\"]\n\turl = x\n");
    const auto config = readGitConfig(qs(path("broken")));
    ASSERT_FALSE(config.has_value());
    const QString message = config.error().message();
    EXPECT_TRUE(
        message.startsWith(QStringLiteral("The git configuration cannot be read: bad config line 3 in "
                                          "file ") +
                           qs(path("broken")) + QStringLiteral(".\n\nopen git config at")))
        << message.toStdString();
    EXPECT_FALSE(message.contains(QStringLiteral("contact Tarn support"))) << message.toStdString();
}

// The model keeps each repeated text once and remembers only the first few thousand distinct ones: a file
// with more distinct texts than that, repeated ones among them, empty sections between full ones and
// values equal to names, still reads back exactly as git lists it.
TEST_F(GitConfigFileTest, AFileOfManyDistinctAndRepeatedTextsAgreesWithGit) {
    std::string text = "[empty]\n";
    for (int i = 0; i < 6000; ++i) {
        if (i % 7 == 0)
            text += "[section \"s" + std::to_string(i) + "\"]\n[hollow]\n[section \"s" + std::to_string(i) +
                    "\"]\n";
        text += "\tkey" + std::to_string(i % 5) + " = value" + std::to_string(i) + "\n";
        text += "\tsame = " + std::string(i % 2 ? "true" : "key1") + "\n";
        text += "\tvalueless\n";
    }
    write_file("many", text);

    const std::string listing = git(path("."), {"config", "--file", path("many"), "--list", "-z"});
    Entries listed;
    for (const QString& piece : qs(listing).split(QChar(0), Qt::SkipEmptyParts)) {
        const qsizetype newline = piece.indexOf('\n');
        listed.emplace_back(newline < 0 ? piece : piece.left(newline),
                            newline < 0 ? QString() : piece.mid(newline + 1));
    }
    ASSERT_EQ(listed.size(), 18000u);

    const auto config = readGitConfig(qs(path("many")));
    ASSERT_TRUE(config.has_value()) << config.error().description().toStdString();
    EXPECT_EQ(flattened(**config), listed);
    EXPECT_EQ((*config)->sections().size(), 1u + 3u * 858u);
    EXPECT_TRUE((*config)->sections()[2].variables.empty());
    EXPECT_EQ(**config, **readGitConfig(qs(path("many"))));
}

} // namespace
