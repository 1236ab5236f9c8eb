#include "Controls/ThemedSplitView.h"

#include <QPainter>
#include <QVariantList>

#include "Platform/UserDefaults.h"
#include "Services/Theme.h"

ThemedSplitView::ThemedSplitView(Qt::Orientation orientation, QWidget* parent, UserDefaults* defaults)
    : QSplitter(orientation, parent)
    , defaults_(defaults ? defaults : &UserDefaults::standard()) {
    setHandleWidth(1);
    setChildrenCollapsible(false);
    connect(this, &QSplitter::splitterMoved, this, [this] { saveSizes(); });
}

QColor ThemedSplitView::dividerColor() const {
    return Theme::shared().separatorColor.resolve(this);
}

QString ThemedSplitView::autosaveKey(const QString& name) {
    return QStringLiteral("NSSplitView Subview Frames ") + name;
}

void ThemedSplitView::setAutosaveName(const QString& name) {
    autosaveName_ = name;
    if (name.isEmpty())
        return;
    const std::optional<QVariantList> stored = defaults_->arrayForKey(autosaveKey(name));
    if (!stored || stored->size() != count())
        return;
    QList<int> sizes;
    for (const QVariant& value : *stored) {
        bool ok = false;
        const qlonglong size = value.toLongLong(&ok);
        if (!ok || size < 0 || size > 1'000'000)
            return;
        sizes.append(static_cast<int>(size));
    }
    setSizes(sizes);
}

void ThemedSplitView::saveSizes() {
    if (autosaveName_.isEmpty())
        return;
    QVariantList stored;
    for (int size : sizes())
        stored.append(static_cast<qint64>(size));
    defaults_->set(autosaveKey(autosaveName_), stored);
}

QSplitterHandle* ThemedSplitView::createHandle() {
    return new ThemedSplitViewHandle(orientation(), this);
}

ThemedSplitViewHandle::ThemedSplitViewHandle(Qt::Orientation orientation, ThemedSplitView* parent)
    : QSplitterHandle(orientation, parent) {}

void ThemedSplitViewHandle::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(contentsRect(), static_cast<ThemedSplitView*>(splitter())->dividerColor());
}
