// The file merge view on the offscreen platform with conflicts that git made in temporary repositories:
// a conflicted image and a conflicted binary file are read in the background from the ids of git's text,
// text and unreadable contents change nothing, and a view without a repository ignores everything.

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "Controllers/Diff/WorkingDirectoryFileDiff.h"
#include "Git/Commands/Diff/DiffContentLoading.h"
#include "Git/LfsPointerRules.h"
#include "Jobs/JobQueue.h"
#include "MergeConflictFixture.h"
#include "UI/Diff/FileMergeView.h"
#include "UI/FileContent/BinaryDiffView.h"

namespace {

using namespace tarn::test;
using Content = FileDiffView::Content;
using Type = UnmergedDiffContent::ContentType;

// Takes a FileMergeView through whole loads: conflict contents are handed to showDiff, and the
// outcome is read from the view's subview or fallback view once its refresh job has ended. The
// view and the fixture share one JobQueue, which is how TearDown can tell that background work is
// over. The last test needs no view and feeds a combined diff straight to the LFS pointer parser.
class FileMergeViewTest : public MergeConflictFixture {
protected:
    // The view goes first, then the queue finishes its running job, and the base fixture is torn
    // down last, so no job is left working under it.
    void TearDown() override {
        view.reset();
        waitUntil([this] { return !queue->activeJob(); });
        MergeConflictFixture::TearDown();
    }

    // A null module gives the view without a repository. The widget is sized but not shown, so
    // tests ask isHidden(), as isVisible() would be false for everything in it.
    std::unique_ptr<FileMergeView> makeView(const std::shared_ptr<const GitModule>& module) {
        auto made = std::make_unique<FileMergeView>();
        made->gitModule = module;
        made->jobQueue = queue;
        made->resize(600, 400);
        return made;
    }

    static std::shared_ptr<const ChangedFile> conflicted(const std::string& path) {
        return std::make_shared<const ChangedFile>(std::nullopt, qs(path), ChangedFile::Status::unmerged,
                                                   ChangedFile::Status::unmerged, false);
    }

    // An absent fallback view and an absent title both give an empty string, so a comparison fails
    // instead of dereferencing null.
    QString noticeTitle() const {
        return view->fallbackView() ? view->fallbackView()->title().value_or(QString()) : QString();
    }

