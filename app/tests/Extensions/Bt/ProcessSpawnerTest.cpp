#include <gtest/gtest.h>

#include "Extensions/Bt/ProcessSpawner.h"

namespace {

void ignoreOutput(void*, uint8_t, const uint8_t*, uint64_t) {}

// A child that cannot be started (its folder is gone) fails with the library's reason, read once on the
// thread of the run.
TEST(ProcessSpawnTest, AFailedStartKeepsItsReason) {
    const QString path = QStringLiteral("/bin/true");
    const std::optional<QString> folder = QStringLiteral("/nonexistent/tarn-gone-folder");
    const QStringList arguments;
    const QStringList env;
    const std::optional<QByteArray> input;
    const ProcessKillToken kill(std::chrono::milliseconds(100));
    const SpawnEnd end =
        ProcessSpawn::run({path, folder, arguments, env, input}, nullptr, ignoreOutput, kill);
    ASSERT_EQ(end.kind, SpawnEnd::Kind::failed);
    EXPECT_FALSE(end.signal);
    EXPECT_FALSE(end.failure.trimmed().isEmpty());
    EXPECT_TRUE(end.failure.contains(QStringLiteral("tarn-gone-folder"))) << end.failure.toStdString();
}

} // namespace
