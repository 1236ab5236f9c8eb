#include "UI/Sidebar/SidebarDelegate.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QTimer>
#include <QToolTip>
#include <QTreeView>

#include "UI/Sidebar/SidebarOutlineModel.h"

namespace {

constexpr int kIconSize = 16;
constexpr int kSpacing = 4;
constexpr int kTrailingInset = 4;

QFont rowFont(const QFont& base, bool emphasized) {
    QFont font = base;
    font.setStyleHint(QFont::System);
    if (emphasized)
        font.setWeight(QFont::Black);
    return font;
}

} // namespace

SidebarDelegate::SidebarDelegate(QObject* parent)
    : QStyledItemDelegate(parent) {}

void SidebarDelegate::attach(QAbstractItemView* view) {
    view_ = view;
    view->setMouseTracking(true);
    view->viewport()->setMouseTracking(true);
    viewport_ = view->viewport();
    viewport_->installEventFilter(this);
    view->setItemDelegate(this);
    // Rows move or are made anew under a pointer that stays put (a rebuild after a button's click, a
    // folder opened, a scroll): the row under it is looked up again once the view has laid them out.
    if (QAbstractItemModel* model = view->model()) {
        connect(model, &QAbstractItemModel::modelReset, this, &SidebarDelegate::scheduleHoverCheck);
        connect(model, &QAbstractItemModel::rowsInserted, this, &SidebarDelegate::scheduleHoverCheck);
        connect(model, &QAbstractItemModel::rowsRemoved, this, &SidebarDelegate::scheduleHoverCheck);
        connect(model, &QAbstractItemModel::layoutChanged, this, &SidebarDelegate::scheduleHoverCheck);
    }
    if (auto* tree = qobject_cast<QTreeView*>(view)) {
        connect(tree, &QTreeView::expanded, this, &SidebarDelegate::scheduleHoverCheck);
        connect(tree, &QTreeView::collapsed, this, &SidebarDelegate::scheduleHoverCheck);
    }
    connect(view->verticalScrollBar(), &QScrollBar::valueChanged, this, &SidebarDelegate::scheduleHoverCheck);
}

void SidebarDelegate::scheduleHoverCheck() {
    if (hoverCheckScheduled_)
        return;
    hoverCheckScheduled_ = true;
    QTimer::singleShot(0, this, [this] {
        hoverCheckScheduled_ = false;
        checkHover();
    });
}

void SidebarDelegate::checkHover() {
    // The pointer's place is the last one the viewport saw: the platform does not always tell it outside
    // the event stream, and a pointer that has not moved since is still there.
    if (!view_ || !viewport_ || !pointer_ || !viewport_->isVisible()) {
        setHoveredIndex({});
        return;
    }
    setHoveredIndex(viewport_->rect().contains(*pointer_) ? view_->indexAt(*pointer_) : QModelIndex());
}

SidebarButtonRects SidebarDelegate::buttonRects(const QRect& rowRect, const SidebarCellState& state,
                                                bool hovered) {
    SidebarButtonRects rects;
    int right = rowRect.right() + 1 - kTrailingInset;
    rects.leading = right;
    if (state.kind != SidebarCellKind::filterable)
        return rects;
    const int top = rowRect.top() + (rowRect.height() - kButtonWidth) / 2;
    auto take = [&](bool shown, bool reserved) -> std::optional<QRect> {
        if (!shown && !reserved)
            return std::nullopt;
        right -= kButtonWidth;
        rects.leading = right;
        return shown ? std::optional<QRect>(QRect(right, top, kButtonWidth, kButtonWidth)) : std::nullopt;
    };
    // From the trailing edge: hide, filter, pin. A switched-on filter keeps the hide button's slot.
    const bool filterShown = state.allowsFilter && (hovered || state.filterOn);
    const bool hideShown = state.allowsFilter && (hovered || state.hideOn);
    rects.hide = take(hideShown, filterShown && state.filterOn);
    rects.filter = take(filterShown, false);
    rects.pin = take(state.allowsPin && hovered, false);
    return rects;
}

