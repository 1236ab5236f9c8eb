#include "UI/Search/SearchTextField.h"

#include <QMenu>
#include <QPainter>

#include "Controls/ControlImages.h"
#include "Controls/SpinningProgressIndicator.h"
#include "Platform/NamedImage.h"
#include "Services/Theme.h"
#include "Services/ThemeColor.h"

namespace {

constexpr int kDropdownLeading = 4;
constexpr int kIconInset = 6;
constexpr int kIconSize = 12;
constexpr int kTriangleSize = 16;
constexpr int kBusyTop = 5;
constexpr int kBusyTrailing = 22;
constexpr int kBusySize = 12;

} // namespace

SearchDropdownButton::SearchDropdownButton(QWidget* parent)
    : QToolButton(parent)
    , triangleImage(NamedImage::image(Theme::shared().resourceTriangleDown)) {
    setAutoRaise(true);
    setPopupMode(QToolButton::InstantPopup);
    setMenu(new QMenu(this));
    setFocusPolicy(Qt::NoFocus);
    setStyleSheet(QStringLiteral("QToolButton { border: none; padding: 0px; }"));
    // It shows only a picture; its menu holds the recent searches.
    setAccessibleName(QStringLiteral("Recent Searches"));
}

void SearchDropdownButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const int x = kIconInset;
    const int y = (height() - kIconSize) / 2;
    const QColor color =
        searchImageTintColor ? *searchImageTintColor : Theme::shared().secondaryLabelColor.resolve(this);
    ControlImages::image(searchImageName, color).paint(&painter, QRect(x, y, kIconSize, kIconSize));
    if (!triangleImage.isNull())
        triangleImage.paint(&painter, QRect(x + 7, y - 2, kTriangleSize, kTriangleSize));
}

SearchTextField::SearchTextField(QWidget* parent)
    : FilterTextField(parent, DeferredSetup{}) {
    SearchTextField::setupSubviews(kTextFieldLeadingInset);
}

void SearchTextField::setupSubviews(int leadingInset) {
    auto* button = new SearchDropdownButton(this);
    dropdownButton_ = button;

    auto* indicator = new SpinningProgressIndicator(this);
    indicator->hide();
    busyIndicator_ = indicator;

    FilterTextField::setupSubviews(leadingInset);
    textField_->setAccessibleName(QStringLiteral("Search"));
    iconImageView_->hide();
    layoutSearchSubviews();
}

void SearchTextField::layoutSearchSubviews() {
    if (dropdownButton_)
        dropdownButton_->setGeometry(kDropdownLeading, 0, kDropdownWidth, height());
    if (busyIndicator_)
        busyIndicator_->setGeometry(width() - kBusyTrailing - kBusySize, kBusyTop, kBusySize, kBusySize);
}

void SearchTextField::resizeEvent(QResizeEvent* event) {
    FilterTextField::resizeEvent(event);
    layoutSearchSubviews();
}

void SearchTextField::setBusy(bool busy) {
    if (!busyIndicator_)
        return;
    busyIndicator_->setVisible(busy);
    if (busy)
        busyIndicator_->startAnimation();
    else
        busyIndicator_->stopAnimation();
}

bool SearchTextField::isBusy() const {
    return busyIndicator_ && !busyIndicator_->isHidden() && busyIndicator_->isAnimating();
}

void SearchTextField::controlTextDidChange() {
    updateSearchIcon();
    if (FilterTextFieldDelegate* fieldDelegate = delegate())
        fieldDelegate->filterTextDidChange(this);
}

void SearchTextField::clear() {
    FilterTextField::clear();
    updateSearchIcon();
}

void SearchTextField::updateSearchIcon() {
    const bool empty = textField_->text().isEmpty();
    cancelButton_->setVisible(!empty);
    dropdownButton_->searchImageName =
        empty ? QStringLiteral("SidebarSearchIcon") : QStringLiteral("SidebarSearchOnIcon");
    dropdownButton_->searchImageTintColor =
        empty ? std::nullopt
              : std::optional<QColor>(
                    ThemeColor::platform(ThemeColor::PlatformColor::controlAccent).resolve(this));
    dropdownButton_->update();
}

void SearchTextField::moveDownPressed() {
    if (dropdownButton_ && dropdownButton_->menu())
        dropdownButton_->menu()->popup(dropdownButton_->mapToGlobal(QPoint(0, dropdownButton_->height())));
}
