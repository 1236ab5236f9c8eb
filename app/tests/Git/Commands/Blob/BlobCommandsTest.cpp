/*
 * Checks how blobs are saved to disk and how their bytes are sorted into text, binary, image or
 * LFS content. Each test works in a new repository filled by git itself, so git's own output is
 * the reference. The first test saves files of two commits and compares them with cat-file. The
 * second writes small blobs on either side of each limit and checks the type and fields of the
 * content returned.
 */
#include <string>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include "Git/Commands/Blob/GetBlobContentGitCommand.h"
#include "Git/Commands/Blob/SaveBlobGitCommand.h"
#include "Git/Commands/GitLfs/GetLfsFileContentGitCommand.h"
#include "Git/Commands/Repository/OpenRepositoryGitCommand.h"
#include "Git/LfsPointerRules.h"
#include "GitRunSupport.h"
#include "Platform/PrivateTemporaryDirectory.h"

namespace {

const std::string kPointerVersion = LfsPointerRules::versionLine().toStdString() + "\n";

// Builds a pointer text whose length can be tuned: the id is the digit 4 repeated oidLength times,
// so one more digit makes the text one byte longer.
std::string lfsPointer(size_t oidLength, long size) {
    return kPointerVersion + "oid sha256:" + std::string(oidLength, '4') + "\nsize " + std::to_string(size) +
           "\n";
}

// The fallback text keeps a file that cannot be opened apart from an empty one.
QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

class BlobCommandsTest : public tarn::test::GitRunTest {
protected:
    void SetUp() override {
        GitRunTest::SetUp();
        repository_ = init_repository();
    }

    // Opens the repository anew on each call. The result is dereferenced unchecked, so the
    // repository must exist by then.
    std::shared_ptr<const GitModule> module() { return *OpenRepositoryGitCommand::execute(qpath("repo")); }

    // The blob of content, written into the repository's objects.
    Sha blob(const std::string& content) {
        // The input file is overwritten by each call; the blob lives on in the object store. The
        // id is trimmed because git ends it with a newline.
        write_file("blob-input", content);
        const std::string id = git(repository_, {"hash-object", "-w", path("blob-input")});
        return *Sha::fromHexString(QString::fromStdString(id).trimmed());
    }