    std::shared_ptr<JobQueue> queue = JobQueue::create();
    std::unique_ptr<FileMergeView> view;
};

TEST_F(FileMergeViewTest, ConflictedBinaryFilesAreReadFromTheirIds) {
    struct Case {
        const char* path;
        const char* job;
        bool image;
        bool header;
    };
    int number = 0;
    for (const Case& test : {Case{"pic.png", "Loading binary data for pic.png", true, true},
                             Case{"data.bin", "Loading binary info for data.bin", false, false}}) {
        SCOPED_TRACE(test.path);
        const std::string relative = "case" + std::to_string(number++);
        // The lengths are given because the zero byte would otherwise end each string after four
        // bytes. Base, ours and theirs come to 9, 10 and 11 bytes, so the size tells which one was
        // read.
        makeConflict(relative, {test.path, std::string("\x89PNG\0base", 9), std::string("\x89PNG\0ours!", 10),
                                std::string("\x89PNG\0theirs", 11)});
        const auto module = moduleOf(relative);
        const auto file = conflicted(test.path);
        const Content content = WorkingDirectoryFileDiff::load(module, file, {}, false);
        ASSERT_TRUE(content) << content.error().description().toStdString();
        const auto* unmerged = dynamic_cast<const UnmergedDiffContent*>(content->get());
        ASSERT_NE(unmerged, nullptr);
        ASSERT_EQ(unmerged->fileType(), Type::binary);
        view = makeView(module);
        view->showDiff(content);
        // Checked before the wait below: once the job has ended, activeRefreshJob() is empty and
        // its name can no longer be read.
        ASSERT_TRUE(view->activeRefreshJob());
        EXPECT_EQ(view->activeRefreshJob()->name(), test.job);
        ASSERT_TRUE(waitUntil([this] { return !view->activeRefreshJob(); }));
        auto* binary = dynamic_cast<BinaryDiffView*>(view->subView());
        ASSERT_NE(binary, nullptr);
        const auto& local = binary->binaryContent(BinaryDiffView::Side::src);
        ASSERT_NE(local, nullptr);
        // The bytes are the same in both cases, so only the path can make one of them an image.
        EXPECT_EQ(dynamic_cast<const ImageContent*>(local.get()) != nullptr, test.image);
        EXPECT_EQ(view->header().view()->isHidden(), !test.header);
        // Local has 10 bytes; the working-tree file with git's result stands for the other side.
        EXPECT_EQ(local->size(), 10);
    }
}

TEST_F(FileMergeViewTest, WhatItCannotShowChangesNothing) {
    makeConflict("f.txt", "a\n", "b\n", "c\n");
    const auto module = moduleOf();
    const auto file = conflicted("f.txt");
    const QString pair = QString(40, 'a') + "," + QString(40, 'b');
    struct Case {
        const char* name;
        Type type;
        QString text;
        bool withModule;
        const char* error;
    };
    for (const Case& test : {
             Case{"text conflict", Type::text, "@@@ -1 -1 +1 @@@\n", true, nullptr},
             Case{"pointer file without pointers", Type::lfs, "@@@ -1 -1 +1 @@@\n++x\n", true, nullptr},
             Case{"no repository", Type::binary, "index " + pair + "..0\n", false, nullptr},
             Case{"two pairs of ids", Type::binary, "index " + pair + "\nindex " + pair + "\n", true,
                  "Can't find src/dst in binary diff"},
         }) {
        SCOPED_TRACE(test.name);
        view = makeView(test.withModule ? module : nullptr);
        view->showDiff(
            Content(std::make_shared<const UnmergedDiffContent>(file, module, test.text, test.type)));
        // With no job started there is nothing to wait for, so pending events are run as well
        // before the absence of a subview counts.
        waitUntil([this] { return !view->activeRefreshJob(); });
        QCoreApplication::processEvents();
        if (!test.error) {
            EXPECT_EQ(view->subView(), nullptr);
            continue;
        }
        EXPECT_EQ(noticeTitle(), "Error");
        EXPECT_TRUE(view->fallbackView()->subtitle().value_or(QString()).contains(test.error))
            << view->fallbackView()->subtitle().value_or(QString()).toStdString();
    }
}

TEST(UnmergedLfsPointersTest, EachSideKeepsItsOwnPointer) {
    const QString ours = "oid sha256:" + QString(64, 'a');
    const QString theirs = "oid sha256:" + QString(64, 'b');
    // A combined diff has one prefix column per parent: a minus in the first marks a line of ours
    // that the result lacks, a minus in the second one of theirs, and two spaces a line common to
    // all. So both pointers share the version line, while the first takes the digest of a's with
    // size 10 and the second the digest of b's with size 12.
    const QString text = "diff --cc p\n@@@ -1,3 -1,3 +1,9 @@@\n  " + LfsPointerRules::versionLine() + "\n- " +
                         ours + "\n- size 10\n -" + theirs + "\n -size 12\n";
    const auto pointers = DiffContentLoading::unmergedLfsPointers(text);
    ASSERT_TRUE(pointers);
    ASSERT_TRUE(pointers->first);
    ASSERT_TRUE(pointers->second);
    EXPECT_EQ(pointers->first->sha256String, QString(64, 'a'));
    EXPECT_EQ(pointers->first->size, 10);
    EXPECT_EQ(pointers->second->sha256String, QString(64, 'b'));
    EXPECT_EQ(pointers->second->size, 12);
    EXPECT_FALSE(DiffContentLoading::unmergedLfsPointers("@@@ -1 -1 +1 @@@\n  plain\n"));
}

} // namespace
