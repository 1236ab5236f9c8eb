/*
 * Wires an icon, a borderless line edit and a clear button into one widget and turns their events
 * into delegate calls. Typed text reaches controlTextDidChange through textEdited, while key
 * presses pass eventFilter before the line edit sees them and go on to doCommandBySelector. Escape
 * and the clear button both end in clear(), which does its own reporting because setting the text
 * from code emits no textEdited. The background depends on the focus and the text, so the handlers
 * for typing and focus changes also ask for a repaint.
 */
#include "Controls/FilterTextField.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

#include "Controls/ControlFonts.h"
#include "Controls/ControlImages.h"
#include "Services/Theme.h"

namespace {

const QString kSearchIcon = QStringLiteral("SidebarSearchIcon");
const QString kSearchOnIcon = QStringLiteral("SidebarSearchOnIcon");
constexpr int kIconLeading = 6;
constexpr int kIconTop = 5;
constexpr int kIconSize = 12;
constexpr int kFieldTop = 3;
constexpr int kFieldTrailing = 20;
constexpr int kFieldBottom = 2;
constexpr int kButtonTop = 5;
constexpr int kButtonTrailing = 5;
constexpr int kButtonSize = 12;

} // namespace

// A virtual call from a constructor runs this class's setupSubviews even when a subclass overrides
// it. A subclass with its own version therefore uses the DeferredSetup constructor and makes the
// call itself.
FilterTextField::FilterTextField(QWidget* parent)
    : QWidget(parent) {
    setupSubviews(kTextFieldLeadingInset);
}

FilterTextField::FilterTextField(QWidget* parent, DeferredSetup)
    : QWidget(parent) {}

// The line edit is a child, so the QWidget base destructor deletes it, after this class's own
// members are already gone. The delegate has to be detached here, while the object is still whole.
FilterTextField::~FilterTextField() {
    // The text field reports focus changes to this view while it is destroyed with it.
    if (textField_)
        textField_->setFirstResponderDelegate(nullptr);
}

void FilterTextField::setupSubviews(int leadingInset) {
    leadingInset_ = leadingInset;

    auto* icon = new QLabel(this);
    icon->setFixedSize(kIconSize, kIconSize);
    icon->setScaledContents(true);
    iconImageView_ = icon;
    // Comes after iconImageView_ is assigned, because without a label showIcon records the name
    // and tint but draws nothing.
    showIcon(kSearchIcon, std::nullopt);

    auto* field = new TextFieldWithFirstResponderEvent(this);
    field->setAttribute(Qt::WA_MacShowFocusRect, false);
    field->setFont(systemFontOfSize(12));
    field->setFrame(false);
    QPalette palette = field->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    field->setPalette(palette);
    field->setFirstResponderDelegate(this);
    // The filter lets this widget handle Return, Escape and the down arrow before QLineEdit does.
    field->installEventFilter(this);
    // textEdited fires for the user's edits but not for setText, so text set from code does not
    // pass through controlTextDidChange.
    connect(field, &QLineEdit::textEdited, this, [this] { controlTextDidChange(); });
    // The placeholder only hints at what to type; the name says what the field does.
    field->setAccessibleName(QStringLiteral("Filter"));
    textField_ = field;
    // Needs textField_ to be set, as updatePlaceholder returns at once without it. A placeholder
    // stored before the field existed is applied here.
    updatePlaceholder();

    auto* button = new QToolButton(this);
    button->setIcon(ControlImages::image(QStringLiteral("NSStopProgressFreestandingTemplate"),
                                         Theme::shared().secondaryLabelColor.resolve(this)));
    button->setText(QString());
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    button->setAutoRaise(true);
    // Clicking the button leaves the focus in the text field, so the user can go on typing after
    // clearing.
    button->setFocusPolicy(Qt::NoFocus);
    button->setAccessibleName(QStringLiteral("Clear"));
    button->setIconSize(QSize(kButtonSize, kButtonSize));
    button->setFixedSize(kButtonSize, kButtonSize);
    button->setStyleSheet(QStringLiteral("QToolButton { border: none; padding: 0px; }"));
    button->hide();
    connect(button, &QToolButton::clicked, this, [this] { clear(); });
    cancelButton_ = button;

    // Giving this widget the focus puts it in the line edit.
    setFocusProxy(field);
    layoutSubviews();
}