    std::string repository_;
};

TEST_F(BlobCommandsTest, SavedBlobsAreWhatGitStores) {
    // Tracking must be set up before the files are added, or art.psd would be stored as it is and
    // not as a pointer.
    git(repository_, {"lfs", "install", "--local"});
    git(repository_, {"lfs", "track", "*.psd"});
    std::string binary(3000, '\0');
    // Stepping by 7 runs through all 256 byte values before repeating, zero and line ends among
    // them, so any text conversion on the way would show.
    for (size_t i = 0; i < binary.size(); ++i)
        binary[i] = static_cast<char>(i * 7);
    write_file("repo/docs/guide/intro.md", "# Intro\r\nline\n");
    write_file("repo/data.bin", binary);
    write_file("repo/art.psd", "large design file content\n");
    git(repository_, {"add", "."});
    git(repository_, {"commit", "--quiet", "-m", "files"});
    // Keeps the 40 hex digits and drops the newline after them.
    const std::string first = git(repository_, {"rev-parse", "HEAD"}).substr(0, 40);
    // Gives the same path a second content, so that saving by revision can be told from saving the
    // current file.
    commit_file(repository_, "docs/guide/intro.md", "second version\n", "edit");
    const std::string second = git(repository_, {"rev-parse", "HEAD"}).substr(0, 40);
    // The LFS file is stored as its pointer.
    ASSERT_EQ(git(repository_, {"cat-file", "blob", first + ":art.psd"}).rfind(kPointerVersion, 0), 0u);

    const auto gitModule = module();
    for (const auto& [revision, file] :
         {std::pair(first, "docs/guide/intro.md"), std::pair(first, "data.bin"), std::pair(first, "art.psd"),
          std::pair(second, "docs/guide/intro.md")}) {
        const std::optional<QString> saved =
            SaveBlobGitCommand::execute(*gitModule, QString::fromStdString(revision), file);
        ASSERT_TRUE(saved.has_value()) << file;
        // Into a folder of its own inside the private temporary folder, under the file's own name.
        EXPECT_EQ(QFileInfo(*saved).fileName(), QFileInfo(file).fileName());
        // Going up twice from the saved file must lead to the private folder, so exactly one
        // folder lies between them.
        EXPECT_EQ(QFileInfo(QFileInfo(*saved).absolutePath()).absolutePath(), *privateTemporaryDirectory());
        EXPECT_TRUE(isPrivateDirectory(QFileInfo(*saved).absolutePath()));
        // For art.psd this means that the pointer is saved, not the large file it stands for.
        EXPECT_EQ(readAll(*saved).toStdString(),
                  git(repository_, {"cat-file", "blob", revision + ":" + file}))
            << file;
    }

    const QString destination = qpath("out");
    QDir().mkpath(destination);
    // With a destination given, the file lands directly in it under its last name part;
    // "docs/guide" is not recreated.
    EXPECT_EQ(SaveBlobGitCommand::execute(*gitModule, QString::fromStdString(second), "docs/guide/intro.md",
                                          destination),
              destination + "/intro.md");
    EXPECT_EQ(readAll(destination + "/intro.md"), QByteArray("second version\n"));

    // Failures yield no path: a file unknown to the revision, a revision that looks like an
    // option, and a destination folder that does not exist.
    EXPECT_EQ(
        SaveBlobGitCommand::execute(*gitModule, QString::fromStdString(first), "missing.txt", destination),
        std::nullopt);
    EXPECT_EQ(SaveBlobGitCommand::execute(*gitModule, "--output=x", "data.bin", destination), std::nullopt);
    EXPECT_EQ(SaveBlobGitCommand::execute(*gitModule, QString::fromStdString(first), "data.bin",
                                          qpath("no/such/folder")),
              std::nullopt);
}

TEST_F(BlobCommandsTest, ContentKinds) {
    enum class Kind { text, binary, image, lfs };
    // Ten zero bytes, but from offset 2100 on: this still counts as text. One byte FF among them
    // at 2500 is not valid UTF-8 and turns the same data into binary.
    std::string lateZeros(3000, 'x');
    for (int i = 0; i < 10; ++i)
        lateZeros[2100 + i] = '\0';
    std::string lateZerosInvalid = lateZeros;
    lateZerosInvalid[2500] = '\xff';
    // Six zeros at offsets 10, 13 and so on up to 25 make the data binary. Replacing the first
    // leaves five, which still pass as text.
    std::string earlyZeros(100, 'y');
    for (int i = 0; i < 6; ++i)
        earlyZeros[10 + i * 3] = '\0';
    std::string fiveZeros = earlyZeros;
    fiveZeros[10] = 'y';
    // Shortens the id by as many digits as the normal pointer exceeds 120 bytes, giving a text of
    // exactly 120.
    const std::string shortPointer = lfsPointer(64 - (lfsPointer(64, 7).size() - 120), 7);
    const std::string pointer = lfsPointer(64, 123456);
    ASSERT_EQ(shortPointer.size(), 120u);
    // Pointer texts of exactly n bytes: the id's length makes up the difference.
    const auto pointerOf = [](size_t n) {
        // Adds to the 64 digits the difference between n and the length of the normal pointer, so
        // the whole text has n bytes.
        return lfsPointer(64 + n - lfsPointer(64, 123456).size(), 123456);
    };
    // Confirms the lengths first, since a pointer one byte off would test the wrong side of a
    // limit.
    ASSERT_EQ(pointerOf(121).size(), 121u);
    ASSERT_EQ(pointerOf(1023).size(), 1023u);
    ASSERT_EQ(pointerOf(1024).size(), 1024u);

    // A pointer counts as LFS from 121 to 1023 bytes; at 120 or 1024 it is treated like other
    // data. The pointer check goes before the image check, so logo.png with a pointer is LFS. An
    // image is known by its name in either case, as the text in fake.PNG shows.
    const struct {
        std::string bytes;
        const char* path;
        Kind kind;
    } cases[] = {
        {"", "empty.txt", Kind::text},
        {"caf\xc3\xa9\n", "cafe.txt", Kind::text},
        {lateZeros, "late.dat", Kind::text},
        {lateZerosInvalid, "late.dat", Kind::binary},
        {earlyZeros, "early.txt", Kind::binary},
        {fiveZeros, "five.txt", Kind::text},
        {shortPointer, "short.psd", Kind::text},
        {pointer, "big.psd", Kind::lfs},
        {pointer, "logo.png", Kind::lfs},
        {"not an image", "fake.PNG", Kind::image},
        {pointerOf(121), "min.psd", Kind::lfs},
        {pointerOf(1023), "max.psd", Kind::lfs},
        {pointerOf(1024), "over.psd", Kind::text},
        {pointerOf(1024), "over.png", Kind::image},
        {pointerOf(121), "LOGO.PNG", Kind::lfs},
        {shortPointer, "short.png", Kind::image},
        {"\xff\xfe plain", "bad.txt", Kind::binary},
        {"<svg/>\n", "icon.svg", Kind::image},
    };
    const auto gitModule = module();
    for (const auto& entry : cases) {
        const auto content = GetBlobContentGitCommand::execute(*gitModule, blob(entry.bytes), entry.path);
        ASSERT_TRUE(content.has_value()) << entry.path;
        const Content& value = **content;
        EXPECT_EQ(value.path(), QString(entry.path));
        EXPECT_TRUE(value.isTracked());
        const QByteArray bytes = QByteArray::fromStdString(entry.bytes);
        switch (entry.kind) {
        case Kind::text: {
            const auto* text = dynamic_cast<const TextContent*>(&value);
            ASSERT_NE(text, nullptr) << entry.path;
            EXPECT_EQ(text->string(), QString::fromUtf8(bytes)) << entry.path;
            break;
        }
        case Kind::binary: {
            const auto* binary = dynamic_cast<const BinaryContent*>(&value);
            ASSERT_NE(binary, nullptr) << entry.path;
            // A cast to BinaryContent would also succeed for a type derived from it, so the more
            // specific types are ruled out.
            EXPECT_EQ(dynamic_cast<const ImageContent*>(&value), nullptr);
            EXPECT_EQ(dynamic_cast<const LfsContent*>(&value), nullptr);
            EXPECT_EQ(binary->size(), bytes.size());
            break;
        }
        case Kind::image: {
            const auto* image = dynamic_cast<const ImageContent*>(&value);
            ASSERT_NE(image, nullptr) << entry.path;
            EXPECT_EQ(image->data(), bytes);
            EXPECT_EQ(image->size(), bytes.size());
            break;
        }
        case Kind::lfs: {
            const auto* lfs = dynamic_cast<const LfsContent*>(&value);
            ASSERT_NE(lfs, nullptr) << entry.path;
            // Writing the parsed pointer out again must give the same bytes, so no field was lost
            // or changed.
            EXPECT_EQ(lfsPointerText(lfs->lfsPointer()).toStdString(), entry.bytes);
            // The size is the one stated in the pointer, not the length of the blob.
            EXPECT_EQ(lfs->size(), 123456);
            // The name is lowered first, so that LOGO.PNG counts as an image too.
            EXPECT_EQ(lfs->isImage(), QString(entry.path).toLower().endsWith(".png"));
            break;
        }
        }
    }

    // A default Sha prints as 40 zeros and is reported as not found.
    const auto zero = GetBlobContentGitCommand::execute(*gitModule, Sha(), "a.txt");
    ASSERT_FALSE(zero.has_value());
    EXPECT_TRUE(zero.error().is(ResultError::Kind::bug));
    EXPECT_EQ(zero.error().message(), QString("Blob '%1' not found").arg(QString(40, '0')));
    // An ordinary looking id that no blob here has gives the same message with its own digits.
    const Sha absent{1, 2, 3, 4, 5};
    const auto missing = GetBlobContentGitCommand::execute(*gitModule, absent, "a.txt");
    ASSERT_FALSE(missing.has_value());
    EXPECT_EQ(missing.error().message(), QString("Blob '%1' not found").arg(absent.hexString()));
}

} // namespace
