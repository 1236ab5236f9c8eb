#pragma once

// Colouring of a job's output text (git's output, the command lines written before each run, the
// application's own notices) for display: one fixed-width font, the code colour of the theme, dimmed
// routine lines, bold errors, command lines and results, coloured warnings and hints, "→" for "->", and
// links. Only http and https addresses become links: anything else in git's output (a file: or ftp:
// address a remote printed) stays plain text, so a click can never open a local file or program.

#include <cstdint>
#include <vector>

#include <QFont>
#include <QPalette>
#include <QString>
#include <QTextCharFormat>
#include <QUrl>

class QTextCursor;
class ThemeColor;

// The six looks of output text: a font and a theme colour each.
enum class OutputStyle : uint8_t {
    base,       // regular, codeTextColor
    quiet,      // regular, shellOutputNonImportantTextColor
    strong,     // bold, codeTextColor
    warning,    // regular, shellOutputWarningTextColor
    hint,       // regular, errorHintTextColor
    strongHint, // bold, errorHintTextColor
};

// The fixed-width font of output text at 12 points, regular or bold; built once.
const QFont& outputFont(bool bold);
bool isBold(OutputStyle style);
const ThemeColor& outputColor(OutputStyle style);
// The character format of a style, its colour taken for palette; links are underlined in the theme's
// hyperlink colour and carry their address as anchor.
QTextCharFormat outputFormat(OutputStyle style, const QPalette& palette, const QString& link = {});

// Output text with a style for every UTF-16 unit and links over some ranges.
class AttributedOutput {
public:
    struct Run {
        qsizetype start = 0;
        qsizetype length = 0;
        OutputStyle style = OutputStyle::base;
        // The link's address; empty outside links.
        QString link;
        friend bool operator==(const Run&, const Run&) = default;
    };

    AttributedOutput() = default;
    AttributedOutput(QString string, OutputStyle style);

    const QString& string() const { return string_; }
    qsizetype length() const { return string_.size(); }

    OutputStyle styleAt(qsizetype index) const;
    // The address of the link over index; empty when there is none.
    QString linkAt(qsizetype index) const;

    // Gives the range (clamped to the text) the style, replacing the one it had.
    void addStyle(qsizetype start, qsizetype length, OutputStyle style);
    // Makes the range a link to url, replacing the links it overlaps; a range outside the text is skipped.
    void addLink(qsizetype start, qsizetype length, const QString& url);

    // The text cut where style or link change, in order.
    std::vector<Run> runs() const;
    // Inserts the text at cursor with the formats of its runs, colours taken for palette.
    void insert(QTextCursor& cursor, const QPalette& palette) const;

private:
    struct Link {
        qsizetype start;
        qsizetype end;
        QString url;
    };

    QString string_;
    std::vector<OutputStyle> styles_;
    // Sorted, not overlapping.
    std::vector<Link> links_;
};

// The whole transformation: arrows, the keyword rules in their order, then the links. Works on a whole
// output or on a tail of it (a tail that starts inside a line colours that line's rest as a whole line).
AttributedOutput colorizeGitOutput(const QString& text);
// Gives every line that contains keyword (in any case) the style from the keyword to the end of the line.
void colorizeLines(const QString& keyword, AttributedOutput& target, OutputStyle attributes);
// Adds a link over every http or https address in the text.
void linkifyUrls(AttributedOutput& target);
// Whether an address found in output may be opened: http or https with a host.
bool isClickableLink(const QString& text);
bool isClickableLink(const QUrl& url);
