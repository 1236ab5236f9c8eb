#pragma once

// One version of a binary file: an optional status title, its size (or an image's pixel size and size), an
// LFS badge, and either a preview of the image or the icon and extension of its type. For an LFS image
// whose object is not at hand it offers a load button, with a progress bar and a cancel button while the
// load runs, and an options button with "Save As…". It runs no git: the buttons call the closures that
// its owner installs (BinaryDiffView for each side of a change, BinaryFileContentView for one file).
// Follows the "imageDiffHighlightPixels" setting. Main thread.

#include <functional>
#include <memory>
#include <optional>

#include <QColor>
#include <QImage>
#include <QWidget>

#include "Models/Content.h"
#include "Models/GitModule.h"
#include "Platform/NotificationCenter.h"

class PreviewImageView;
class QLabel;
class QProgressBar;
class QPushButton;
class QToolButton;
class QFrame;

class BinaryContentView : public QWidget {
public:
    // Proportions shown without an image.
    static constexpr double defaultWidth = 100;
    static constexpr double defaultHeight = 130;

    // Qt's show() stays reachable beside the content's show().
    using QWidget::show;

    explicit BinaryContentView(QWidget* parent = nullptr);
    ~BinaryContentView() override;

    std::function<void()> loadLfsImageButtonClick;
    // Runs after the view has reset its progress display.
    std::function<void()> cancelButtonClick;
    std::function<void()> saveAsMenuItemClick;
    bool highlightImageDiff = false;

    // Starts over with content (none shows an empty version).
    void show(std::shared_ptr<const BinaryContent> content, std::shared_ptr<const GitModule> gitModule,
              const std::optional<QString>& title, const std::optional<QColor>& titleColor,
              std::optional<QImage> diffImage);
    // A value shows a load's progress in percent; none ends the display.
    void setSmudgeProgress(std::optional<double> percent);
    // Decodes data into the preview.
    void showImage(const QByteArray& data);
    void updateAspectRatio(double width, double height);
    void setDiffImage(std::optional<QImage> diffImage);

    QSize sizeHint() const override;

    const std::shared_ptr<const BinaryContent>& content() const { return content_; }
    const QImage& image() const { return image_; }
    const std::optional<QImage>& diffImage() const { return diffImage_; }
    // The preview's width over its height, and its minimum width (none for a very tall image).
    double aspectRatio() const;
    std::optional<int> minimumImageWidth() const { return minimumImageWidth_; }

    QLabel* statusLabel = nullptr;
    QLabel* fileDescriptionLabel = nullptr;
    QLabel* lfsLabel = nullptr;
    QFrame* container = nullptr;
    PreviewImageView* imageView = nullptr;
    QPushButton* loadLfsImageButton = nullptr;
    QPushButton* cancelButton = nullptr;
    QLabel* fileIconImageView = nullptr;
    QLabel* fileExtensionLabel = nullptr;
    QProgressBar* smudgeProgressIndicator = nullptr;
    QToolButton* optionsPopUpButton = nullptr;

    // The button actions.
    void loadLfsImage();
    void cancel();
    void saveAs();

private:
    void applyBadge(bool isLfs, bool isTracked, int64_t size);
    void readHighlightSetting();

    std::shared_ptr<const BinaryContent> content_;
    std::shared_ptr<const GitModule> gitModule_;
    QImage image_;
    std::optional<QImage> diffImage_;
    std::optional<int> minimumImageWidth_;
    ObserverToken highlightObserver_;
};
