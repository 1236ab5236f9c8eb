#include "Models/CustomCommandEnvironment.h"

#include <algorithm>

namespace {

QString asIs(const QString& value) {
    return value;
}

QString percentEncoded(const QString& value) {
    QString encoded;
    for (const char byte : value.toUtf8()) {
        const auto c = static_cast<unsigned char>(byte);
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
            encoded += QLatin1Char(static_cast<char>(c));
        else
            encoded += QStringLiteral("%%1").arg(c, 2, 16, QLatin1Char('0')).toUpper();
    }
    return encoded;
}

using Variables = QList<CustomCommandEnvironment::Variable>;

void add(Variables& variables, std::initializer_list<const char*> names, const QString& value, bool encoded) {
    for (const char* name : names)
        variables.push_back({QString::fromLatin1(name), value, encoded});
}

QString numbered(qsizetype index, const char* form) {
    return QStringLiteral("$") + QString::number(index) + QString::fromLatin1(form);
}

void addParameter(Variables& variables, const CustomCommandEnvironment::Parameter& parameter,
                  qsizetype index) {
    using E = CustomCommandEnvironment;
    std::visit(
        [&](const auto& kind) {
            using Kind = std::decay_t<decltype(kind)>;
            if constexpr (std::is_same_v<Kind, E::SubmoduleParameter>) {
                add(variables, {"${submodule}", "$name"}, kind.path, true);
            } else if constexpr (std::is_same_v<Kind, E::RevisionParameter>) {
                add(variables, {"${sha}", "$SHA"}, kind.sha.hexString(), true);
                add(variables, {"${sha:abbr}", "$sha"}, kind.sha.hexString().left(7), true);
            } else if constexpr (std::is_same_v<Kind, E::ReferenceParameter>) {
                const QString full = kind.sha.hexString();
                const QString name = kind.reference ? kind.reference->name() : QString();
                QString shortName = name;
                if (const auto* remote = dynamic_cast<const RemoteBranch*>(kind.reference.get()))
                    shortName = remote->shortName();
                const QString fullName = kind.reference ? kind.reference->fullReference() : QString();
                if (index == 0) {
                    add(variables, {"${sha}", "$SHA"}, full, true);
                    add(variables, {"${sha:abbr}", "$sha"}, full.left(7), true);
                    add(variables, {"${ref}", "$name"}, name, true);
                    add(variables, {"${ref:short}", "$shortname"}, shortName, true);
                    add(variables, {"${ref:full}", "$fullreference"}, fullName, true);
                }
                variables.push_back({numbered(index, "{sha}"), full, true});
                variables.push_back({numbered(index, "{sha:abbr}"), full.left(7), true});
                variables.push_back({numbered(index, "{ref}"), name, true});
                variables.push_back({numbered(index, "{ref:short}"), shortName, true});
                variables.push_back({numbered(index, "{ref:full}"), fullName, true});
            } else if constexpr (std::is_same_v<Kind, E::RepositoryFileParameter>) {
                add(variables, {"${file}", "$filepath"}, kind.path, false);
                add(variables, {"${file:name}", "$filename"}, E::lastPathComponent(kind.path), false);
                if (kind.sha) {
                    add(variables, {"${sha}", "$SHA"}, kind.sha->hexString(), false);
                    add(variables, {"${sha:abbr}", "$sha"}, kind.sha->hexString().left(7), false);
                }
            } else if constexpr (std::is_same_v<Kind, E::PathParameter>) {
                variables.push_back({numbered(index, "{path}"), kind.path, false, true});
                variables.push_back(
                    {numbered(index, "{path:name}"), E::lastPathComponent(kind.path), false, true});
            } else if constexpr (std::is_same_v<Kind, E::TextParameter>) {
                variables.push_back({numbered(index, "{text}"), kind.text, false, true});
            } else if constexpr (std::is_same_v<Kind, E::OptionalTextParameter>) {
                if (kind.text)
                    variables.push_back({numbered(index, "{value}"), *kind.text, false, true});
            }
        },
        parameter);
}

} // namespace

QString CustomCommandEnvironment::lastPathComponent(const QString& path) {
    QString trimmed = path;
    while (trimmed.size() > 1 && trimmed.endsWith(QLatin1Char('/')))
        trimmed.chop(1);
    return trimmed.mid(trimmed.lastIndexOf(QLatin1Char('/')) + 1);
}

