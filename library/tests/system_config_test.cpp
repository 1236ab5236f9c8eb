/*
 * Checks which system-level git config file the library uses, through both the C entry point and
 * the config functions. A chosen path takes the place of GIT_CONFIG_SYSTEM, an empty string leaves
 * no system file, and null brings the environment back. The choice outlives the call that makes
 * it, so the fixture clears it in TearDown.
 */
#include <gtest/gtest.h>

#include <thread>

#include "GitFixture.h"
#include "bt.h"
#include "config/config.h"
#include "config/system_config.h"
#include "scoped_env.h"

namespace {

class SystemConfigFileTest : public tarn::test::GitFixture {
protected:
    void SetUp() override {
        GitFixture::SetUp();
        git_dir_ = init_repository() + "/.git";
        write_file("environment.cfg", "[tarn]\n\tsource = environment\n");
        write_file("chosen.cfg", "[tarn]\n\tsource = chosen\n");
        // An inherited value would switch the system file off and leave source() empty.
        env_.unset("GIT_CONFIG_NOSYSTEM");
        env_.set("GIT_CONFIG_SYSTEM", path("environment.cfg"));
    }
    void TearDown() override {
        ASSERT_EQ(bt_git_config_set_system_file(nullptr), BT_RESULT_SUCCESS);
        GitFixture::TearDown();
    }

    std::optional<std::string> source() {
        // A full load shows which file was read, not just which path was picked.
        auto sections = config::load_git_config(git_dir_);
        EXPECT_TRUE(sections.has_value());
        return sections ? config::get_string(*sections, "tarn", "source") : std::nullopt;
    }

    std::string git_dir_;
    tarn::test::ScopedEnv env_;
};

TEST_F(SystemConfigFileTest, ChosenFileReplacesTheEnvironmentUntilCleared) {
    EXPECT_EQ(source(), "environment");
    ASSERT_EQ(bt_git_config_set_system_file(path("chosen.cfg").c_str()), BT_RESULT_SUCCESS);
    EXPECT_EQ(source(), "chosen");
    EXPECT_EQ(config::system_config_path(), path("chosen.cfg"));
    ASSERT_EQ(bt_git_config_set_system_file(""), BT_RESULT_SUCCESS);
    EXPECT_EQ(source(), std::nullopt);
    EXPECT_EQ(config::system_config_path(), std::nullopt);
    ASSERT_EQ(bt_git_config_set_system_file(path("chosen.cfg").c_str()), BT_RESULT_SUCCESS);
    // The chosen path is still in place here, so the empty result comes from the variable alone.
    env_.set("GIT_CONFIG_NOSYSTEM", "1");
    EXPECT_EQ(source(), std::nullopt) << "GIT_CONFIG_NOSYSTEM wins, as it does for git";
    env_.unset("GIT_CONFIG_NOSYSTEM");
    ASSERT_EQ(bt_git_config_set_system_file(nullptr), BT_RESULT_SUCCESS);
    EXPECT_EQ(source(), "environment");
}

TEST_F(SystemConfigFileTest, ChangingWhileOtherThreadsLoadIsSafe) {
    std::atomic<bool> stop = false;
    std::thread reader([&] {
        while (!stop) {
            const auto file = config::system_config_path();
            ASSERT_TRUE(file == path("environment.cfg") || file == path("chosen.cfg"));
        }
    });
    // Even i clears the choice and odd i sets it, so the reader may see just these two paths. The
    // last round, 1999, leaves chosen.cfg set for TearDown to clear.
    for (int i = 0; i < 2000; ++i)
        config::set_system_config_file(i % 2 ? std::optional<std::string>(path("chosen.cfg")) : std::nullopt);
    stop = true;
    reader.join();
}

TEST(SystemConfigFileEntry, RejectsAPathThatIsNotUtf8) {
    // The byte 0xff occurs nowhere in valid UTF-8, and the refused call must leave no file chosen.
    EXPECT_EQ(bt_git_config_set_system_file("\xff"), BT_RESULT_FAILURE);
    uint8_t message[256] = {};
    EXPECT_GT(bt_last_error_message(message, sizeof message), 0);
    EXPECT_EQ(config::system_config_file(), std::nullopt);
}

} // namespace
