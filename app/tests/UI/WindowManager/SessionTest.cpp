#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "Platform/StoredFileProblems.h"
#include "UI/WindowManager/Session.h"

namespace {

using nlohmann::json;
using tarn::test::LogCapture;

Workspace workspace(const char* id, std::optional<QString> name, QStringList tabs, int64_t active = 0) {
    return Workspace{QString::fromLatin1(id), std::move(name), std::move(tabs), active};
}

class SessionTest : public ::testing::Test {
protected:
    QString file(const char* name = "session.json") const {
        return folder_.filePath(QString::fromLatin1(name));
    }
    void write(const QByteArray& text, const char* name = "session.json") const {
        QFile out(file(name));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(text);
    }
    json written(const Session& session) const {
        session.save(file());
        QFile in(file());
        EXPECT_TRUE(in.open(QIODevice::ReadOnly));
        return json::parse(in.readAll().toStdString());
    }
    std::optional<Session> decode(const char* text) const { return Session::decode(json::parse(text)); }

    QTemporaryDir folder_;
};

TEST_F(SessionTest, WrittenAndReadBackGivesTheSameSession) {
    Session session;
    session.windows = {SessionWindow{QRectF(10, 20, 800, 600), false, "W2"},
                       SessionWindow{QRectF(-5.5, 0, 1024, 768.25), true, "U1"}};
    session.activeWindowIndex = 1;
    // Named ones first, by name; the shown unnamed one after them.
    session.workspaces = {workspace("W1", "Home", {"/r/a", "/r/b"}, 1), workspace("W2", "Work", {"/r/c"}),
                          workspace("W3", "Work/Old", {}), workspace("U1", std::nullopt, {"/r/d"})};
    session.lastWindowFrame = QRectF(1, 2, 3, 4);

    session.save(file());
    EXPECT_EQ(Session::read(file()), session);
}

TEST_F(SessionTest, EveryWriteCarriesThePreviousForm) {
    Session empty = Session::defaultSession();
    const json withoutWindows = written(empty);
    EXPECT_EQ(withoutWindows["windows"], json::array());
    EXPECT_FALSE(withoutWindows.contains("activeWindowIndex"));
    EXPECT_EQ(withoutWindows["activeWorkspaceIndex"], 0);
    EXPECT_EQ(withoutWindows["lastWindowFrame"],
              (json{{"x", -512.0}, {"y", -384.0}, {"width", 1024.0}, {"height", 768.0}}));
    EXPECT_EQ(withoutWindows["workspaces"][0]["name"], "Home");
    EXPECT_EQ(withoutWindows["workspaces"][0]["windows"], json::array());
    EXPECT_EQ(withoutWindows["workspaces"][0]["activeWindowIndex"], -1);
    EXPECT_EQ(withoutWindows["workspaces"][0]["id"].get<std::string>().size(), 36u);

    Session session;
    session.windows = {SessionWindow{QRectF(1, 1, 500, 400), true, "U"},
                       SessionWindow{QRectF(2, 2, 600, 500), false, "B"}};
    session.activeWindowIndex = 0;
    session.workspaces = {workspace("A", "Alpha", {"/x", "/y"}, 1), workspace("B", "Beta", {"/z"}),
                          workspace("U", std::nullopt, {"/u"})};
    session.lastWindowFrame = QRectF(7, 8, 900, 700);
    const json form = written(session);
    // Not shown: a window at the last frame; shown: that window's frame.
    EXPECT_EQ(form["workspaces"][0]["windows"],
              json::parse(R"([{"frame":{"x":7.0,"y":8.0,"width":900.0,"height":700.0},"isFullScreen":false,
                              "tabs":["/x","/y"],"activeTabIndex":1}])"));
    EXPECT_EQ(form["workspaces"][0]["activeWindowIndex"], 0);
    EXPECT_EQ(form["workspaces"][1]["windows"][0]["frame"]["width"], 600.0);
    EXPECT_FALSE(form["workspaces"][2].contains("name"));
    // The active window shows an unnamed workspace: the next window that shows a named one counts.
    EXPECT_EQ(form["activeWorkspaceIndex"], 1);
    EXPECT_EQ(form["activeWindowIndex"], 0);
}

