#pragma once

// The data of a drag out of a file list: besides what the list writes, it offers files to other
// programs ("text/uri-list") that are made only when a drop target asks for them, once per drag. This
// stands in for file promises: the files handed out are copies, so a file manager that moves what it is
// given never takes a file out of the working tree. copyItems() makes such copies. Main thread.

#include <functional>
#include <optional>

#include <QList>
#include <QMimeData>
#include <QString>
#include <QStringList>
#include <QUrl>

class PromisedFilesMimeData : public QMimeData {
public:
    // The files to hand out, made on first request; local paths.
    using Promise = std::function<QStringList()>;

    void setFilePromise(Promise promise) { promise_ = std::move(promise); }
    bool hasFilePromise() const { return static_cast<bool>(promise_); }

    QStringList formats() const override;
    bool hasFormat(const QString& mimeType) const override;

    struct CopyResult {
        // The destination path of every source, copied or not.
        QStringList destinations;
        // One message per source that could not be copied.
        QStringList failures;
    };
    // Copies each source (a folder with its content) into folder under its own name; an existing file of
    // that name is left alone and counts as a failure.
    static CopyResult copyItems(const QStringList& sources, const QString& folder);
    // A new folder of its own inside the application's private temporary folder; none when it cannot be
    // made.
    static std::optional<QString> makeDragFolder();

protected:
    QVariant retrieveData(const QString& mimeType, QMetaType type) const override;

private:
    Promise promise_;
    mutable std::optional<QList<QUrl>> delivered_;
};
