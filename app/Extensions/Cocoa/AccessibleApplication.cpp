#include "Extensions/Cocoa/AccessibleApplication.h"

#include <QAccessible>
#include <QAccessibleObject>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMenu>
#include <QWindow>

namespace {

// A menu that is open and that no item of a menu bar or of a menu above it leads to.
bool isOpenMenuOfItsOwn(const QWindow& window, QAccessibleInterface& root) {
    if (!window.isVisible() || !qobject_cast<QMenu*>(root.object()))
        return false;
    const QAccessibleInterface* opener = root.parent();
    return !opener || opener->role() != QAccessible::MenuItem;
}

class Application final : public QAccessibleApplication {
public:
    int childCount() const override { return int(children().size()); }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return child ? int(children().indexOf(child->object())) : -1;
    }
    QAccessibleInterface* child(int index) const override {
        const QObjectList list = children();
        return index >= 0 && index < list.size() ? QAccessible::queryAccessibleInterface(list.at(index))
                                                 : nullptr;
    }

private:
    static QObjectList children() {
        QObjectList list;
        for (QWindow* window : QGuiApplication::topLevelWindows()) {
            if (window->type() == Qt::Desktop)
                continue;
            QAccessibleInterface* root = window->accessibleRoot();
            if (!root || !root->object())
                continue;
            if (window->type() == Qt::Popup && !isOpenMenuOfItsOwn(*window, *root))
                continue;
            list.append(root->object());
        }
        return list;
    }
};

QAccessibleInterface* applicationInterface(const QString&, QObject* object) {
    return object && object == QCoreApplication::instance() ? new Application : nullptr;
}

} // namespace

namespace AccessibleApplication {

void install() {
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QAccessible::installFactory(applicationInterface);
    // The platform's bridge may have asked for the application before: its cached object goes, so that
    // the next question builds this one.
    if (QAccessibleInterface* cached = QAccessible::queryAccessibleInterface(qApp);
        cached && !dynamic_cast<Application*>(cached))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(cached));
}

} // namespace AccessibleApplication