TEST_F(SessionTest, ActiveWorkspaceIndexCountsNamedWorkspacesOnly) {
    Session session;
    session.workspaces = {workspace("A", "A", {}), workspace("U", std::nullopt, {"/u"}),
                          workspace("B", "B", {})};
    const struct {
        std::vector<const char*> windowWorkspaces;
        std::optional<int64_t> active;
        int64_t expected;
    } cases[] = {
        {{"A", "B"}, 1, 1}, {{"A", "B"}, std::nullopt, 0}, {{"U", "B"}, 0, 1},
        {{"U"}, 0, 0},      {{}, std::nullopt, 0},
    };
    for (const auto& testCase : cases) {
        session.windows.clear();
        for (const char* id : testCase.windowWorkspaces)
            session.windows.push_back(SessionWindow{QRectF(), false, id});
        session.activeWindowIndex = testCase.active;
        EXPECT_EQ(session.activeWorkspaceIndex(), testCase.expected) << testCase.windowWorkspaces.size();
    }
}

TEST_F(SessionTest, PreviousFormIsMigrated) {
    LogCapture log;
    write(R"({"activeWorkspaceIndex": 2, "lastWindowFrame": {"x": 5, "y": 6, "width": 700, "height": 500},
              "workspaces": [
                {"name": "Home", "activeWindowIndex": 0,
                 "windows": [{"frame": {"x": 0, "y": 0, "width": 10, "height": 10}, "isFullScreen": false,
                              "tabs": ["/h"], "activeTabIndex": 0}]},
                {"name": "broken"},
                {"name": "Work", "activeWindowIndex": 1,
                 "windows": [{"frame": {"x": 1, "y": 1, "width": 11, "height": 11}, "isFullScreen": false,
                              "tabs": ["/a", "/b"], "activeTabIndex": 0},
                             {"frame": {"x": 2, "y": 2, "width": 22, "height": 22}, "isFullScreen": true,
                              "tabs": ["/c", "/d"], "activeTabIndex": 1},
                             {"tabs": "not a window"}]},
                {"name": "Empty", "activeWindowIndex": 0, "windows": []}]})");
    // Positions count the element that failed too: "Work" is the active one.
    auto session = Session::read(file());
    ASSERT_TRUE(session);
    ASSERT_EQ(session->workspaces.size(), 3u);
    EXPECT_EQ(session->workspaces[0].name, "Empty");
    EXPECT_EQ(session->workspaces[1].name, "Home");
    const Workspace& work = session->workspaces[2];
    EXPECT_EQ(work.name, "Work");
    EXPECT_EQ(work.tabs, (QStringList{"/a", "/b", "/c", "/d"}));
    EXPECT_EQ(work.activeTabIndex, 3);
    EXPECT_EQ(work.id.size(), 36);
    EXPECT_NE(work.id, session->workspaces[1].id);
    ASSERT_EQ(session->windows.size(), 1u);
    EXPECT_EQ(session->windows[0], (SessionWindow{QRectF(2, 2, 22, 22), true, work.id}));
    EXPECT_EQ(session->activeWindowIndex, 0);
    EXPECT_EQ(session->lastWindowFrame, QRectF(5, 6, 700, 500));
    EXPECT_EQ(log.linesContaining("Migrated 3 workspaces from the previous session format").size(), 1u);
    EXPECT_EQ(log.linesContaining("cannot decode workspace json").size(), 1u);

    // An active workspace without tabs: no window.
    const auto noWindow = decode(R"({"activeWorkspaceIndex": 0, "workspaces": [
        {"name": "Home", "activeWindowIndex": 0, "windows": []}]})");
    ASSERT_TRUE(noWindow);
    EXPECT_TRUE(noWindow->windows.empty());
    EXPECT_EQ(noWindow->activeWindowIndex, std::nullopt);
    EXPECT_EQ(noWindow->lastWindowFrame, Session::defaultFrame());

    LogCapture emptyLog;
    EXPECT_FALSE(decode(R"({"workspaces": [{"name": 3}]})"));
    EXPECT_EQ(emptyLog.linesContaining("The session is empty").size(), 1u);
}

