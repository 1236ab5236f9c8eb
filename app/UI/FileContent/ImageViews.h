#pragma once

// The two widgets that draw images over a checkerboard, so that transparent areas stay visible, inside a
// thin light-grey frame. OverlayImageView draws an old and a new version on one canvas, the old one left
// of a swipe position and the new one right of it at an opacity, with the changed-pixel image over the
// new one; it keeps its width to its height as the images' (height for width). PreviewImageView draws
// one image into its whole bounds with the changed-pixel image over it; its owner sets its proportions.
// Main thread.

#include <optional>

#include <QByteArray>
#include <QImage>
#include <QWidget>

// The checkerboard behind both views.
QBrush transparencyPatternBrush();

class OverlayImageView : public QWidget {
public:
    explicit OverlayImageView(QWidget* parent = nullptr);

    bool highlightDiff = false;
    // Opacity of the new image and of the changed pixels; unset is opaque.
    std::optional<double> newOpacity;
    // Swipe position in the view's coordinates: old image left of it, new image right of it.
    std::optional<double> clipX;
    QImage oldImage;
    QImage newImage;
    std::optional<QImage> diffImage;

    // Decodes both versions (a null image for bytes that do not decode) and keeps the proportions.
    void setImages(const QByteArray& oldData, const QByteArray& newData, std::optional<QImage> diff);

    // The larger width and the larger height of the two images; zero by zero unless both are set.
    QSize intrinsicSize() const;
    // Width over height of intrinsicSize, 1 without height.
    double aspectRatio() const;

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

class PreviewImageView : public QWidget {
public:
    explicit PreviewImageView(QWidget* parent = nullptr);

    bool highlightDiff = false;
    std::optional<QImage> diffImage;
    QImage image;
    // Width over height that the owner keeps.
    double aspectRatio = 100.0 / 130.0;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};
