#include "Controllers/MainWindow/AlternateMenuItems.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>

namespace {

constexpr const char* alternateProperty = "tarnAlternate";
// The filter has no meta-object of its own, so a menu finds it by name, not by type.
constexpr const char* filterName = "AltKeyFilter";

class AltKeyFilter : public QObject {
public:
    explicit AltKeyFilter(QMenu* menu)
        : QObject(menu)
        , menu_(menu) {
        setObjectName(QString::fromLatin1(filterName));
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == menu_ && (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)) {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Alt)
                AlternateMenuItems::showAlternates(menu_, event->type() == QEvent::KeyPress);
        }
        return false;
    }

private:
    QMenu* menu_;
};

} // namespace

namespace AlternateMenuItems {

void markAlternate(QAction* item) {
    item->setProperty(alternateProperty, true);
}

bool isAlternate(const QAction* item) {
    return item->property(alternateProperty).toBool();
}

void showAlternates(QMenu* menu, bool alternates) {
    const QList<QAction*> actions = menu->actions();
    for (qsizetype index = 0; index < actions.size(); ++index) {
        if (!isAlternate(actions[index]))
            continue;
        actions[index]->setVisible(alternates);
        if (index > 0)
            actions[index - 1]->setVisible(!alternates);
    }
}

void install(QMenu* menu) {
    if (!menu->findChild<QObject*>(QString::fromLatin1(filterName), Qt::FindDirectChildrenOnly))
        menu->installEventFilter(new AltKeyFilter(menu));
    showAlternates(menu, QApplication::keyboardModifiers() == Qt::AltModifier);
}

} // namespace AlternateMenuItems
