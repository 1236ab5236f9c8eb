/*
 * Joins a fixed table of text-art styles with four run-time strings and writes the result to the
 * log. logWelcome draws a style index and gathers the strings through currentValues; text looks
 * the style up, works out one column for the labels and appends each string to the art line that
 * the style names for it. The table is the only thing kept between calls. text reads no settings
 * and draws no random number, so the same index and values give the same banner.
 */
#include "UI/WelcomeBanner.h"

#include <algorithm>
#include <array>
#include <vector>

#include <QCoreApplication>
#include <QRandomGenerator>

#include "Platform/Log.h"
#include "Platform/Settings.h"
#include "UI/Consts.h"

namespace {

// Of the three, text() acts only on lineFeed. The other two describe the table: with website the
// last entry of valueLines is the last art line, with art at least one line comes after it.
// Changing a style's valueLines can therefore change which of them holds.
enum class Ending {
    // The website is the banner's last text.
    website,
    // The website line ends with a line feed.
    lineFeed,
    // More art lines follow the website.
    art,
};

// One style of the banner. text() indexes lines with the entries of valueLines without a range
// check, so each entry must be a zero-based index below the number of lines.
struct Art {
    std::vector<const char*> lines;
    // The lines that carry the name, the git, the channel and the website.
    std::array<int, 4> valueLines;
    // How far right of the labels' column the website starts.
    int websiteOffset;
    Ending ending;
};

// clang-format off
const std::vector<Art>& banners() {
    // Built on the first call and kept until the program ends, so the reference handed out stays
    // valid. The table must hold kCount styles: with fewer, at() in text() throws for the last
    // indexes; with more, the extra ones are never drawn. A backslash takes two characters in
    // these literals but one in the banner, so rows that look shifted here line up in the log.
    static const std::vector<Art> art{
    {{
         " _____   _     ____   _   _",
         "|_   _| / \\   |  _ \\ | \\ | |",
         "  | |  / _ \\  | |_) ||  \\| |",
         "  | | / ___ \\ |  _ < | |\\  |",
         "  |_|/_/   \\_\\|_| \\_\\|_| \\_|",
     },
     {1, 2, 3, 4},
     2,
     Ending::website},
    {{
         " _____ _   ___ _  _",
         "|_   _/_\\ | _ \\ \\| |",
         "  | |/ _ \\|   / .` |",
         "  |_/_/ \\_\\_|_\\_|\\_|",
     },
     {0, 1, 2, 3},
     3,
     Ending::website},
    {{
         "  ______",
         " /_  __/___ ______ ____",
         "  / / / __ `/ ___// __ \\",
         " / / / /_/ / /   / / / /",
         "/_/  \\__,_/_/   /_/ /_/",
     },
     {1, 2, 3, 4},
     2,
     Ending::lineFeed},
    {{
         "___  _   __  _  _",
         " |  /_\\ |__) |\\ |",
         " |  | | |  \\ | \\|",
         "~~~~~~~~~~~~~~~~~",
     },
     {0, 1, 2, 3},
     2,
     Ending::website},
    {{
         "   _/_/_/_/_/    _/_/    _/_/_/    _/      _/",
         "      _/      _/    _/  _/    _/  _/_/    _/",
         "     _/      _/_/_/_/  _/_/_/    _/  _/  _/",
         "    _/      _/    _/  _/    _/  _/    _/_/",
         "   _/      _/    _/  _/    _/  _/      _/",
     },
     {0, 1, 2, 3},
     4,
     Ending::art},
    {{
         "#####  ###  ####  #   #",
         "  #   #   # #   # ##  #",
         "  #   ##### ####  # # #",
         "  #   #   # #  #  #  ##",
         "  #   #   # #   # #   #",
     },
     {0, 1, 2, 3},
     2,
     Ending::art},
    {{
         "*****  ***  ****  *   *",
         "  *   *   * *   * **  *",
         "  *   ***** ****  * * *",
         "  *   *   * *  *  *  **",
         "  *   *   * *   * *   *",
     },
     {1, 2, 3, 4},
     3,
     Ending::website},
    {{
         "@@@@@@@@@@   @@@@@@   @@@@@@@@   @@      @@",
         "    @@     @@      @@ @@      @@ @@@@    @@",
         "    @@     @@@@@@@@@@ @@@@@@@@   @@  @@  @@",
         "    @@     @@      @@ @@    @@   @@    @@@@",
         "    @@     @@      @@ @@      @@ @@      @@",
     },
     {0, 1, 2, 3},
     2,
     Ending::art},
    {{
         "#######    #    ######  #     #",
         "   #      # #   #     # ##    #",
         "   #     #   #  #     # # #   #",
         "   #    #     # ######  #  #  #",
         "   #    ####### #   #   #   # #",
         "   #    #     # #    #  #    ##",
         "   #    #     # #     # #     #",
     },
     {1, 2, 3, 4},
     2,
     Ending::art},
    {{
         "XXXXXXX    X    XXXXXX  X     X",
         "   X      X X   X     X XX    X",
         "   X     X   X  X     X X X   X",
         "   X    X     X XXXXXX  X  X  X",
         "   X    XXXXXXX X   X   X   X X",
         "   X    X     X X    X  X    XX",
         "   X    X     X X     X X     X",
     },
     {3, 4, 5, 6},
     3,
     Ending::website},
    {{
         "ooooo   ooo   oooo   o   o",
         "  o    o   o  o   o  oo  o",
         "  o    ooooo  oooo   o o o",
         "  o    o   o  o  o   o  oo",
         "  o    o   o  o   o  o   o",
     },
     {1, 2, 3, 4},
     2,
     Ending::lineFeed},
    {{
         "+++++++    +    ++++++  +     +",
         "   +      + +   +     + ++    +",
         "   +     +   +  +     + + +   +",
         "   +    +     + ++++++  +  +  +",
         "   +    +++++++ +   +   +   + +",
         "   +    +     + +    +  +    ++",
         "   +    +     + +     + +     +",
     },
     {2, 3, 4, 5},
     4,
     Ending::art},
    {{
         "$$$$$$$$$$   $$$$$$   $$$$$$$$   $$      $$",
         "    $$     $$      $$ $$      $$ $$$$    $$",
         "    $$     $$$$$$$$$$ $$$$$$$$   $$  $$  $$",
         "    $$     $$      $$ $$    $$   $$    $$$$",
         "    $$     $$      $$ $$      $$ $$      $$",
     },
     {1, 2, 3, 4},
     2,
     Ending::website},
    {{
         "TTTTT  AAA  RRRR  N   N",
         "  T   A   A R   R NN  N",
         "  T   AAAAA RRRR  N N N",
         "  T   A   A R  R  N  NN",
         "  T   A   A R   R N   N",
     },
     {0, 1, 2, 3},
     3,
     Ending::art},
    {{
         "ttttttt    a    rrrrrr  n     n",
         "   t      a a   r     r nn    n",
         "   t     a   a  r     r n n   n",
         "   t    a     a rrrrrr  n  n  n",
         "   t    aaaaaaa r   r   n   n n",
         "   t    a     a r    r  n    nn",
         "   t    a     a r     r n     n",
     },
     {0, 2, 4, 6},
     2,
     Ending::website},
    {{
         "=======================",
         "=====  ===  ====  =   =",
         "  =   =   = =   = ==  =",
         "  =   ===== ====  = = =",
         "  =   =   = =  =  =  ==",
         "  =   =   = =   = =   =",
         "=======================",
     },
     {1, 2, 3, 4},
     2,
     Ending::art},
    {{
         "[][][][][]    [][][]    [][][][]    []      []",
         "    []      []      []  []      []  [][]    []",
         "    []      [][][][][]  [][][][]    []  []  []",
         "    []      []      []  []    []    []    [][]",
         "    []      []      []  []      []  []      []",
     },
     {0, 1, 2, 3},
     2,
     Ending::art},
    {{
         "%%%%%%%    %    %%%%%%  %     %",
         "   %      % %   %     % %%    %",
         "   %     %   %  %     % % %   %",
         "   %    %     % %%%%%%  %  %  %",
         "   %    %%%%%%% %   %   %   % %",
         "   %    %     % %    %  %    %%",
         "   %    %     % %     % %     %",
     },
     {3, 4, 5, 6},
     2,
     Ending::website},
    {{
         "██████████   ██████   ████████   ██      ██",
         "    ██     ██      ██ ██      ██ ████    ██",
         "    ██     ██████████ ████████   ██  ██  ██",
         "    ██     ██      ██ ██    ██   ██    ████",
         "    ██     ██      ██ ██      ██ ██      ██",
     },
     {0, 1, 2, 3},
     3,
     Ending::art},
    {{
         "▓▓▓▓▓▓▓    ▓    ▓▓▓▓▓▓  ▓     ▓",
         "   ▓      ▓ ▓   ▓     ▓ ▓▓    ▓",
         "   ▓     ▓   ▓  ▓     ▓ ▓ ▓   ▓",
         "   ▓    ▓     ▓ ▓▓▓▓▓▓  ▓  ▓  ▓",
         "   ▓    ▓▓▓▓▓▓▓ ▓   ▓   ▓   ▓ ▓",
         "   ▓    ▓     ▓ ▓    ▓  ▓    ▓▓",
         "   ▓    ▓     ▓ ▓     ▓ ▓     ▓",
     },
     {2, 3, 4, 5},
     2,
     Ending::art},
    {{
         "░░░░░░░░░░   ░░░░░░   ░░░░░░░░   ░░      ░░",
         "    ░░     ░░      ░░ ░░      ░░ ░░░░    ░░",
         "    ░░     ░░░░░░░░░░ ░░░░░░░░   ░░  ░░  ░░",
         "    ░░     ░░      ░░ ░░    ░░   ░░    ░░░░",
         "    ░░     ░░      ░░ ░░      ░░ ░░      ░░",
     },
     {1, 2, 3, 4},
     2,
     Ending::website},
    };
    return art;
}
// clang-format on

QString fromUtf8(const char* text) {
    // The literals are UTF-8, and the block characters of the last three styles take three bytes
    // each. Widths have to be measured on the decoded QString: two full blocks are six bytes but
    // two columns, and counting bytes would push the labels far to the right.
    return QString::fromUtf8(text);
}

} // namespace