// Places the children by hand, from the current size. At 200 by 22 with an inset of 20, the text
// field starts at x 20 and is 160 wide and 17 high, ending at 180; the button spans 183 to 195.
// The max calls keep the field's size from going negative when the widget is smaller than its
// margins.
void FilterTextField::layoutSubviews() {
    if (iconImageView_)
        iconImageView_->setGeometry(kIconLeading, kIconTop, kIconSize, kIconSize);
    if (textField_)
        textField_->setGeometry(leadingInset_, kFieldTop,
                                std::max(0, width() - leadingInset_ - kFieldTrailing),
                                std::max(0, height() - kFieldTop - kFieldBottom));
    if (cancelButton_)
        cancelButton_->setGeometry(width() - kButtonTrailing - kButtonSize, kButtonTop, kButtonSize,
                                   kButtonSize);
}

void FilterTextField::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutSubviews();
}

// A field hint of 16 gives 16 + 3 + 2 = 21, which is raised to the minimum of 22; a hint of 21
// gives 26.
QSize FilterTextField::sizeHint() const {
    const int fieldHeight = textField_ ? textField_->sizeHint().height() : 16;
    return QSize(200, std::max(fieldHeight + kFieldTop + kFieldBottom, 22));
}

void FilterTextField::setPlaceholderString(const std::optional<QString>& placeholder) {
    placeholderString_ = placeholder;
    updatePlaceholder();
}

void FilterTextField::updatePlaceholder() {
    if (!textField_)
        return;
    if (!placeholderString_) {
        textField_->setPlaceholderText(QString());
        return;
    }
    QPalette palette = textField_->palette();
    const QColor color = Theme::shared().filterFieldPlaceholderColor.resolve(palette);
    // The colour is stored per group, so the placeholder keeps it when the window is inactive or
    // the field disabled.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setColor(group, QPalette::PlaceholderText, color);
    textField_->setPalette(palette);
    textField_->setPlaceholderText(*placeholderString_);
}

// The name and tint are stored before the label is checked, so the getters reflect the last
// request even with no label to draw on. Without a tint the icon takes the secondary label colour.
void FilterTextField::showIcon(const QString& name, const std::optional<QColor>& tint) {
    iconImageName_ = name;
    iconTint_ = tint;
    if (!iconImageView_)
        return;
    const QColor color = tint ? *tint : Theme::shared().secondaryLabelColor.resolve(this);
    const qreal scale = devicePixelRatioF();
    // The size is requested in device pixels: a ratio of 2 asks for 24 by 24. The ratio is then
    // set on the pixmap so that it is drawn sharply in the 12-pixel label.
    QPixmap pixmap = ControlImages::image(name, color).pixmap(QSize(kIconSize, kIconSize) * scale);
    pixmap.setDevicePixelRatio(scale);
    iconImageView_->setPixmap(pixmap);
}

void FilterTextField::controlTextDidChange() {
    if (textField_->text().isEmpty()) {
        cancelButton_->hide();
        showIcon(kSearchIcon, std::nullopt);
    } else {
        cancelButton_->show();
        showIcon(kSearchOnIcon, ThemeColor::platform(ThemeColor::PlatformColor::controlAccent).resolve(this));
    }
    // backgroundColor depends on whether the text is empty, so an edit can change what paintEvent
    // fills.
    update();
    if (FilterTextFieldDelegate* delegate = delegate_.get())
        delegate->filterTextDidChange(this);
}

