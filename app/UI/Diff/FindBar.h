#pragma once

// The find bar of a code text view: a strip over the text with the search field, the number of matches,
// buttons to the previous and next match and Done. Typing searches at once; Return (Find Next) and
// Shift+Return (Find Previous) move between matches, Escape closes the bar. The bar only reports what the
// user asks for; the text view searches, moves and paints.

#include <functional>

#include <QPointer>
#include <QWidget>

class QKeyEvent;
class QLabel;
class QLineEdit;

class FindBar : public QWidget {
public:
    // What a key asks of the find bar and its text view.
    enum class Command { none, show, next, previous, close };

    explicit FindBar(QWidget* parent = nullptr);

    // The command of key: Find, Find Next and Find Previous by the keys of the shortcut table; in the bar's
    // field also Return, Shift+Return and Escape.
    static Command commandForKey(const QKeyEvent& key, bool inField);

    QLineEdit* field() const { return field_; }
    QString query() const;
    // Focuses the field with its text selected, so that typing replaces the query.
    void focusField();

    // Shows the number of matches (none while searching, "Not found" for no match of a query).
    void setMatchCount(qsizetype count, bool searching);
    QString matchCountText() const;

    // The query changed by typing.
    std::function<void(const QString& query)> queryChanged;
    // A command from a key in the field or a button.
    std::function<void(Command command)> commandRequested;
    // A bar that is no text view's own child: the text view that its commands act on.
    QPointer<QWidget> searchedView;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* field_ = nullptr;
    QLabel* count_ = nullptr;
};