TEST_F(SessionTest, DecodingRules) {
    const auto tabIndex = [this](const char* tabs, const char* index) {
        const std::string text = std::string(R"({"windows": [], "workspaces": [{"id": "A", "tabs": )") +
                                 tabs + R"(, "activeTabIndex": )" + index + "}]}";
        return decode(text.c_str())->workspaces.at(0).activeTabIndex;
    };
    EXPECT_EQ(tabIndex(R"(["/a", "/b", "/c"])", "7"), 2);
    EXPECT_EQ(tabIndex(R"(["/a", "/b", "/c"])", "-1"), 0);
    EXPECT_EQ(tabIndex("[]", "4"), 0);
    EXPECT_EQ(tabIndex(R"(["/a"])", "18446744073709551615"), 0);

    const char* frame = R"({"x": 0, "y": 0, "width": 5, "height": 5})";
    const auto window = [frame](const char* workspaceId) {
        return std::string(R"({"frame": )") + frame + R"(, "isFullScreen": false, "workspaceId": ")" +
               workspaceId + "\"}";
    };
    const auto withWindows = [this](const std::vector<std::string>& windows, const char* active) {
        std::string text = R"({"workspaces": [{"id": "A", "tabs": ["/a"], "activeTabIndex": 0},
                                              {"id": "B", "tabs": ["/b"], "activeTabIndex": 0}], "windows": [)";
        for (size_t index = 0; index < windows.size(); ++index)
            text += (index ? "," : "") + windows[index];
        text += "]";
        if (active)
            text += std::string(R"(, "activeWindowIndex": )") + active;
        text += "}";
        return decode(text.c_str());
    };
    const struct {
        std::vector<std::string> windows;
        const char* active;
        size_t windowCount;
        std::optional<int64_t> expected;
    } cases[] = {
        {{window("A"), window("B")}, "5", 2, 0},
        {{window("A"), window("B")}, "-1", 2, 0},
        {{window("A"), window("B")}, "1", 2, 1},
        {{window("A"), window("B")}, "1.0", 2, std::nullopt},
        {{window("A"), window("B")}, nullptr, 2, std::nullopt},
        {{window("X")}, "0", 0, std::nullopt},
        // Windows dropped before the active one: it keeps naming the same window.
        {{window("X"), R"({"isFullScreen": true})", window("A"), window("B")}, "3", 2, 1},
        {{window("A"), window("X"), window("B")}, "1", 2, 0},
    };
    for (const auto& testCase : cases) {
        const auto session = withWindows(testCase.windows, testCase.active);
        ASSERT_TRUE(session);
        EXPECT_EQ(session->windows.size(), testCase.windowCount) << testCase.active;
        EXPECT_EQ(session->activeWindowIndex, testCase.expected)
            << testCase.windows.size() << " " << testCase.active;
    }
    {
        const auto session = withWindows({window("X"), window("A"), window("B")}, "2");
        EXPECT_EQ(session->windows.at(*session->activeWindowIndex).workspaceId, "B");
    }

    LogCapture log;
    const auto dropped =
        withWindows({R"({"frame": {"x": 0, "y": 0, "width": 5}, "isFullScreen": false, "workspaceId": "A"})",
                     window("X")},
                    nullptr);
    EXPECT_TRUE(dropped->windows.empty());
    EXPECT_EQ(log.linesContaining("cannot decode window json").size(), 1u);

    const auto unnamed =
        decode(R"({"windows": [], "lastWindowFrame": {"x": "1", "y": 0, "width": 5, "height": 5},
        "workspaces": [{"id": "A", "name": null, "tabs": [], "activeTabIndex": 0}, {"id": "B", "tabs": [1]}]})");
    ASSERT_TRUE(unnamed);
    ASSERT_EQ(unnamed->workspaces.size(), 1u);
    EXPECT_EQ(unnamed->workspaces[0].name, std::nullopt);
    EXPECT_EQ(unnamed->lastWindowFrame, Session::defaultFrame());
    EXPECT_EQ(log.linesContaining("cannot decode workspace json").size(), 1u);
}