std::optional<SidebarButton> SidebarDelegate::buttonAt(const QRect& rowRect, const SidebarCellState& state,
                                                       bool hovered, const QPoint& point) {
    const SidebarButtonRects rects = buttonRects(rowRect, state, hovered);
    if (rects.pin && rects.pin->contains(point))
        return SidebarButton::pin;
    if (rects.filter && rects.filter->contains(point))
        return SidebarButton::filter;
    if (rects.hide && rects.hide->contains(point))
        return SidebarButton::hide;
    return std::nullopt;
}

SidebarCellState SidebarDelegate::stateOf(const QModelIndex& index) const {
    auto* item = static_cast<SidebarItem*>(index.data(SidebarOutlineModel::ItemRole).value<void*>());
    if (!item)
        return {};
    return cellState ? cellState(*item) : sidebarCellState(*item, nullptr);
}

QRect SidebarDelegate::rowRect(const QModelIndex& index) const {
    if (!view_)
        return {};
    QRect rect = view_->visualRect(index);
    rect.setLeft(0);
    rect.setRight(view_->viewport()->width() - 1);
    return rect;
}

void SidebarDelegate::setHoveredIndex(const QModelIndex& index) {
    if (hoveredIndex_ == index)
        return;
    if (view_ && hoveredIndex_.isValid())
        view_->viewport()->update(rowRect(hoveredIndex_));
    hoveredIndex_ = index;
    if (view_ && index.isValid())
        view_->viewport()->update(rowRect(index));
}

bool SidebarDelegate::eventFilter(QObject* watched, QEvent* event) {
    // Only pointer events are looked at: the viewport also reports events while the view goes away, when
    // the view may no longer be touched.
    const QEvent::Type type = event->type();
    const bool pointerEvent = type == QEvent::MouseMove || type == QEvent::Leave ||
                              type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick ||
                              type == QEvent::MouseButtonRelease;
    if (!pointerEvent || !viewport_ || watched != viewport_ || !view_)
        return QStyledItemDelegate::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        pointer_ = mouse->position().toPoint();
        setHoveredIndex(view_->indexAt(*pointer_));
        break;
    }
    case QEvent::Leave:
        pointer_.reset();
        setHoveredIndex({});
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        pointer_ = mouse->position().toPoint();
        if (mouse->button() != Qt::LeftButton)
            break;
        const QPoint point = mouse->position().toPoint();
        const QModelIndex index = view_->indexAt(point);
        setHoveredIndex(index);
        if (!index.isValid())
            break;
        if (auto button = buttonAt(rowRect(index), stateOf(index), true, point)) {
            // The press belongs to the button: the row is neither selected nor opened.
            pressedIndex_ = index;
            pressedButton_ = button;
            return true;
        }
        break;
    }
    case QEvent::MouseButtonRelease: {
        pointer_ = static_cast<QMouseEvent*>(event)->position().toPoint();
        if (!pressedButton_)
            break;
        auto* mouse = static_cast<QMouseEvent*>(event);
        const SidebarButton pressed = *pressedButton_;
        const QPersistentModelIndex pressedIndex = pressedIndex_;
        pressedButton_.reset();
        pressedIndex_ = QPersistentModelIndex();
        const QPoint point = mouse->position().toPoint();
        if (pressedIndex.isValid() && view_->indexAt(point) == pressedIndex) {
            const SidebarCellState state = stateOf(pressedIndex);
            if (buttonAt(rowRect(pressedIndex), state, true, point) == pressed && onButtonClicked) {
                const bool wasOn = pressed == SidebarButton::pin      ? state.pinOn
                                   : pressed == SidebarButton::filter ? state.filterOn
                                                                      : state.hideOn;
                onButtonClicked(pressed, state, !wasOn, mouse->modifiers().testFlag(Qt::ControlModifier));
            }
        }
        return true;
    }
    default:
        break;
    }
    return QStyledItemDelegate::eventFilter(watched, event);
}

