/*
 * Builds a centred column of picture, title, subtitle and button, and lets optional texts decide
 * which of the controls below the picture are visible. Each setter stores its value for the
 * getter, writes the text when there is one and then sets the visibility. Clicks and resizes are
 * passed on to callbacks, which are read at the moment of the event and may be empty.
 */
#include "UI/FileContent/FallbackView.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "Platform/NamedImage.h"
#include "Services/Theme.h"

FallbackView::FallbackView(QWidget* parent)
    : QWidget(parent)
    , imageView(new QLabel(this))
    , titleLabel(new QLabel(QStringLiteral("Large diffs are not rendered by default"), this))
    , subtitleLabel(new QLabel(this))
    , button(new QPushButton(QStringLiteral("Load Diff"), this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    // This stretch and the equal one at the end share the spare height, which keeps the column
    // vertically centred.
    layout->addStretch();
    imageView->setPixmap(NamedImage::image(Theme::shared().resourceFallback).pixmap(QSize(128, 128)));
    imageView->setFixedSize(128, 128);
    layout->addWidget(imageView, 0, Qt::AlignHCenter);
    QFont titleFont = titleLabel->font();
    titleFont.setPointSize(16);
    titleLabel->setFont(titleFont);
    QFont subtitleFont = subtitleLabel->font();
    subtitleFont.setPointSize(12);
    subtitleLabel->setFont(subtitleFont);
    subtitleLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    for (QLabel* label : {titleLabel, subtitleLabel}) {
        label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(true);
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, Theme::shared().secondaryLabelColor.resolve(label));
        label->setPalette(palette);
        // An explicit hide is needed: Qt shows child widgets together with their parent unless
        // they were hidden themselves.
        label->hide();
        // The whole width, centred by the label itself: a wrapping text given only its preferred width
        // by the layout would be cut to its first line.
        layout->addWidget(label);
    }
    button->hide();
    layout->addWidget(button, 0, Qt::AlignHCenter);
    layout->addStretch();
    connect(button, &QPushButton::clicked, this, [this] {
        if (buttonClicked)
            buttonClicked();
    });
}

// Clearing hides the label but leaves its old text in it, so title() and not the label tells
// whether a title is set.
void FallbackView::setTitle(const std::optional<QString>& title) {
    title_ = title;
    if (title)
        titleLabel->setText(*title);
    titleLabel->setVisible(title.has_value());
}

void FallbackView::setSubtitle(const std::optional<QString>& subtitle) {
    subtitle_ = subtitle;
    if (subtitle)
        subtitleLabel->setText(*subtitle);
    subtitleLabel->setVisible(subtitle.has_value());
}

void FallbackView::setButtonTitle(const std::optional<QString>& title) {
    buttonTitle_ = title;
    if (title)
        button->setText(*title);
    button->setVisible(title.has_value());
}

// The base class handles the event first, so the callback already sees the new size.
void FallbackView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (heightChanged)
        heightChanged();
}
