// The files that keep the user's preferences and windows between runs, as the composed application reads and
// writes them: a damaged one is kept aside and named in the error window at the next start, and a save that
// fails is told in the error window, once until a save works again.

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include "ComposedApplication.h"
#include "Platform/UserDefaultsByKey.h"
#include "SheetTestSupport.h"
#include "UI/WindowManager/Session.h"

namespace {

using tarn::test::waitUntil;

void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(bytes);
}

QByteArray readBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class StoredFilesWiringTest : public tarn::test::ComposedApplicationTest {
protected:
    QString sessionFile() const { return Session::sessionFileUrl().value_or(QString()); }
    // The error windows shown since, as one text each.
    static QStringList shown(const tarn::test::InstalledErrorProvider& errors) {
        QStringList texts;
        for (const auto& sheet : errors.provider->sheets)
            texts.push_back(sheet->error.message());
        return texts;
    }
};

TEST_F(StoredFilesWiringTest, ADamagedSessionAndPreferencesAreKeptAsideAndNamedAtTheNextStart) {
    delegate_->applicationWillTerminate();
    end();
    const QString preferences = applicationDefaults_->filePath();
    applicationDefaults_.reset();
    ASSERT_FALSE(sessionFile().isEmpty());
    // Cut off while written, as by a crash or a full disk.
    writeBytes(sessionFile(), "{\"windows\": [{\"frame\"");
    writeBytes(preferences, "{\"diffFontSize\": 1");
    applicationDefaults_ = std::make_unique<UserDefaults>(preferences);
    launch();
    // The composition puts in its own error window; the test's stands in again before the start's
    // notices are shown.
    tarn::test::InstalledErrorProvider shownErrors;
    ASSERT_TRUE(waitUntil([&] { return !shownErrors.provider->sheets.empty(); }));
    const QString told = shown(shownErrors).join('\n');
    EXPECT_TRUE(told.contains(sessionFile() + ".bad")) << told.toStdString();
    EXPECT_TRUE(told.contains(preferences + ".damaged")) << told.toStdString();
    EXPECT_EQ(readBytes(sessionFile() + ".bad"), "{\"windows\": [{\"frame\"");
    EXPECT_EQ(readBytes(preferences + ".damaged"), "{\"diffFontSize\": 1");
    // Nothing was lost to the next save.
    manager_->saveSession();
    EXPECT_EQ(readBytes(sessionFile() + ".bad"), "{\"windows\": [{\"frame\"");
}

TEST_F(StoredFilesWiringTest, PreferencesThatCannotBeSavedAreToldOnceUntilASaveWorks) {
    tarn::test::InstalledErrorProvider errors;
    QCoreApplication::processEvents();
    const QString preferences = applicationDefaults_->filePath();
    ASSERT_TRUE(applicationDefaults_->synchronize());
    // A folder in the file's place: the save's rename onto it fails, as on a full or read-only disk.
    ASSERT_TRUE(QFile::remove(preferences));
    ASSERT_TRUE(QDir().mkpath(preferences));
    UserDefaultsByKey store(*applicationDefaults_);
    store.set("storedFilesWiringTest", 1);
    EXPECT_FALSE(applicationDefaults_->synchronize());
    store.set("storedFilesWiringTest", 2);
    EXPECT_FALSE(applicationDefaults_->synchronize());
    ASSERT_TRUE(waitUntil([&] { return !errors.provider->sheets.empty(); }));
    QCoreApplication::processEvents();
    ASSERT_EQ(shown(errors).size(), 1);
    EXPECT_TRUE(shown(errors)[0].startsWith("The preferences could not be saved: "))
        << shown(errors)[0].toStdString();

    ASSERT_TRUE(QDir().rmdir(preferences));
    store.set("storedFilesWiringTest", 3);
    EXPECT_TRUE(applicationDefaults_->synchronize());
    ASSERT_TRUE(QFile::remove(preferences));
    ASSERT_TRUE(QDir().mkpath(preferences));
    store.set("storedFilesWiringTest", 4);
    EXPECT_FALSE(applicationDefaults_->synchronize());
    EXPECT_TRUE(waitUntil([&] { return errors.provider->sheets.size() == 2; }));
    ASSERT_TRUE(QDir().rmdir(preferences));
}

} // namespace
