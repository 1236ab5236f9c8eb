#pragma once

// The two ways beside side by side to compare an old and a new image: swipe, where a draggable divider
// shows the old image left of it and the new one right of it on one canvas, and onion skin, where the
// new image lies over the old one at the opacity of a slider. Both draw through one OverlayImageView,
// show optional old and new titles and an LFS badge per side, and follow the "imageDiffHighlightPixels"
// setting live, also while hidden. The binary diff view fills them when the user enters their mode.
// Main thread.

#include <functional>

#include <QWidget>

#include "Platform/NotificationCenter.h"
#include "UI/FileContent/ImageDiff.h"

class ByteCountFormatter;
class OverlayImageView;
class QBoxLayout;
class QFrame;
class QLabel;
class QSlider;
class QSplitter;

// What the two modes share.
class ImageComparisonView : public QWidget {
public:
    std::function<void()> heightChanged;
    bool highlightImageDiff = false;

    QFrame* container = nullptr;
    OverlayImageView* overlayImageView = nullptr;
    QLabel* oldLabel = nullptr;
    QLabel* newLabel = nullptr;
    QLabel* oldLfsLabel = nullptr;
    QLabel* newLfsLabel = nullptr;

    // Both versions' bytes, the changed-pixel image, the badges from the two sides, titles when showTitle.
    void fill(const ImageData& oldData, const ImageData& newData, std::optional<QImage> diffImage,
              bool showTitle);
    // Reads the setting again (also on its notification).
    void reloadHighlightSetting();

protected:
    // lfsSizes writes the file sizes of the LFS badges' tooltips; it lives as long as the process.
    ImageComparisonView(QWidget* parent, const ByteCountFormatter& lfsSizes);
    // Where a subclass puts its canvas and control.
    QWidget* canvas = nullptr;
    QBoxLayout* controlsLayout = nullptr;
    void resizeEvent(QResizeEvent* event) override;

private:
    void updateCanvasSize();

    const ByteCountFormatter& lfsSizes_;
    ObserverToken highlightObserver_;
};

class SwipeImageDiffView : public ImageComparisonView {
public:
    explicit SwipeImageDiffView(QWidget* parent = nullptr);

    QSplitter* splitView = nullptr;
    // Puts the divider at x in the canvas and clips the overlay there, as a drag does.
    void moveDivider(int x);

private:
    void dividerMoved();
};

class OnionSkinImageDiffView : public ImageComparisonView {
public:
    explicit OnionSkinImageDiffView(QWidget* parent = nullptr);

    // Percent of opacity of the new image.
    QSlider* slider = nullptr;

private:
    void sliderValueChanged(int value);
};

// Applies an LFS badge to a label (text, tooltip, colours, visibility), the file's size written by sizes.
void configureLfsLabel(QLabel& label, const ImageData& data, const ByteCountFormatter& sizes);
