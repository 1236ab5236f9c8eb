/*
 * Shows one version of a binary file: the decoded image, an LFS placeholder with a Load button, or
 * a file type icon. show() resets the pane for new content and chooses among the three by the
 * content's dynamic type; setSmudgeProgress then switches between the Load button and the progress
 * bar with Cancel while an LFS object is fetched. The pane does no fetching or saving itself: its
 * buttons and menu call functions that the owner sets, and do nothing beyond the pane when these
 * are unset. image_ is the state that sizeHint and the aspect ratio depend on.
 */
#include "UI/FileContent/BinaryContentView.h"

#include <algorithm>

#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "Controls/FileTypeIconService.h"
#include "Platform/Log.h"
#include "Platform/Settings.h"
#include "Platform/UserDefaults.h"
#include "UI/FileContent/ImageDiff.h"
#include "UI/FileContent/ImageViews.h"
#include "Utils/ByteCountFormatter.h"

namespace {

QString sizeText(int64_t size) {
    // Up to 1023 the size is given in plain bytes; from 1024 on the formatter may choose a larger
    // unit.
    const uint32_t units = size <= 1023 ? ByteCountFormatter::useBytes : ByteCountFormatter::useAll;
    return ByteCountFormatter(units, ByteCountFormatter::CountStyle::binary).stringFromByteCount(size);
}

// Used for the tooltip, where the size is given in bytes whatever its magnitude, beside the
// rounded text of the label.
QString exactSizeText(int64_t size) {
    return ByteCountFormatter(ByteCountFormatter::useBytes, ByteCountFormatter::CountStyle::file)
        .stringFromByteCount(size);
}

QString extensionText(const QString& path) {
    if (path.isEmpty())
        return {};
    // suffix() is what follows the last dot, so "a/b.tar.gz" gives ".gz". show() takes the dot off
    // again to look up the icon.
    return QLatin1Char('.') + QFileInfo(path).suffix();
}

} // namespace