CustomCommandEnvironment::CustomCommandEnvironment(std::shared_ptr<const GitModule> gitModule,
                                                   std::vector<Parameter> parameters, QString gitPath)
    : gitModule_(std::move(gitModule))
    , parameters_(std::move(parameters))
    , gitPath_(std::move(gitPath)) {
    const QString path = gitModule_ ? gitModule_->path() : QString();
    const QString name = lastPathComponent(path);
    add(variables_, {"${repo}", "${repo:path}", "$path"}, path, true);
    add(variables_, {"${repo:name}", "$repository", "$reponame"}, name, true);
    for (size_t index = 0; index < parameters_.size(); ++index)
        addParameter(variables_, parameters_[index], static_cast<qsizetype>(index));
    add(variables_, {"${git}", "$git"}, gitPath_, true);
    add(variables_, {"$sh", "${sh}"}, QStringLiteral("/bin/sh"), true);
}

CustomCommandEnvironment CustomCommandEnvironment::adding(std::vector<Parameter> more) const {
    std::vector<Parameter> all = parameters_;
    all.insert(all.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
    return CustomCommandEnvironment(gitModule_, std::move(all), gitPath_);
}

QString CustomCommandEnvironment::expand(const QString& text, QString (*form)(const QString&),
                                         bool encodedOnly) const {
    // One pass over the original text: a value is inserted once and never read again, so a value that
    // holds another variable's name (a branch called "$path", say) stays that text, and a quoted value can
    // never be opened up by a later replacement inside it. Where several names start at one place, the
    // earlier variable wins, as it did when the variables were replaced one after another.
    QString result;
    result.reserve(text.size());
    qsizetype position = 0;
    while (position < text.size()) {
        if (const Variable* found = variableAt(text, position)) {
            result += encodedOnly && !found->encoded ? found->value : form(found->value);
            position += found->name.size();
        } else {
            result += text[position];
            ++position;
        }
    }
    return result;
}

const CustomCommandEnvironment::Variable* CustomCommandEnvironment::variableAt(QStringView text,
                                                                               qsizetype position) const {
    for (const Variable& variable : variables_) {
        if (!variable.name.isEmpty() && text.sliced(position).startsWith(variable.name))
            return &variable;
    }
    return nullptr;
}

QString CustomCommandEnvironment::expandVariables(const QString& text, bool escaping) const {
    return expand(text, escaping ? percentEncoded : asIs, true);
}

std::optional<QString> CustomCommandEnvironment::optionLikeValue(const QString& piece) const {
    qsizetype position = 0;
    // Empty values put nothing first; the first value or text that puts something there decides.
    while (const Variable* found = variableAt(piece, position)) {
        if (!found->value.isEmpty()) {
            if (found->value.startsWith(QLatin1Char('-')) && !found->chosenInDialog)
                return found->value;
            return std::nullopt;
        }
        position += found->name.size();
    }
    return std::nullopt;
}

QString CustomCommandEnvironment::shellWord(const QString& value) {
    const bool plain = !value.isEmpty() && std::all_of(value.begin(), value.end(), [](QChar c) {
        return c.isLetterOrNumber() || QStringLiteral("@%+=:,./_-").contains(c);
    });
    if (plain)
        return value;
    return QLatin1Char('\'') + QString(value).replace(QLatin1Char('\''), QStringLiteral("'\\''")) +
           QLatin1Char('\'');
}

namespace {

// Whether an end-of-options word ("--" or "--end-of-options") starts at position of text: the word
// ends there (at the end, a blank, a quote or what ends a command).
bool endOfOptionsAt(QStringView text, qsizetype position) {
    for (const QLatin1String word : {QLatin1String("--end-of-options"), QLatin1String("--")}) {
        if (!text.sliced(position).startsWith(word))
            continue;
        const qsizetype after = position + word.size();
        if (after == text.size() || QStringLiteral(" \t\n;&|()'\"").contains(text[after]))
            return true;
    }
    return false;
}

} // namespace

namespace {

// Whether a command with these words (as this shell reads them, before the word at hand) hands text of its
// arguments or its input to a shell that reads it as script: a shell itself (also behind xargs, find, sudo
// and the like), eval, trap, ssh, su, watch, flock, a submodule foreach or a rebase's --exec.
bool handsTextToAShell(const QStringList& words) {
    static const QStringList readers{
        QStringLiteral("sh"),      QStringLiteral("bash"),    QStringLiteral("dash"),
        QStringLiteral("zsh"),     QStringLiteral("ksh"),     QStringLiteral("ash"),
        QStringLiteral("mksh"),    QStringLiteral("busybox"), QStringLiteral("eval"),
        QStringLiteral("trap"),    QStringLiteral("ssh"),     QStringLiteral("su"),
        QStringLiteral("runuser"), QStringLiteral("watch"),   QStringLiteral("flock"),
        QStringLiteral("foreach"), QStringLiteral("--exec"),  QStringLiteral("parallel")};
    for (QString word : words) {
        word.remove(QLatin1Char('\'')).remove(QLatin1Char('"'));
        if (readers.contains(word.mid(word.lastIndexOf(QLatin1Char('/')) + 1)))
            return true;
    }
    return false;
}

} // namespace

CustomCommandEnvironment::ShellScript CustomCommandEnvironment::shellScript(const QString& text) const {
    // The script's own quoting, followed as the shell reads it, decides how a reference is written: a
    // word of its own needs double quotes (so that the value is not split or globbed), inside double
    // quotes it needs none, and single quotes are closed around the value and opened again. A command
    // substitution "$( … )" reads its quotes afresh, also inside double quotes; a here-document's lines
    // take the value without quotes, or, when its delimiter is quoted (so that the shell expands nothing
    // in it), as the text itself.
    enum class Quoting : uint8_t { none, single, double_ };
    // Where a value stands.
    enum class Place : uint8_t { bare, single, double_, hereDocument, literalHereDocument };
    // One level of reading: the script, or a command substitution inside it.
    struct Level {
        Quoting quoting = Quoting::none;
        bool backquoted = false;
        int parentheses = 0;
        bool optionsEnded = false;
        // The finished words of the command being read, and the word being read, as this shell reads them.
        QStringList words;
        QString word;
    };
    struct HereDocument {
        QString delimiter;
        bool literal = false;
        bool stripsTabs = false;
        bool toAShell = false;
    };
    ShellScript shell;
    // Each value's environment variable, and that of its shell word once a place that a nested shell
    // reads needs it.
    struct Referenced {
        const Variable* variable;
        bool word = false;
    };
    std::vector<Referenced> referenced;
    const auto reference = [&](const Variable& variable, Place place, bool toAShell) -> QString {
        auto known = std::find_if(referenced.begin(), referenced.end(),
                                  [&](const Referenced& entry) { return entry.variable == &variable; });
        if (known == referenced.end()) {
            referenced.push_back({&variable});
            known = referenced.end() - 1;
            shell.environment.push_back(
                {QStringLiteral("TARN_COMMAND_VALUE_%1").arg(referenced.size()), variable.value});
        }
        const qsizetype number = known - referenced.begin() + 1;
        const auto wordName = [&] {
            if (!known->word) {
                known->word = true;
                shell.environment.push_back(
                    {QStringLiteral("TARN_COMMAND_WORD_%1").arg(number), shellWord(variable.value)});
            }
            return QStringLiteral("${TARN_COMMAND_WORD_%1}").arg(number);
        };
        const QString name = QStringLiteral("${TARN_COMMAND_VALUE_%1}").arg(number);
        switch (place) {
        case Place::bare:
            // An empty value is no word, as the shell drops an empty variable that stands unquoted (an
            // unticked check box's ""); any other stays one word, whatever it holds.
            return variable.value.isEmpty() ? name : '"' + name + '"';
        case Place::double_:
            return name;
        case Place::single:
            // Text that a nested shell reads gets the value as one shell word, so that it runs nothing of
            // it; any other program gets the value itself.
            return QStringLiteral("'\"") + (toAShell ? wordName() : name) + QStringLiteral("\"'");
        case Place::hereDocument:
            return toAShell ? wordName() : name;
        case Place::literalHereDocument:
            // The shell expands nothing here: the text itself is data, and a line break in it could end the
            // document, so such a value does not run.
            if (variable.value.contains(QLatin1Char('\n')) && !shell.lineBreakValue)
                shell.lineBreakValue = variable.value;
            return toAShell ? shellWord(variable.value) : variable.value;
        }
        return name;
    };
    std::vector<Level> levels(1);
    std::vector<HereDocument> pending;
    // Where a value would be read as an option: it begins a word (outside quotes, at the opening quote, or
    // inside single quotes, whose text a nested shell splits into words of its own) before the command
    // has had an end-of-options word. A command ends at a line break, ";", "&", "|", a parenthesis or a
    // backquote, wherever they stand but inside double quotes.
    bool wordStart = true;
    qsizetype position = 0;
    const auto finishWord = [&] {
        Level& level = levels.back();
        if (!level.word.isEmpty())
            level.words.push_back(level.word);
        level.word.clear();
    };
    const auto endCommand = [&] {
        finishWord();
        levels.back().words.clear();
    };
    // The lines of the here-documents that a line break begins.
    const auto readHereDocuments = [&] {
        for (const HereDocument& document : pending) {
            while (position < text.size()) {
                const qsizetype end = text.indexOf(QLatin1Char('\n'), position);
                const qsizetype stop = end < 0 ? text.size() : end;
                QStringView line = QStringView(text).sliced(position, stop - position);
                QStringView compared = line;
                while (document.stripsTabs && compared.startsWith(QLatin1Char('\t')))
                    compared = compared.sliced(1);
                if (compared == document.delimiter) {
                    shell.script += line;
                    position = stop;
                    break;
                }
                for (qsizetype at = position; at < stop;) {
                    const Variable* found = variableAt(text, at);
                    if (!found && !document.literal && text[at] == QLatin1Char('\\') && at + 1 < stop &&
                        variableAt(text, at + 1)) {
                        // An escaped variable is taken all the same, and its reference must not be escaped.
                        ++at;
                        continue;
                    }
                    if (found && found->name.size() <= stop - at) {
                        shell.script += reference(
                            *found, document.literal ? Place::literalHereDocument : Place::hereDocument,
                            document.toAShell);
                        at += found->name.size();
                    } else {
                        shell.script += text[at++];
                    }
                }
                position = stop;
                if (position < text.size()) {
                    shell.script += QLatin1Char('\n');
                    ++position;
                }
            }
            if (position < text.size()) {
                shell.script += QLatin1Char('\n');
                ++position;
            }
        }
        pending.clear();
    };
    // A here-document's operator at position ("<<" or "<<-", not "<<<"): its delimiter is read and kept as
    // written, and the document waits for the line break.
    const auto readHereDocumentOperator = [&] {
        HereDocument document;
        document.toAShell = handsTextToAShell(levels.back().words);
        shell.script += QStringLiteral("<<");
        position += 2;
        if (position < text.size() && text[position] == QLatin1Char('-')) {
            document.stripsTabs = true;
            shell.script += text[position++];
        }
        while (position < text.size() &&
               (text[position] == QLatin1Char(' ') || text[position] == QLatin1Char('\t')))
            shell.script += text[position++];
        QChar quote;
        while (position < text.size()) {
            const QChar c = text[position];
            if (quote.isNull() && QStringLiteral(" \t\n;&|()<>").contains(c))
                break;
            shell.script += c;
            ++position;
            if (!quote.isNull()) {
                if (c == quote)
                    quote = QChar();
                else
                    document.delimiter += c;
            } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
                quote = c;
                document.literal = true;
            } else if (c == QLatin1Char('\\') && position < text.size()) {
                document.literal = true;
                document.delimiter += text[position];
                shell.script += text[position++];
            } else {
                document.delimiter += c;
            }
        }
        pending.push_back(document);
    };
    while (position < text.size()) {
        Level& level = levels.back();
        Quoting& quoting = level.quoting;
        if (const Variable* found = variableAt(text, position)) {
            if (wordStart && !level.optionsEnded && found->value.startsWith(QLatin1Char('-')) &&
                !found->chosenInDialog && !shell.optionLikeValue)
                shell.optionLikeValue = found->value;
            if (!found->value.isEmpty())
                wordStart = false;
            const Place place = quoting == Quoting::single    ? Place::single
                                : quoting == Quoting::double_ ? Place::double_
                                                              : Place::bare;
            shell.script += reference(*found, place, handsTextToAShell(level.words));
            level.word += found->value;
            position += found->name.size();
            continue;
        }
        const QChar c = text[position];
        if (quoting == Quoting::none && c == QLatin1Char('<') &&
            text.sliced(position).startsWith(QStringLiteral("<<")) &&
            !text.sliced(position).startsWith(QStringLiteral("<<<"))) {
            finishWord();
            readHereDocumentOperator();
            wordStart = true;
            continue;
        }
        if (quoting != Quoting::single && c == QLatin1Char('$') && position + 1 < text.size() &&
            text[position + 1] == QLatin1Char('(')) {
            // A command substitution: a command of its own, whose quotes are read afresh.
            shell.script += QStringLiteral("$(");
            position += 2;
            level.word += QStringLiteral("$(");
            levels.push_back(Level{});
            wordStart = true;
            continue;
        }
        if (quoting == Quoting::none && levels.size() > 1 && level.parentheses == 0 &&
            ((c == QLatin1Char(')') && !level.backquoted) || (c == QLatin1Char('`') && level.backquoted))) {
            shell.script += c;
            ++position;
            levels.pop_back();
            wordStart = false;
            continue;
        }
        if (quoting != Quoting::single && c == QLatin1Char('`')) {
            shell.script += c;
            ++position;
            level.word += c;
            levels.push_back(Level{.backquoted = true});
            wordStart = true;
            continue;
        }
        const bool wasWordStart = wordStart;
        if (wordStart && endOfOptionsAt(text, position))
            level.optionsEnded = true;
        const bool splits = quoting != Quoting::double_;
        if (splits && QStringLiteral("\n;&|()`").contains(c)) {
            wordStart = true;
            level.optionsEnded = false;
        } else if (splits && (c == QLatin1Char(' ') || c == QLatin1Char('\t'))) {
            wordStart = true;
        } else if (c != QLatin1Char('\'') && c != QLatin1Char('"')) {
            wordStart = false;
        }
        if (quoting == Quoting::none) {
            if (c == QLatin1Char('(')) {
                ++level.parentheses;
                endCommand();
            } else if (c == QLatin1Char(')')) {
                level.parentheses = std::max(0, level.parentheses - 1);
                endCommand();
            } else if (QStringLiteral("\n;&|").contains(c)) {
                endCommand();
            } else if (c == QLatin1Char(' ') || c == QLatin1Char('\t')) {
                finishWord();
            } else if (c != QLatin1Char('\'') && c != QLatin1Char('"') && c != QLatin1Char('\\')) {
                level.word += c;
            }
        } else if (!(quoting == Quoting::single && c == QLatin1Char('\'')) &&
                   !(quoting == Quoting::double_ && c == QLatin1Char('"'))) {
            level.word += c;
        }
        shell.script += c;
        ++position;
        if (quoting == Quoting::single) {
            if (c == QLatin1Char('\''))
                quoting = Quoting::none;
        } else if (c == QLatin1Char('\\')) {
            // The escaped character is the script's own, whatever it is; a variable is taken all the same,
            // and its reference must not be escaped.
            if (position < text.size() && !variableAt(text, position)) {
                level.word += text[position];
                shell.script += text[position++];
            } else {
                shell.script.chop(1);
                wordStart = wasWordStart;
            }
        } else if (c == QLatin1Char('#') && quoting == Quoting::none &&
                   (position == 1 || QStringLiteral(" \t\n;&|(").contains(text[position - 2]))) {
            // A comment runs nothing: its quotes are no quotes, and it is kept as written.
            level.word.clear();
            while (position < text.size() && text[position] != QLatin1Char('\n'))
                shell.script += text[position++];
        } else if (c == QLatin1Char('"')) {
            quoting = quoting == Quoting::double_ ? Quoting::none : Quoting::double_;
        } else if (c == QLatin1Char('\'') && quoting == Quoting::none) {
            quoting = Quoting::single;
        } else if (c == QLatin1Char('\n') && quoting == Quoting::none && !pending.empty()) {
            readHereDocuments();
        }
    }
    return shell;
}