TEST_F(SessionTest, UnusableFilesGiveNoSession) {
    const struct {
        const char* text; // null: no file
        spdlog::level::level_enum level;
        std::vector<std::string> messages;
        // Whether the file is moved aside before a save can replace it, and the user told where.
        bool kept;
    } cases[] = {
        {nullptr, spdlog::level::info, {"No saved session in file://"}, false},
        {"", spdlog::level::err, {}, false},
        {"{not json", spdlog::level::err, {}, true},
        {"[1, 2]", spdlog::level::warn, {"Cannot encode json in 'file://"}, true},
        {"{}", spdlog::level::warn, {"cannot decode session json", "Cannot decode json 'file://"}, true},
        {R"({"windows": [], "workspaces": 3})",
         spdlog::level::warn,
         {"cannot decode session json", "Cannot decode json 'file://"},
         true},
    };
    for (const auto& testCase : cases) {
        const std::string shown = testCase.text ? testCase.text : "(none)";
        QFile::remove(file());
        QFile::remove(file() + ".bad");
        StoredFileProblems::reset();
        if (testCase.text)
            write(testCase.text);
        LogCapture log;
        EXPECT_EQ(Session::read(file()), std::nullopt) << shown;
        std::vector<std::string> messages;
        for (const auto& line : log.lines()) {
            EXPECT_EQ(line.level, testCase.level) << line.text;
            messages.push_back(line.text);
        }
        const QStringList told = StoredFileProblems::takePending();
        EXPECT_EQ(told.size(), testCase.kept ? 1 : 0) << shown;
        EXPECT_EQ(QFile::exists(file() + ".bad"), testCase.kept) << shown;
        if (testCase.kept) {
            EXPECT_EQ(QFile::exists(file()), false) << shown;
            EXPECT_TRUE(told.value(0).contains(file() + ".bad")) << told.value(0).toStdString();
        }
        if (testCase.messages.empty()) {
            EXPECT_EQ(messages.size(), 1u);
            continue;
        }
        ASSERT_EQ(messages.size(), testCase.messages.size());
        for (size_t index = 0; index < messages.size(); ++index)
            EXPECT_EQ(messages[index].rfind(testCase.messages[index], 0), 0u) << messages[index];
    }
}

TEST_F(SessionTest, AFifoInPlaceOfTheFileIsNotWaitedForAndIsKept) {
    ASSERT_EQ(::mkfifo(QFile::encodeName(file()).constData(), 0600), 0);
    StoredFileProblems::reset();
    EXPECT_EQ(Session::read(file()), std::nullopt);
    EXPECT_EQ(StoredFileProblems::takePending().size(), 1);
}

TEST_F(SessionTest, DefaultSessionAndFile) {
    const Session session = Session::defaultSession();
    EXPECT_TRUE(session.windows.empty());
    EXPECT_EQ(session.activeWindowIndex, std::nullopt);
    ASSERT_EQ(session.workspaces.size(), 2u);
    EXPECT_EQ(session.workspaces[0].name, "Home");
    EXPECT_EQ(session.workspaces[1].name, "Work");
    EXPECT_EQ(session.workspaces[0].id, session.workspaces[0].id.toUpper());
    EXPECT_EQ(session.workspaces[0].id.size(), 36);
    EXPECT_NE(session.workspaces[0].id, session.workspaces[1].id);
    EXPECT_EQ(session.lastWindowFrame, QRectF(-512, -384, 1024, 768));

    // A write that cannot replace the file leaves the old one and says why.
    QDir(folder_.path()).mkdir(QStringLiteral("taken"));
    LogCapture log;
    StoredFileProblems::reset();
    session.save(file("taken"));
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].level, spdlog::level::err);
    // The user is told, not only the log.
    const QStringList told = StoredFileProblems::takePending();
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].startsWith("The open windows and tabs could not be saved: "))
        << told[0].toStdString();
}

} // namespace
