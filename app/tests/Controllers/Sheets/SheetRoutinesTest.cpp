// The routines that a sheet's job posts to the main thread.

#include <thread>

#include <QCoreApplication>

#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "Controllers/Sheets/SheetRoutines.h"
#include "SheetTestSupport.h"

namespace {

using namespace tarn::test;

// Records every in-progress text it is shown.
class RecordingSheet : public TestSheet {
public:
    QStringList texts;
    // The base class handles the status first. Only in-progress calls that carry a text are kept,
    // so the success that ends the sheet adds nothing to texts.
    void setStatus(SheetStatus status, const std::optional<QString>& text) override {
        TestSheet::setStatus(status, text);
        if (status == SheetStatus::inProgress && text)
            texts << *text;
    }
};

TEST(SheetRoutinesTest, PostedTextsShowInOrderAndTheSheetEndsWithSuccess) {
    TestWindow window;
    auto tab = window.addTab(QStringLiteral("repo"));
    auto sheet = std::make_shared<RecordingSheet>();
    int completions = 0;
    bool success = false;
    ASSERT_TRUE(tab->showSheet(sheet, false, [&](RecordingSheet& ended) {
        ++completions;
        success = ended.result.isSuccess();
    }));
    // The job gets only this weak pointer, so it does not keep the sheet alive while it runs.
    const QPointer<TarnSheetController> weak(sheet.get());
    std::thread job([weak] {
        SheetRoutines::showStashingStatus(weak);
        SheetRoutines::showCreatingBranchStatus(weak);
        SheetRoutines::showApplyingStashStatus(weak);
        SheetRoutines::showUpdatingSubmodulesStatus(weak);
        SheetRoutines::finishWithSuccess(weak);
    });
    // After the join all five calls have returned, but this thread has not run its event loop
    // since. An empty list here shows that the calls were queued and not run on the job's thread.
    job.join();
    EXPECT_TRUE(sheet->texts.isEmpty()) << "nothing runs before the main thread gets to it";
    QCoreApplication::processEvents();
    EXPECT_EQ(
        sheet->texts,
        (QStringList{QStringLiteral("Stashing\u2026"), QStringLiteral("Creating branch\u2026"),
                     QStringLiteral("Applying stash\u2026"), QStringLiteral("Updating submodules\u2026")}));
    // The sheet's end may need more turns of the event loop than the one above, so it is waited
    // for.
    EXPECT_TRUE(waitUntil([&] { return completions == 1; }));
    EXPECT_TRUE(success);
}

TEST(SheetRoutinesTest, AnErrorIsStoredOnASheetThatIsOnNoTab) {
    RecordingSheet sheet;
    SheetRoutines::finishWithError(QPointer<TarnSheetController>(&sheet), ResultError::generic("broken"));
    QCoreApplication::processEvents();
    ASSERT_TRUE(sheet.result.isError());
    EXPECT_EQ(sheet.result.resultError()->description(), QStringLiteral("broken"));
}

TEST(SheetRoutinesTest, ASheetReleasedMeanwhileIsLeftAlone) {
    auto sheet = std::make_unique<RecordingSheet>();
    const QPointer<TarnSheetController> weak(sheet.get());
    SheetRoutines::showStashingStatus(weak);
    SheetRoutines::finishWithError(weak, ResultError::generic("late"));
    // Both calls were queued while the sheet lived and get their turn only after it is destroyed,
    // so they must find the weak pointer null and do nothing.
    sheet.reset();
    QCoreApplication::processEvents();
    EXPECT_TRUE(weak.isNull());
}

} // namespace
