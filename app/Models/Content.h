#pragma once

// The content of one file version as the file content view shows it: text, binary data (with the bytes
// for an image), or a Git LFS pointer. Immutable; shared by pointer between the job that reads it and the
// view.

#include <cstdint>
#include <utility>

#include <QByteArray>
#include <QString>

#include "Models/LfsPointer.h"

class Content {
public:
    Content(QString path, bool isTracked)
        : path_(std::move(path))
        , isTracked_(isTracked) {}
    virtual ~Content() = default;

    const QString& path() const { return path_; }
    bool isTracked() const { return isTracked_; }

private:
    QString path_;
    bool isTracked_;
};

class TextContent : public Content {
public:
    TextContent(QString path, bool isTracked, QString string)
        : Content(std::move(path), isTracked)
        , string_(std::move(string)) {}

    const QString& string() const { return string_; }

private:
    QString string_;
};

class BinaryContent : public Content {
public:
    BinaryContent(QString path, bool isTracked, int64_t size)
        : Content(std::move(path), isTracked)
        , size_(size) {}

    // In bytes.
    int64_t size() const { return size_; }

private:
    int64_t size_;
};

// Whether the bytes can be shown as an image is the view's question.
class ImageContent : public BinaryContent {
public:
    ImageContent(QString path, bool isTracked, QByteArray data)
        : BinaryContent(std::move(path), isTracked, data.size())
        , data_(std::move(data)) {}

    const QByteArray& data() const { return data_; }

private:
    QByteArray data_;
};

// size is the stored object's, as the pointer gives it.
class LfsContent : public BinaryContent {
public:
    LfsContent(QString path, bool isTracked, LfsPointer lfsPointer, bool isImage)
        : BinaryContent(std::move(path), isTracked, lfsPointer.size)
        , lfsPointer_(std::move(lfsPointer))
        , isImage_(isImage) {}

    const LfsPointer& lfsPointer() const { return lfsPointer_; }
    bool isImage() const { return isImage_; }

private:
    LfsPointer lfsPointer_;
    bool isImage_;
};
