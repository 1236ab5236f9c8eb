#pragma once

// One version of one file as a whole, below a one-line header with the file's icon and path: text in a
// TextContentView, an image, LFS file or other binary file in a BinaryFileContentView, or a FallbackView
// notice when nothing is selected or the text is too large ("Load Diff" shows it after all). The view
// that shows a kind is kept while consecutive files are of that kind. The owner (the commit details'
// file tree) sets gitModule once and then, on every selection, content and updateContent(). A failed read
// leaves what was shown and is logged. Main thread.

#include <functional>
#include <memory>
#include <optional>

#include <QWidget>

#include "Models/Content.h"
#include "Models/GitModule.h"
#include "Models/GitResult.h"
#include "UI/Diff/CodeTextView.h"
#include "UI/Diff/FileViewHeaderController.h"

class FallbackView;
class QMenu;
class QVBoxLayout;

// A TextContent in the read-only code text view, with syntax colours unless they are switched off; the
// owner builds its context menu.
class TextContentView : public QWidget, public CodeTextViewMenuDelegate {
public:
    using QWidget::show;

    explicit TextContentView(QWidget* parent = nullptr);
    ~TextContentView() override;

    std::function<std::unique_ptr<QMenu>(CodeTextView* textView)> contextMenu;

    void show(std::shared_ptr<const TextContent> content, int tabWidth);
    // Syntax colours again, or none when "disableSyntaxHighlighting" is set.
    void diffDisableSyntaxHighlightingChanged();

    CodeTextView* codeTextView = nullptr;
    const std::shared_ptr<const TextContent>& content() const { return content_; }

    std::unique_ptr<QMenu> menu(QContextMenuEvent* event, CodeTextView* textView) override;

private:
    std::shared_ptr<const TextContent> content_;
    std::vector<ObserverToken> observers_;
};

class FileContentView : public QWidget {
public:
    using Content = GitResult<std::shared_ptr<const ::Content>>;
    // Texts longer than this many UTF-16 units wait for "Load Diff".
    static constexpr qsizetype largeTextLimit = 1024 * 1024;
    static constexpr int headerHeight = 19;

    explicit FileContentView(QWidget* parent = nullptr);
    ~FileContentView() override;

    std::shared_ptr<const GitModule> gitModule;
    int tabWidth = 4;
    std::optional<Content> content;
    // "History for Selected Lines" of the context menu: the path and the first and last line (from 1).
    std::function<void(const QString& path, int firstLine, int lastLine)> showHistory;
    // Adds the items that open the file in other programs to the context menu.
    std::function<void(QMenu& menu, CodeTextView& textView, const QString& path)> addExternalEditorItems;

    // Shows content: a notice with only its picture without one.
    void updateContent();
    void showContent(const Content& content, bool loadLargeDiff);
    // A submodule entry: the commit it is at, as text under the submodule's header, without the file menu.
    void showSubmoduleCommit(const QString& path, const QString& commitId);
    void updateHeader(const QString& filepath, bool isSubmodule);
    void setSubView(QWidget* view);

    QWidget* subView() const { return subView_; }
    FileViewHeaderController& header() { return header_; }
    // The line range a selection covers, from 1: the line of its start and the line breaks inside it.
    static std::pair<int, int> selectedLineRange(const QString& text, qsizetype start, qsizetype end);

private:
    template <typename View> View* installSubView();
    void hideHeader();
    std::unique_ptr<QMenu> textMenu(CodeTextView* textView, const std::shared_ptr<const TextContent>& text);

    QVBoxLayout* layout_ = nullptr;
    FileViewHeaderController header_;
    QWidget* subView_ = nullptr;
};
