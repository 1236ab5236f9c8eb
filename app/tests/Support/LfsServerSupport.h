#pragma once

// Git LFS objects for the tests that fetch them: the pointer text of some bytes, the bytes put into a
// repository's local LFS store, a FakeHttpServer that serves objects to git-lfs as an LFS server does
// (the batch API with the basic transfer: each object it has is downloaded from the same server), and the
// end of a fetch as its view hears of it.

#include <map>
#include <string>
#include <utility>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "FakeHttpServer.h"
#include "Git/Commands/GitLfs/GitLfsGetCachedFilesGitCommand.h"
#include "Git/LfsPointerRules.h"
#include "Jobs/Job.h"
#include "Platform/MainThread.h"

namespace tarn::test {

inline QString lfsObjectId(const QByteArray& bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// The text of the pointer file that stands for bytes.
inline std::string lfsPointerText(const QByteArray& bytes) {
    return LfsPointerRules::versionLine().toStdString() + "\noid sha256:" + lfsObjectId(bytes).toStdString() +
           "\nsize " + std::to_string(bytes.size()) + "\n";
}

// Puts bytes into the local LFS store of the repository whose common git folder is commonGitDir.
inline void storeLfsObject(const QString& commonGitDir, const QByteArray& bytes) {
    const QString file = GitLfsGetCachedFilesGitCommand::objectPath(commonGitDir, lfsObjectId(bytes));
    QDir().mkpath(QFileInfo(file).absolutePath());
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(bytes);
}

// Serves objects (by their bytes) under server.url("/lfs"), the value for the repository's "lfs.url".
inline void serveLfsObjects(FakeHttpServer& server, const std::vector<QByteArray>& objects) {
    std::map<QString, QByteArray> byId;
    for (const QByteArray& bytes : objects)
        byId.emplace(lfsObjectId(bytes), bytes);
    server.respond([&server, byId](const HttpRequest& request) -> HttpResponse {
        static const QString download = QStringLiteral("/lfs/download/");
        if (request.method == "GET" && request.path.startsWith(download)) {
            const auto found = byId.find(request.path.mid(download.size()));
            if (found == byId.end())
                return {404, {}, "missing"};
            return {200, {{"Content-Type", "application/octet-stream"}}, found->second};
        }
        if (request.method != "POST" || request.path != "/lfs/objects/batch")
            return {404, {}, "missing"};
        QJsonArray answered;
        for (const QJsonValue value :
             QJsonDocument::fromJson(request.body).object().value("objects").toArray()) {
            QJsonObject object = value.toObject();
            const QString id = object.value("oid").toString();
            if (byId.contains(id))
                object.insert(
                    "actions",
                    QJsonObject{{"download", QJsonObject{{"href", server.url(download + id).toString()}}}});
            else
                object.insert("error", QJsonObject{{"code", 404}, {"message", "Object does not exist"}});
            object.insert("authenticated", true);
            answered.append(object);
        }
        return {200,
                {{"Content-Type", "application/vnd.git-lfs+json"}},
                QJsonDocument(QJsonObject{{"transfer", "basic"}, {"objects", answered}}).toJson()};
    });
}

// Runs the main event loop until job has run and whatever it handed to the main thread meanwhile has been
// delivered (work queued later runs later); false when the job does not end.
inline bool waitUntilJobHeardOf(const Job& job) {
    if (!waitUntil([&] { return job.status() == Job::Status::finished; }))
        return false;
    bool delivered = false;
    runOnMain([&] { delivered = true; });
    return waitUntil([&] { return delivered; });
}

} // namespace tarn::test
