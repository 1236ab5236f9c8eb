/*
 * Chooses and fills the widget that shows one file's content. updateContent() and the notice's
 * button both end in showContent(), which picks a view by the content's dynamic type and size.
 * installSubView() then reuses the current view if its type fits or replaces it. Because views are
 * reused, each path must set again whatever the previous file left behind, such as the header or
 * the context menu. TextContentView does the text part, with font, tab width, text and colours
 * applied in that order.
 */
#include "UI/Diff/FileContentView.h"

#include <QMenu>
#include <QPointer>
#include <QTextCursor>
#include <QVBoxLayout>

#include "Platform/Log.h"
#include "Platform/NotificationCenter.h"
#include "Platform/Settings.h"
#include "Platform/UserDefaults.h"
#include "Services/PreferencesStore.h"
#include "UI/FileContent/BinaryFileContentView.h"
#include "UI/FileContent/FallbackView.h"

TextContentView::TextContentView(QWidget* parent)
    : QWidget(parent)
    , codeTextView(new CodeTextView(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(codeTextView);
    codeTextView->setAccessibleName(QStringLiteral("File Content"));
    codeTextView->setup();
    codeTextView->contextMenuDelegate = this;
    // This class reads the wrap setting only here, so a view reused for several files keeps its
    // wrapping.
    const bool wraps = UserDefaults::standard().value(Settings::diffWordWrapKey);
    codeTextView->setLineWrapMode(wraps ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    UserDefaults& defaults = UserDefaults::standard();
    // The face and the size share the notice.
    observers_.push_back(defaults.observe(
        Settings::diffFontName, [this](const Notification&) { codeTextView->setFont(diffFont()); }));
    observers_.push_back(defaults.observe(Settings::disableSyntaxHighlighting, [this](const Notification&) {
        diffDisableSyntaxHighlightingChanged();
    }));
}

TextContentView::~TextContentView() = default;

// The font goes first because the tab stop is measured with it: a space 8 pixels wide and a
// tabWidth of 4 give 32 pixels. Null content shows an empty text.
void TextContentView::show(std::shared_ptr<const TextContent> content, int tabWidth) {
    content_ = std::move(content);
    codeTextView->setFont(diffFont());
    codeTextView->setTabStopDistance(QFontMetricsF(codeTextView->font()).horizontalAdvance(QLatin1Char(' ')) *
                                     tabWidth);
    codeTextView->setCodeText(content_ ? content_->string() : QString());
    codeTextView->updateRuler();
    // Runs after the text is in place, as the colours apply to the text now shown.
    diffDisableSyntaxHighlightingChanged();
}

// Serves both show() and the settings observer, which can fire before any content has been set;
// then there is nothing to colour.
void TextContentView::diffDisableSyntaxHighlightingChanged() {
    if (!content_)
        return;
    if (UserDefaults::standard().value(Settings::disableSyntaxHighlighting))
        codeTextView->clearSyntaxHighlighting();
    else
        codeTextView->highlight(content_->path());
}

// Null when the owner has set no contextMenu, as for a submodule entry.
std::unique_ptr<QMenu> TextContentView::menu(QContextMenuEvent*, CodeTextView* textView) {
    return contextMenu ? contextMenu(textView) : nullptr;
}

FileContentView::FileContentView(QWidget* parent)
    : QWidget(parent)
    , layout_(new QVBoxLayout(this)) {
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(0);
    layout_->addWidget(header_.view());
    // The mode is set before the buttons are refreshed, because their visibility follows from it.
    header_.mode = FileViewHeaderMode::none;
    header_.updateButtonsVisibility();
    hideHeader();
}

FileContentView::~FileContentView() = default;

// Sets the height to zero as well as hiding, and updateHeader() undoes both; restoring only one
// would leave the header out of sight.
void FileContentView::hideHeader() {
    header_.view()->setFixedHeight(0);
    header_.view()->hide();
}

// All fields are set before updateFile() so that it sees one consistent file. The old path is
// cleared because a single version has no rename to show.
void FileContentView::updateHeader(const QString& filepath, bool isSubmodule) {
    header_.view()->setFixedHeight(headerHeight);
    header_.view()->show();
    header_.isSubmodule = isSubmodule;
    header_.filepath = filepath;
    header_.oldFilepath.reset();
    header_.updateFile();
}

// The text view may be one kept from an ordinary file, still holding that file's menu callback, so
// the callback is cleared below. The commit id itself is the text shown.
void FileContentView::showSubmoduleCommit(const QString& path, const QString& commitId) {
    auto* view = installSubView<TextContentView>();
    updateHeader(path, true);
    // The entry is a folder of its own repository: nothing of the file menu applies.
    view->contextMenu = nullptr;
    view->show(std::make_shared<const TextContent>(path, true, commitId), tabWidth);
}

// The stretch factor of 1 gives the view all height left by the header. The previous view is not
// removed here; installSubView() does that first.
void FileContentView::setSubView(QWidget* view) {
    subView_ = view;
    layout_->addWidget(view, 1);
    view->show();
}

// Returns the current view if it already is a View, with its old state intact. With no view yet,
// the cast yields null and a new one is created.
template <typename View> View* FileContentView::installSubView() {
    if (auto* current = dynamic_cast<View*>(subView_))
        return current;
    if (subView_) {
        // Taken out of the layout and hidden at once, so the old view takes no space while it
        // waits for deletion.
        layout_->removeWidget(subView_);
        subView_->hide();
        // Later: the outgoing notice may be the one whose button asked for this.
        subView_->deleteLater();
        subView_ = nullptr;
    }
    auto* view = new View;
    setSubView(view);
    return view;
}

void FileContentView::updateContent() {
    if (!content) {
        // A notice already shown keeps its texts.
        installSubView<FallbackView>();
        hideHeader();
        return;
    }
    // Passing false means a large text shows its notice again on each update, even if it was
    // loaded before.
    showContent(*content, false);
}

// Counts line feeds before and inside the selection. In "a\nb\nc" with start 2 and end 5, one
// break lies before the start and one inside, giving {2, 3}. An empty selection gives the same
// line twice.
std::pair<int, int> FileContentView::selectedLineRange(const QString& text, qsizetype start, qsizetype end) {
    const auto breaks = [&](qsizetype from, qsizetype to) {
        return int(QStringView(text).mid(from, std::max<qsizetype>(0, to - from)).count(QLatin1Char('\n')));
    };
    const int first = breaks(0, start) + 1;
    return {first, first + breaks(start, end)};
}

std::unique_ptr<QMenu> FileContentView::textMenu(CodeTextView* textView,
                                                 const std::shared_ptr<const TextContent>& text) {
    auto menu = std::make_unique<QMenu>();
    if (addExternalEditorItems)
        addExternalEditorItems(*menu, *textView, text->path());
    menu->addSeparator();
    const QTextCursor cursor = textView->textCursor();
    QAction* history = menu->addAction(QStringLiteral("History for Selected Lines"));
    // Needs both a selection and an owner that can show the history; otherwise the item stays
    // visible but disabled.
    history->setEnabled(cursor.hasSelection() && showHistory);
    const auto [first, last] =
        selectedLineRange(text->string(), cursor.selectionStart(), cursor.selectionEnd());
    // Path and range are copied when the menu is built, so a later change of file or selection
    // does not alter the request. The callback is tested again because it may have been cleared
    // since.
    connect(history, &QAction::triggered, this,
            [self = QPointer<FileContentView>(this), path = text->path(), first, last] {
                if (self && self->showHistory)
                    self->showHistory(path, first, last);
            });
    menu->addSeparator();
    QAction* copy = menu->addAction(QStringLiteral("Copy"));
    copy->setShortcut(QKeySequence::Copy);
    QPointer<CodeTextView> weakView(textView);
    connect(copy, &QAction::triggered, textView, [weakView] {
        if (weakView)
            weakView->copy();
    });
    return menu;
}

// Needs gitModule even for text; without it the current view stays as it is.
void FileContentView::showContent(const Content& shown, bool loadLargeDiff) {
    if (!gitModule)
        return;
    // A cancelled read is an ordinary outcome and is not logged. Either way the function returns
    // before touching the sub view or header.
    if (!shown) {
        if (!shown.error().is(ResultError::Kind::canceled))
            TARN_LOG_ERROR("Can't show the file: {}", shown.error().description());
        return;
    }
    const std::shared_ptr<const ::Content>& value = *shown;
    if (auto binary = std::dynamic_pointer_cast<const BinaryContent>(value)) {
        auto* view = installSubView<BinaryFileContentView>();
        updateHeader(binary->path(), false);
        view->show(binary, gitModule);
        return;
    }
    auto text = std::dynamic_pointer_cast<const TextContent>(value);
    if (!text)
        return;
    // The limit itself still passes: 1048576 units are shown directly, 1048577 bring up the
    // notice.
    if (!loadLargeDiff && text->string().size() > largeTextLimit) {
        TARN_LOG_INFO("Changes for '{}' are too large to display", text->path());
        auto* notice = installSubView<FallbackView>();
        hideHeader();
        notice->setTitle(QStringLiteral("Large diffs are not rendered by default"));
        notice->setButtonTitle(QStringLiteral("Load Diff"));
        // The content is captured by value, so the button loads the file the notice was made for.
        // Passing true skips the size check, which would otherwise bring the notice back.
        notice->buttonClicked = [self = QPointer<FileContentView>(this), shown] {
            if (self)
                self->showContent(shown, true);
        };
        return;
    }
    auto* view = installSubView<TextContentView>();
    updateHeader(text->path(), false);
    // Set anew for each file because the view may be reused. The captured text keeps the content
    // alive for the menu's path and line numbers, and an empty menu is returned if the owner is
    // gone.
    view->contextMenu = [self = QPointer<FileContentView>(this), text](CodeTextView* textView) {
        return self ? self->textMenu(textView, text) : std::make_unique<QMenu>();
    };
    view->show(text, tabWidth);
}
