#pragma once

// The two editors of a commit message: the one-line subject editor with its live character counter and
// optional spell checking, and the description editor with its page guide and "Wrap Paragraph at Ruler".
// Both hand the keys that join them (Return in the subject, Backspace in an empty description, the arrow
// keys in the subject, a paste of several lines) to a delegate, so that the local changes view and any
// other owner decide what they do. Main thread.

#include <QLabel>
#include <QPointer>
#include <QSyntaxHighlighter>

#include "Controls/PlaceHolderTextView.h"

class SpellChecker;
class UserDefaults;

class CommitHeaderTextViewDelegate {
public:
    virtual ~CommitHeaderTextViewDelegate() = default;
    // Return or Enter: no line break goes into the subject.
    virtual void insertNewline() = 0;
    // True when the delegate took the text itself: what is pasted (the clipboard), dropped, or pasted
    // with the middle button (the selection).
    virtual bool handlePaste(const QString& text) = 0;
    // Up or Down.
    virtual void moveUpOrDown() = 0;
};

class CommitDescriptionTextViewDelegate {
public:
    virtual ~CommitDescriptionTextViewDelegate() = default;
    // Before the editor deletes backwards.
    virtual void deleteBackward() = 0;
};

// Draws a wavy red line under the words that the checker does not know.
class SpellCheckHighlighter : public QSyntaxHighlighter {
public:
    SpellCheckHighlighter(QTextDocument* document, const SpellChecker* checker);
    void setChecking(bool checking);
    bool isChecking() const { return checking_; }

protected:
    void highlightBlock(const QString& text) override;

private:
    const SpellChecker* checker_;
    bool checking_ = false;
};

class CommitHeaderTextView : public PlaceHolderTextView {
public:
    // defaults: where the subject limits are read; the application's when null. checker: the dictionary
    // of the spell checking; the shared one when null.
    explicit CommitHeaderTextView(QWidget* parent = nullptr, UserDefaults* defaults = nullptr,
                                  const SpellChecker* checker = nullptr);

    CommitHeaderTextViewDelegate* customDelegate = nullptr;

    QString string() const { return toPlainText(); }
    void setString(const QString& text);
    // The subject lengths the counter marks: up to low in a light grey, up to high darker, longer in red
    // ("commitSubjectLimitLow", 50 when unset, and "commitSubjectLimitHigh", 70).
    struct SubjectLimits {
        qint64 low;
        qint64 high;
    };
    static SubjectLimits subjectLimits(const UserDefaults& defaults);
    // Recomputes the counter from the subject limits.
    void updateCharacterCount();
    QLabel* characterCountTextField() const { return characterCountTextField_; }

    void setContinuousSpellCheckingEnabled(bool enabled);
    bool isContinuousSpellCheckingEnabled() const;
    // Checks the spelling as the user chose ("enableCommitSpellChecking" of the defaults, on when unset);
    // every owner calls it at start and when "enableCommitSpellCheckingChanged" is posted.
    void applySpellCheckingSetting();
    SpellCheckHighlighter* spellCheckHighlighter() const { return highlighter_; }

    QSize sizeHint() const override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void placeCounter();

    UserDefaults* defaults_;
    QPointer<QLabel> characterCountTextField_;
    SpellCheckHighlighter* highlighter_ = nullptr;
    const SpellChecker* checker_;
};

// Written in the commit description font.
class CommitDescriptionTextView : public PlaceHolderTextView {
public:
    explicit CommitDescriptionTextView(QWidget* parent = nullptr);

    CommitDescriptionTextViewDelegate* customDelegate = nullptr;
    // The page guide's column; below 1 no guide, and wrapping at 80.
    int pageGuideLinePosition = 0;
    // The guide is drawn only while the editor has the focus.
    bool showWhenFirstResponderOnly = true;

    QString string() const { return toPlainText(); }
    void setString(const QString& text) { setPlainText(text); }
    // Puts the guide at the column the user chose ("pageGuideLinePosition" of defaults); every owner calls
    // it at start and when "pageGuideLinePositionChanged" is posted.
    void applyPageGuideLinePosition(const UserDefaults& defaults);
    // The column the description is wrapped at: the page guide's, or 80 without one.
    int wrapColumn() const { return pageGuideLinePosition >= 1 ? pageGuideLinePosition : 80; }
    // Re-flows the text to wrapColumn(), as one undoable edit.
    void wrapParagraphAtRuler();
    // Whether the guide would be drawn now, and where (in viewport pixels).
    bool drawsPageGuide() const;
    double pageGuideX() const;
    // The standard menu with "Wrap Paragraph at Ruler" and a separator on top.
    QMenu* createMenu(const QPoint& position);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
};