BinaryContentView::BinaryContentView(QWidget* parent)
    : QWidget(parent)
    , statusLabel(new QLabel(this))
    , fileDescriptionLabel(new QLabel(this))
    , lfsLabel(new QLabel(this))
    , container(new QFrame(this))
    , imageView(new PreviewImageView(container))
    , loadLfsImageButton(new QPushButton(QStringLiteral("Load LFS Image"), container))
    , cancelButton(new QPushButton(QStringLiteral("Cancel"), container))
    , fileIconImageView(new QLabel(container))
    , fileExtensionLabel(new QLabel(container))
    , smudgeProgressIndicator(new QProgressBar(container))
    , optionsPopUpButton(new QToolButton(this)) {
    auto* top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 0, 0);
    top->addWidget(lfsLabel);
    top->addWidget(statusLabel);
    top->addStretch();
    top->addWidget(fileDescriptionLabel);
    top->addWidget(optionsPopUpButton);

    lfsLabel->setContentsMargins(4, 1, 4, 1);
    // A label does not fill its background by default; without this the badge colour that
    // applyBadge puts into the palette would not show.
    lfsLabel->setAutoFillBackground(true);
    lfsLabel->hide();
    QFont bold = statusLabel->font();
    bold.setBold(true);
    statusLabel->setFont(bold);

    optionsPopUpButton->setText(QStringLiteral("\u22ef"));
    optionsPopUpButton->setToolTip(QStringLiteral("Options"));
    optionsPopUpButton->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(optionsPopUpButton);
    QAction* saveAction = menu->addAction(QStringLiteral("Save As\u2026"));
    connect(saveAction, &QAction::triggered, this, [this] { saveAs(); });
    optionsPopUpButton->setMenu(menu);

    container->setFrameShape(QFrame::StyledPanel);
    auto* inner = new QVBoxLayout(container);
    inner->setContentsMargins(0, 0, 0, 0);
    inner->addWidget(imageView);
    // This stretch and the one at the end keep the icon, the buttons and the bar vertically
    // centred when the image view is hidden.
    inner->addStretch();
    inner->addWidget(fileIconImageView, 0, Qt::AlignHCenter);
    inner->addWidget(fileExtensionLabel, 0, Qt::AlignHCenter);
    inner->addWidget(loadLfsImageButton, 0, Qt::AlignHCenter);
    inner->addWidget(smudgeProgressIndicator);
    inner->addWidget(cancelButton, 0, Qt::AlignHCenter);
    inner->addStretch();
    // Matches the percentages that setSmudgeProgress clamps to.
    smudgeProgressIndicator->setRange(0, 100);
    smudgeProgressIndicator->setTextVisible(false);
    fileIconImageView->setAlignment(Qt::AlignCenter);
    fileExtensionLabel->setAlignment(Qt::AlignCenter);
    connect(loadLfsImageButton, &QPushButton::clicked, this, [this] { loadLfsImage(); });
    connect(cancelButton, &QPushButton::clicked, this, [this] { cancel(); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(top);
    layout->addWidget(container, 1);

    highlightObserver_ = UserDefaults::standard().observe(
        Settings::imageDiffHighlightPixels, [this](const Notification&) { readHighlightSetting(); });
    readHighlightSetting();
    // Without content this takes the last branch of show(), which leaves the options, Load, Cancel
    // and progress widgets hidden.
    show(nullptr, nullptr, std::nullopt, std::nullopt, std::nullopt);
}

BinaryContentView::~BinaryContentView() = default;

// Runs at construction and on each change of the setting, and repaints so that an image already
// shown follows it.
void BinaryContentView::readHighlightSetting() {
    highlightImageDiff = UserDefaults::standard().value(Settings::imageDiffHighlightPixels);
    imageView->highlightDiff = highlightImageDiff;
    imageView->update();
}

// The image view keeps its own copy for painting, so both are set together and a repaint is asked
// for.
void BinaryContentView::setDiffImage(std::optional<QImage> diffImage) {
    diffImage_ = std::move(diffImage);
    imageView->diffImage = diffImage_;
    imageView->update();
}

double BinaryContentView::aspectRatio() const {
    return imageView->aspectRatio;
}

// Reads the text of fileDescriptionLabel, so the size has to be in that label before this is
// called. Parts the badge leaves empty keep the label's earlier value, while visibility is set
// each time.
void BinaryContentView::applyBadge(bool isLfs, bool isTracked, int64_t size) {
    const ImageDiff::LfsBadge badge =
        ImageDiff::lfsBadge(isLfs, isTracked, size, fileDescriptionLabel->text());
    if (!badge.text.isEmpty())
        lfsLabel->setText(badge.text);
    if (badge.tooltip)
        lfsLabel->setToolTip(*badge.tooltip);
    if (badge.background.isValid()) {
        QPalette palette = lfsLabel->palette();
        palette.setColor(QPalette::Window, badge.background);
        palette.setColor(QPalette::WindowText, Qt::white);
        lfsLabel->setPalette(palette);
    }
    lfsLabel->setVisible(badge.visible);
}

void BinaryContentView::show(std::shared_ptr<const BinaryContent> content,
                             std::shared_ptr<const GitModule> gitModule, const std::optional<QString>& title,
                             const std::optional<QColor>& titleColor, std::optional<QImage> diffImage) {
    content_ = std::move(content);
    gitModule_ = std::move(gitModule);
    setDiffImage(std::move(diffImage));

    QPalette palette = statusLabel->palette();
    // Falling back to the widget's own colour undoes the title colour of the content shown before.
    palette.setColor(QPalette::WindowText, titleColor.value_or(this->palette().color(QPalette::WindowText)));
    statusLabel->setPalette(palette);
    statusLabel->setText(title.value_or(QString()));

    const int64_t size = content_ ? content_->size() : 0;
    // Set before the branches below, as applyBadge reads this text and showImage then replaces it
    // with the dimensions.
    fileDescriptionLabel->setText(content_ ? sizeText(size) : QString());
    fileDescriptionLabel->setToolTip(content_ ? exactSizeText(size) : QString());

    // A new content starts without smudge controls, so a smudge for it has to be started after
    // show(), or its bar would be hidden again.
    smudgeProgressIndicator->hide();
    cancelButton->hide();

    const QString extension = content_ ? extensionText(content_->path()) : QString();
    // Clears the previous image in both places, so that neither the painting nor sizeHint goes on
    // using it.
    const auto showTypeIcon = [&](bool iconShown) {
        image_ = QImage();
        imageView->image = QImage();
        imageView->hide();
        fileIconImageView->setVisible(iconShown);
        if (iconShown)
            fileIconImageView->setPixmap(
                FileTypeIconService::shared().icon(extension.mid(1)).pixmap(QSize(64, 64)));
        fileExtensionLabel->setText(extension);
        fileExtensionLabel->show();
    };
    // A null content makes both casts yield null and ends in the last branch, which is why that
    // branch tests content_ again.
    if (const auto* image = dynamic_cast<const ImageContent*>(content_.get())) {
        applyBadge(false, image->isTracked(), size);
        optionsPopUpButton->show();
        showImage(image->data());
    } else if (const auto* lfs = dynamic_cast<const LfsContent*>(content_.get())) {
        applyBadge(true, lfs->isTracked(), size);
        optionsPopUpButton->show();
        // An LFS image gets the Load button in place of the icon; other LFS files get the icon and
        // no button.
        showTypeIcon(!lfs->isImage());
        loadLfsImageButton->setVisible(lfs->isImage());
        loadLfsImageButton->setEnabled(true);
    } else {
        applyBadge(false, content_ && content_->isTracked(), size);
        optionsPopUpButton->hide();
        showTypeIcon(true);
        loadLfsImageButton->hide();
    }
    // Also the path for an image that could not be decoded, since showImage then leaves image_
    // null.
    if (image_.isNull())
        updateAspectRatio(defaultWidth, defaultHeight);
    else
        updateAspectRatio(image_.width(), image_.height());
    // sizeHint follows image_, and layouts ask for it again only when told.
    updateGeometry();
}

void BinaryContentView::setSmudgeProgress(std::optional<double> percent) {
    if (percent) {
        loadLfsImageButton->hide();
        loadLfsImageButton->setEnabled(false);
        smudgeProgressIndicator->show();
        cancelButton->show();
        // The fraction is cut off, and values outside the range stop at its ends: 57.9 shows as
        // 57, 130 as 100.
        smudgeProgressIndicator->setValue(int(std::clamp(*percent, 0.0, 100.0)));
        return;
    }
    // isHidden() looks at the view's own hidden flag, not at whether its window is on screen, so
    // an image already shown keeps the Load button away even in an invisible pane.
    if (imageView->isHidden()) {
        loadLfsImageButton->setEnabled(true);
        loadLfsImageButton->show();
    }
    smudgeProgressIndicator->hide();
    cancelButton->hide();
}

void BinaryContentView::showImage(const QByteArray& data) {
    image_ = ImageDiff::decodeImage(data);
    imageView->image = image_;
    // Undecodable data clears the description, so not even the size remains; the image view is
    // still shown, with a null image.
    if (image_.isNull())
        fileDescriptionLabel->clear();
    else
        fileDescriptionLabel->setText(QStringLiteral("W: %1px | H: %2px (%3)")
                                          .arg(image_.width())
                                          .arg(image_.height())
                                          .arg(sizeText(data.size())));
    imageView->show();
    imageView->update();
    loadLfsImageButton->hide();
    fileIconImageView->hide();
    fileExtensionLabel->hide();
    cancelButton->hide();
}

void BinaryContentView::updateAspectRatio(double width, double height) {
    const double ratio = height == 0 ? 1.0 : width / height;
    imageView->aspectRatio = ratio;
    // The limit itself counts as too tall: 200 by 1000 is exactly 0.2 and loses the minimum width.
    // At ratio 0.1 a width of 100 would go with a height of 1000.
    if (ratio <= 0.2) {
        TARN_LOG_WARNING("Image is too tall. Aspect ratio is {}. Remove min width contstraint.", ratio);
        minimumImageWidth_.reset();
        imageView->setMinimumWidth(0);
    } else {
        minimumImageWidth_ = int(std::min(width, 100.0));
        imageView->setMinimumWidth(*minimumImageWidth_);
    }
    imageView->updateGeometry();
}

// Grows with the image at full size: 300 by 200 asks for 320 by 270. Without an image a fixed size
// is used.
QSize BinaryContentView::sizeHint() const {
    if (image_.isNull())
        return {120, 200};
    return {image_.width() + 20, image_.height() + 70};
}

void BinaryContentView::loadLfsImage() {
    if (loadLfsImageButtonClick)
        loadLfsImageButtonClick();
}

// Resets the controls itself, because a cancelled smudge calls neither its progress nor its
// completion function. The owner's function comes last and finds the pane already reset.
void BinaryContentView::cancel() {
    cancelButton->hide();
    smudgeProgressIndicator->hide();
    loadLfsImageButton->setEnabled(true);
    loadLfsImageButton->show();
    if (cancelButtonClick)
        cancelButtonClick();
}

void BinaryContentView::saveAs() {
    if (saveAsMenuItemClick)
        saveAsMenuItemClick();
}