namespace WelcomeBanner {

QString text(int index, const WelcomeValues& values) {
    // An index out of range takes the nearest style instead of failing: -1 gives the first, 21
    // gives the last, which is 20.
    const Art& art = banners().at(static_cast<size_t>(std::clamp(index, 0, kCount - 1)));
    qsizetype column = 0;
    // Only the lines that carry a value are measured, since only they must stay clear of the text.
    // The widest of them sets the column for the whole banner, which keeps the labels aligned
    // although the art lines differ in length.
    for (int line : art.valueLines)
        column = std::max(column, fromUtf8(art.lines[line]).size());
    // Two blanks part the widest of these lines from its label. In the style at index 5 the value
    // lines are 23 wide, so the labels start at column 25 and the website, with its offset of 2,
    // at column 27.
    column += 2;
    // The order here is the order of Art::valueLines: entry 0 goes on the line named first, and
    // entry 3 must stay the website, because the loop below gives index 3 the extra offset.
    const std::array<QString, 4> texts{
        QStringLiteral("Tarn ") + values.version, QStringLiteral("Git: ") + values.gitInstance,
        QStringLiteral("Update Channel: ") + values.updateChannel, values.website};
    // The first art row starts on a line of its own, since anything printed before the message on
    // the same line would shift that row against the others.
    QString result = QStringLiteral("\n");
    for (size_t line = 0; line < art.lines.size(); ++line) {
        QString row = fromUtf8(art.lines[line]);
        for (size_t value = 0; value < texts.size(); ++value) {
            if (art.valueLines[value] != static_cast<int>(line))
                continue;
            const qsizetype start = value == 3 ? column + art.websiteOffset : column;
            // leftJustified only pads here and cuts nothing off, because start is at least two
            // more than the length of any value line.
            row = row.leftJustified(start, QLatin1Char(' ')) + texts[value];
        }
        result += row;
        // Line feeds stand between rows only. The last row gets none, so a banner ends without one
        // unless its style asks for it below.
        if (line + 1 < art.lines.size())
            result += QLatin1Char('\n');
    }
    if (art.ending == Ending::lineFeed)
        result += QLatin1Char('\n');
    return result;
}

QString updateChannelName(const UserDefaults& defaults) {
    return defaults.value(Settings::applicationUpdateChannel) == ApplicationUpdateChannel::stable
               ? QStringLiteral("stable")
               : QStringLiteral("develop");
}

WelcomeValues currentValues(const QString& gitInstance, const UserDefaults& defaults) {
    // All four fields are strings, so the compiler would not notice two of them swapped: the order
    // must follow the declaration of WelcomeValues. The version is read at the time of the call
    // and has to be set on the application before that.
    return WelcomeValues{QCoreApplication::applicationVersion(), gitInstance, updateChannelName(defaults),
                         Consts::websiteUrl().toString()};
}

void logWelcome(const QString& gitInstance, const UserDefaults& defaults) {
    // bounded() excludes its upper limit, so the index runs from 0 to 20. The system generator
    // needs no seed, so launches do not repeat one sequence.
    const int index = static_cast<int>(QRandomGenerator::system()->bounded(kCount));
    // The banner is an argument and not the format itself, so braces in it, for example from the
    // path of a custom git, are printed as they are.
    TARN_LOG_INFO("{}", text(index, currentValues(gitInstance, defaults)));
}

} // namespace WelcomeBanner
