#pragma once

// The local-changes choice of the sheets that move the working tree: three radio buttons (do not change,
// stash and reapply, discard) with a caution sign shown while discard is chosen. While the Alt key alone is
// held the stash button reads "Leave as stash": submitting then stashes first and never reapplies.
// localChangesChoice() maps the chosen button and the keys to what the job does and to the remembered
// default ("checkoutStashAndReapply", true only for stash and reapply without Alt). Main thread.

#include <optional>

#include <QPointer>
#include <QRadioButton>
#include <QWidget>

#include "Controls/ImageView.h"
#include "Git/Commands/Operations/LocalChangesOperation.h"

enum class LocalChangesOption : uint8_t { doNotChange, stashAndReapply, discard };

struct LocalChangesChoice {
    bool leaveAsStash = false;
    CheckoutStashMode mode = CheckoutStashMode::noStash;
    bool force = false;
    // The value to store as "checkoutStashAndReapply".
    bool rememberStashAndReapply = false;

    friend bool operator==(const LocalChangesChoice&, const LocalChangesChoice&) = default;
};

// None when no option is chosen.
std::optional<LocalChangesChoice> localChangesChoice(std::optional<LocalChangesOption> option,
                                                     bool altKeyAlone);

// Whether the modifiers are exactly Alt (Shift, Control, Meta or a keypad flag with it count as without).
bool isAltKeyAlone(Qt::KeyboardModifiers modifiers);

class LocalChangesOptionsView : public QWidget {
    Q_OBJECT
public:
    explicit LocalChangesOptionsView(QWidget* parent = nullptr);

    QPointer<QRadioButton> doNotChangeRadioButton;
    QPointer<QRadioButton> stashAndReapplyRadioButton;
    QPointer<QRadioButton> discardRadioButton;
    QPointer<ImageView> discardWarningIcon;

    // Turns on stash and reapply, or do not change; discard is never preselected.
    void preselect(bool stashAndReapply);
    std::optional<LocalChangesOption> selectedOption() const;
    // The stash button's title for the keys held now.
    void modifiersChanged(Qt::KeyboardModifiers modifiers);
    // Shows the caution sign exactly while discard is on.
    void localChangesOptionChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
