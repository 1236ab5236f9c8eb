#pragma once

// The one-line label of a repository file path in the headers of the diff, blame, file-history and merge
// views: the folder part in the secondary label colour, the file name in the primary one, and for a rename
// the old path, an arrow and the new path. A text wider than the label loses characters from its middle,
// so that the start of the folder and the end of the file name stay visible, each in its colour.

#include <optional>

#include <QString>
#include <QWidget>

#include "Platform/AttributedString.h"

class FilepathLabel : public QWidget {
public:
    explicit FilepathLabel(QWidget* parent = nullptr);

    const QString& filepath() const { return filepath_; }
    void setFilepath(const QString& path);
    const std::optional<QString>& oldFilepath() const { return oldFilepath_; }
    void setOldFilepath(const std::optional<QString>& path);

    // Renders the properties again.
    virtual void updateText();

    // What the label shows: an attributed text, or (for a path without a folder) plain text in the label's
    // own colour.
    bool hasAttributedText() const { return attributed_; }
    const AttributedString& attributedStringValue() const { return text_; }
    QString stringValue() const { return text_.string(); }
    // The text as it is drawn at the label's current width.
    AttributedString displayedText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QString filepath_;
    std::optional<QString> oldFilepath_;
    AttributedString text_;
    bool attributed_ = false;
};
