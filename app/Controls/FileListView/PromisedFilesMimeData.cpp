/*
 * Offers a URL list whose files are made late. formats() and hasFormat() announce the list without
 * running the promise; retrieveData() runs it on the first request and answers later ones from the
 * URLs it kept. The static helpers make a fresh folder and copy files into it, reporting failures
 * as messages instead of stopping at the first bad source.
 */
#include "Controls/FileListView/PromisedFilesMimeData.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "Platform/PrivateTemporaryDirectory.h"

namespace {

const QString kUriList = QStringLiteral("text/uri-list");

// Stops at the first failure and leaves what was copied so far in place. A link to a folder is not
// walked, so links that form a cycle cannot make the recursion endless.
bool copyRecursively(const QString& source, const QString& destination, QString& failure) {
    const QFileInfo info(source);
    if (info.isDir() && !info.isSymLink()) {
        if (QFileInfo::exists(destination)) {
            failure = QStringLiteral("'%1' exists already").arg(destination);
            return false;
        }
        if (!QDir().mkpath(destination)) {
            failure = QStringLiteral("Cannot create the folder '%1'").arg(destination);
            return false;
        }
        // Without Hidden, names that start with a dot would be missing from the copy.
        const QStringList entries =
            QDir(source).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
        for (const QString& entry : entries) {
            if (!copyRecursively(source + QLatin1Char('/') + entry, destination + QLatin1Char('/') + entry,
                                 failure))
                return false;
        }
        return true;
    }
    if (!info.exists() && !info.isSymLink()) {
        failure = QStringLiteral("'%1' does not exist").arg(source);
        return false;
    }
    QFile file(source);
    if (!file.copy(destination)) {
        failure = QStringLiteral("Cannot copy '%1' to '%2': %3").arg(source, destination, file.errorString());
        return false;
    }
    return true;
}

} // namespace

QStringList PromisedFilesMimeData::formats() const {
    QStringList result = QMimeData::formats();
    if (promise_ && !result.contains(kUriList))
        result.push_back(kUriList);
    return result;
}

bool PromisedFilesMimeData::hasFormat(const QString& mimeType) const {
    return (promise_ && mimeType == kUriList) || QMimeData::hasFormat(mimeType);
}

QVariant PromisedFilesMimeData::retrieveData(const QString& mimeType, QMetaType type) const {
    // Once a promise is set, it takes the place of any URL list stored in the base class.
    if (mimeType != kUriList || !promise_)
        return QMimeData::retrieveData(mimeType, type);
    // An empty answer is kept too, so a promise that made no files is not run again.
    if (!delivered_) {
        QList<QUrl> urls;
        for (const QString& path : promise_())
            urls.push_back(QUrl::fromLocalFile(path));
        delivered_ = urls;
    }
    if (type.id() == QMetaType::QByteArray || type.id() == QMetaType::QString) {
        QByteArray bytes;
        for (const QUrl& url : *delivered_)
            bytes += url.toEncoded() + "\r\n";
        if (type.id() == QMetaType::QString)
            return QString::fromUtf8(bytes);
        return bytes;
    }
    QVariantList list;
    for (const QUrl& url : *delivered_)
        list.push_back(url);
    return list;
}

PromisedFilesMimeData::CopyResult PromisedFilesMimeData::copyItems(const QStringList& sources,
                                                                   const QString& folder) {
    CopyResult result;
    for (const QString& source : sources) {
        // "/r/src/a.txt" goes to "a.txt" directly in folder, so of two sources with one name the
        // second fails once the first is copied.
        const QString destination = QDir(folder).filePath(QFileInfo(source).fileName());
        result.destinations.push_back(destination);
        QString failure;
        // exists() follows links and is false for a dangling one, hence the second test.
        if (QFileInfo::exists(destination) || QFileInfo(destination).isSymLink())
            failure = QStringLiteral("'%1' exists already").arg(destination);
        else
            copyRecursively(source, destination, failure);
        // An empty message means success. Destinations are recorded either way, so the two lists
        // do not match by index.
        if (!failure.isEmpty())
            result.failures.push_back(failure);
    }
    return result;
}

std::optional<QString> PromisedFilesMimeData::makeDragFolder() {
    const std::optional<QString> base = privateTemporaryDirectory();
    if (!base)
        return std::nullopt;
    QTemporaryDir folder(QDir(*base).filePath(QStringLiteral("drag-XXXXXX")));
    if (!folder.isValid())
        return std::nullopt;
    // The private folder goes with the application; the copies must outlive the drag.
    folder.setAutoRemove(false);
    return folder.path();
}