QSize SidebarDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    size.setHeight(kRowHeight);
    return size;
}

bool SidebarDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view,
                                const QStyleOptionViewItem& option, const QModelIndex& index) {
    if (event->type() != QEvent::ToolTip || !index.isValid())
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    const SidebarCellState state = stateOf(index);
    QString text = state.toolTip.value_or(QString());
    if (auto button = buttonAt(rowRect(index), state, true, event->pos()))
        text = *button == SidebarButton::pin      ? state.pinToolTip
               : *button == SidebarButton::filter ? state.filterToolTip
                                                  : state.hideToolTip;
    if (text.isEmpty()) {
        QToolTip::hideText();
        return true;
    }
    QToolTip::showText(event->globalPos(), text, view->viewport(), rowRect(index));
    return true;
}

void SidebarDelegate::paintButton(QPainter* painter, SidebarButton button, const QRect& rect, bool on,
                                  bool selected, const QPalette& palette) const {
    // The accent of a button that is on is the fill of a selected row: there the buttons take the row's
    // text colour instead, dimmed while off.
    QColor color = on ? palette.color(QPalette::Highlight) : palette.color(QPalette::PlaceholderText);
    if (selected) {
        color = palette.color(QPalette::HighlightedText);
        if (!on)
            color.setAlphaF(0.55);
    }
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(color, 1.3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter->setBrush(Qt::NoBrush);
    const QRectF box = QRectF(rect).adjusted(3, 3, -3, -3);
    switch (button) {
    case SidebarButton::pin: {
        // A push pin: cap, body, collar and needle.
        const qreal middle = box.center().x();
        const qreal unit = box.width() / 10;
        if (on)
            painter->setBrush(color);
        painter->drawLine(QPointF(middle - 3 * unit, box.top()), QPointF(middle + 3 * unit, box.top()));
        painter->drawRect(QRectF(middle - 2 * unit, box.top(), 4 * unit, 4 * unit));
        painter->drawLine(QPointF(middle - 4 * unit, box.top() + 6 * unit),
                          QPointF(middle + 4 * unit, box.top() + 6 * unit));
        painter->drawLine(QPointF(middle - 2 * unit, box.top() + 4 * unit),
                          QPointF(middle - 4 * unit, box.top() + 6 * unit));
        painter->drawLine(QPointF(middle + 2 * unit, box.top() + 4 * unit),
                          QPointF(middle + 4 * unit, box.top() + 6 * unit));
        painter->drawLine(QPointF(middle, box.top() + 6 * unit), QPointF(middle, box.bottom() + unit));
        break;
    }
    case SidebarButton::filter: {
        // A funnel.
        QPainterPath funnel;
        funnel.moveTo(box.topLeft());
        funnel.lineTo(box.topRight());
        funnel.lineTo(box.center().x() + box.width() * 0.12, box.center().y());
        funnel.lineTo(box.center().x() + box.width() * 0.12, box.bottom());
        funnel.lineTo(box.center().x() - box.width() * 0.12, box.bottom() - box.height() * 0.15);
        funnel.lineTo(box.center().x() - box.width() * 0.12, box.center().y());
        funnel.closeSubpath();
        if (on)
            painter->setBrush(color);
        painter->drawPath(funnel);
        break;
    }
    case SidebarButton::hide: {
        // An eye, struck through.
        QPainterPath eye;
        eye.moveTo(box.left(), box.center().y());
        eye.quadTo(box.center().x(), box.top() - 1, box.right(), box.center().y());
        eye.quadTo(box.center().x(), box.bottom() + 1, box.left(), box.center().y());
        painter->drawPath(eye);
        painter->drawEllipse(box.center(), 1.6, 1.6);
        painter->drawLine(box.bottomLeft(), box.topRight());
        break;
    }
    }
    painter->restore();
}

void SidebarDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const {
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const SidebarCellState state = stateOf(index);
    const bool hovered = index == hoveredIndex_;
    QStyle* style = opt.widget ? opt.widget->style() : QApplication::style();

    painter->save();
    if (state.kind != SidebarCellKind::header)
        style->drawPrimitive(QStyle::PE_PanelItemViewItem, &opt, painter, opt.widget);
    const bool selected = opt.state.testFlag(QStyle::State_Selected);
    const QPalette& palette = opt.palette;
    const QColor textColor =
        selected ? palette.color(QPalette::HighlightedText) : palette.color(QPalette::Text);

    QRect content = opt.rect;
    const SidebarButtonRects buttons =
        buttonRects(QRect(0, opt.rect.top(), view_ ? view_->viewport()->width() : opt.rect.right() + 1,
                          opt.rect.height()),
                    state, hovered);
    content.setRight(std::min(content.right(), buttons.leading - 1));

    if (state.kind == SidebarCellKind::header) {
        QFont font = opt.font;
        font.setWeight(QFont::DemiBold);
        font.setPointSizeF(font.pointSizeF() * 0.9);
        painter->setFont(font);
        painter->setPen(palette.color(QPalette::PlaceholderText));
        painter->drawText(content.adjusted(2, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
                          QFontMetrics(font).elidedText(opt.text, Qt::ElideRight, content.width() - 2));
        painter->restore();
        return;
    }

    int x = content.left() + 2;
    if (!opt.icon.isNull()) {
        const QRect iconRect(x, content.top() + (content.height() - kIconSize) / 2, kIconSize, kIconSize);
        opt.icon.paint(painter, iconRect, Qt::AlignCenter, selected ? QIcon::Selected : QIcon::Normal);
        x += kIconSize + kSpacing;
    }

    const QFont font = rowFont(opt.font, state.emphasized);
    const QFontMetrics metrics(font);
    int textRight = content.right();
    if (!state.badge.isEmpty()) {
        QFont badgeFont = opt.font;
        badgeFont.setPointSizeF(badgeFont.pointSizeF() * 0.85);
        const QFontMetrics badgeMetrics(badgeFont);
        const int badgeWidth = badgeMetrics.horizontalAdvance(state.badge) + 8;
        const QRect badgeRect(textRight - badgeWidth, content.top() + (content.height() - 14) / 2, badgeWidth,
                              14);
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        // The counts keep the colours of an enabled list while the list is disabled (a sheet is up):
        // the disabled text on the disabled badge would leave an empty grey shape.
        const QPalette::ColorGroup group = palette.currentColorGroup() == QPalette::Disabled
                                               ? QPalette::Inactive
                                               : palette.currentColorGroup();
        QColor badgeBackground = palette.color(group, QPalette::PlaceholderText);
        badgeBackground.setAlphaF(0.25);
        painter->setBrush(badgeBackground);
        painter->drawRoundedRect(badgeRect, 7, 7);
        painter->setFont(badgeFont);
        painter->setPen(palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
        painter->drawText(badgeRect, Qt::AlignCenter, state.badge);
        textRight = badgeRect.left() - kSpacing;
    }

    painter->setFont(font);
    painter->setPen(textColor);
    const QRect textRect(x, content.top(), std::max(0, textRight - x), content.height());
    painter->drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft,
                      metrics.elidedText(opt.text, Qt::ElideRight, textRect.width()));

    if (buttons.pin)
        paintButton(painter, SidebarButton::pin, *buttons.pin, state.pinOn, selected, palette);
    if (buttons.filter)
        paintButton(painter, SidebarButton::filter, *buttons.filter, state.filterOn, selected, palette);
    if (buttons.hide)
        paintButton(painter, SidebarButton::hide, *buttons.hide, state.hideOn, selected, palette);
    painter->restore();
}