// Shift and the keypad flag are let through, so Shift+Return and the keypad's Enter submit as
// well. With another modifier, such as Control, the result is false and the line edit gets the
// key.
bool FilterTextField::doCommandBySelector(QKeyEvent* event) {
    if (event->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier))
        return false;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (FilterTextFieldDelegate* delegate = delegate_.get())
            delegate->filterDidSubmit();
        return true;
    case Qt::Key_Escape:
        clear();
        return true;
    case Qt::Key_Down:
        moveDownPressed();
        return true;
    default:
        return false;
    }
}

bool FilterTextField::eventFilter(QObject* watched, QEvent* event) {
    if (watched != textField_)
        return QWidget::eventFilter(watched, event);
    // Qt sends ShortcutOverride before it looks for a matching shortcut. Accepting it makes the
    // key arrive as a normal KeyPress, which the branch below handles.
    if (event->type() == QEvent::ShortcutOverride) {
        // The field takes these keys itself; no shortcut of the window may run for them.
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape || key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter ||
            key->key() == Qt::Key_Down) {
            event->accept();
            return true;
        }
    }
    if (event->type() == QEvent::KeyPress && doCommandBySelector(static_cast<QKeyEvent*>(event))) {
        event->accept();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void FilterTextField::clear() {
    // Cancel may end the view that holds the field (a sheet that closes on Escape in its empty filter):
    // then nothing more is reported, to a delegate whose views are gone.
    const QPointer<FilterTextField> self(this);
    // Runs before the text is emptied, so the delegate can still read the old filter text.
    if (FilterTextFieldDelegate* delegate = delegate_.get())
        delegate->filterDidCancel();
    if (!self)
        return;
    // setText emits no textEdited, so the change is reported explicitly below. The delegate is
    // looked up again for each report, since an earlier one may have replaced it.
    if (textField_)
        textField_->setText(QString());
    if (FilterTextFieldDelegate* delegate = delegate_.get())
        delegate->filterTextDidChange(this);
    if (FilterTextFieldDelegate* delegate = delegate_.get())
        delegate->filterDidSubmit();
}

// The key is consumed even though nothing happens here, because doCommandBySelector returns true
// after this call.
void FilterTextField::moveDownPressed() {}

// Text set from code does not show the clear button by itself; it appears here once the field gets
// the focus.
void FilterTextField::textFieldDidBecomeFirstResponder(QWidget*) {
    if (textField_ && !textField_->text().isEmpty())
        cancelButton_->show();
    update();
}

// A field that still holds text keeps its clear button after losing the focus.
void FilterTextField::textFieldDidResignFirstResponder(QWidget*) {
    if (textField_ && textField_->text().isEmpty())
        cancelButton_->hide();
    update();
}

std::optional<QColor> FilterTextField::borderColor() const {
    const std::optional<ThemeColor::Pair> asset =
        ThemeColor::namedColor(QStringLiteral("ControlBorderColor"));
    if (!asset)
        return std::nullopt;
    return ThemeColor::named(QStringLiteral("ControlBorderColor")).resolve(this);
}

// An idle, empty field has no fill; one that is being edited or holds text does. The colour comes
// from this widget's palette, as the inner field's own Base is transparent.
std::optional<QColor> FilterTextField::backgroundColor() const {
    const bool editing = textField_ && textField_->isFirstResponder();
    if (!editing && (!textField_ || textField_->text().isEmpty()))
        return std::nullopt;
    return palette().color(QPalette::Base);
}

void FilterTextField::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A 1-pixel pen is centred on its path, so the half-pixel inset keeps the whole border line
    // inside the widget.
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(frame, 5, 5);
    if (const std::optional<QColor> background = backgroundColor())
        painter.fillPath(path, *background);
    if (const std::optional<QColor> border = borderColor()) {
        painter.setPen(QPen(*border, 1));
        painter.drawPath(path);
    }
}
