#pragma once

// The search tab's search field: a filter field whose magnifier is a small pop-up button that opens the
// recent searches (also with the down arrow), and a spinning indicator at its right end while a search
// runs. The magnifier takes the accent colour while the field holds text.

#include <optional>

#include <QColor>
#include <QIcon>
#include <QPointer>
#include <QToolButton>

#include "Controls/FilterTextField.h"

#include "Controls/SpinningProgressIndicator.h"

// The magnifier with a drop-down triangle; its menu is filled by the owner when it opens.
class SearchDropdownButton : public QToolButton {
public:
    explicit SearchDropdownButton(QWidget* parent = nullptr);

    QIcon triangleImage;
    // The magnifier ("SidebarSearchIcon" or "SidebarSearchOnIcon"), and its tint (none: the plain colour).
    QString searchImageName = QStringLiteral("SidebarSearchIcon");
    std::optional<QColor> searchImageTintColor;

protected:
    void paintEvent(QPaintEvent* event) override;
};

class SearchTextField : public FilterTextField {
public:
    static constexpr int kTextFieldLeadingInset = 26;
    // The magnifier button spans the field's height.
    static constexpr int kDropdownWidth = 22;

    explicit SearchTextField(QWidget* parent = nullptr);

    SpinningProgressIndicator* busyIndicator() const { return busyIndicator_; }
    SearchDropdownButton* dropdownButton() const { return dropdownButton_; }

    // Shows and animates the busy indicator, or hides and stops it.
    void setBusy(bool busy);
    bool isBusy() const;

    void clear() override;
    void moveDownPressed() override;

protected:
    void setupSubviews(int leadingInset) override;
    void controlTextDidChange() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutSearchSubviews();
    void updateSearchIcon();

    QPointer<SpinningProgressIndicator> busyIndicator_;
    QPointer<SearchDropdownButton> dropdownButton_;
};
