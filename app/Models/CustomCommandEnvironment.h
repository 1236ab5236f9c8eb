#pragma once

// What a custom command's variables stand for in one run: the repository, what the command was invoked on
// (the first parameter: a commit, a reference, a file, a submodule, or nothing for repository commands),
// the values of its dialog's controls (numbered from 1) and the git executable. The parameters become an
// ordered list of variables ("${sha}", "$1{text}", ...); the order decides which name is taken where
// several start at one place, so an unnumbered name takes the first parameter that supplies it.

#include <memory>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

#include <QList>
#include <QString>

#include "Models/GitModule.h"
#include "Models/Reference.h"
#include "Models/Sha.h"

class CustomCommandEnvironment {
public:
    // A variable's exact, case-sensitive name in a command's texts and its value; encoded values are
    // percent-encoded in URLs, the others (file paths and dialog values) inserted as they are.
    struct Variable {
        QString name;
        QString value;
        bool encoded = true;
        // A value the user chose in the command's dialog (a check box's "--force", a typed "-v", a chosen
        // path): it may be an option on purpose, where a value taken from the repository never is.
        bool chosenInDialog = false;
    };

    struct SubmoduleParameter {
        QString path;
        bool isActive = true;
    };
    struct RevisionParameter {
        Sha sha;
    };
    struct ReferenceParameter {
        std::shared_ptr<const Reference> reference;
        Sha sha;
    };
    // A path relative to the working tree; the commit for a file of a commit or its tree, none for a
    // change in the working tree.
    struct RepositoryFileParameter {
        QString path;
        std::optional<Sha> sha;
    };
    struct PathParameter {
        QString path;
    };
    struct TextParameter {
        QString text;
    };
    // A check box's value; none leaves its variable as written.
    struct OptionalTextParameter {
        std::optional<QString> text;
    };
    struct DummyParameter {};
    using Parameter =
        std::variant<SubmoduleParameter, RevisionParameter, ReferenceParameter, RepositoryFileParameter,
                     PathParameter, TextParameter, OptionalTextParameter, DummyParameter>;

    CustomCommandEnvironment(std::shared_ptr<const GitModule> gitModule, QList<Variable> variables)
        : gitModule_(std::move(gitModule))
        , variables_(std::move(variables)) {}
    // The variables of the parameters, in order, after the repository's and before the tools' ("${git}",
    // with gitPath, and "$sh").
    CustomCommandEnvironment(std::shared_ptr<const GitModule> gitModule, std::vector<Parameter> parameters,
                             QString gitPath);
    virtual ~CustomCommandEnvironment() = default;

    const std::shared_ptr<const GitModule>& gitModule() const { return gitModule_; }
    const std::vector<Parameter>& parameters() const { return parameters_; }
    const QString& gitPath() const { return gitPath_; }
    const QList<Variable>& variables() const { return variables_; }

    // The same repository and git with more parameters after these (a dialog's values).
    CustomCommandEnvironment adding(std::vector<Parameter> more) const;

    // Every occurrence of each variable's name replaced by its value in one pass over text, left to right:
    // where several names start at one place the earliest variable is taken, and inserted values are never
    // searched again. With escaping, encoded values are percent-encoded (every byte but ASCII letters and
    // digits) for URLs.
    virtual QString expandVariables(const QString& text, bool escaping) const;
    // A shell script with its variables, and the values the shell reads for them.
    struct ShellScript {
        QString script;
        // Environment variables ("TARN_COMMAND_VALUE_1", ...) that hold the values, and for the values
        // that a nested shell reads ("TARN_COMMAND_WORD_1", ...) the value as one quoted shell word.
        QList<std::pair<QString, QString>> environment;
        // The first value not chosen in the dialog that begins with "-" and begins a word of a command
        // before any "--" or "--end-of-options" word of that command, where the program would read it as an
        // option; none when there is none.
        std::optional<QString> optionLikeValue;
        // The first value with a line break that stands in a here-document whose delimiter is quoted: the
        // shell expands nothing there, so the value is its text, and a line of it could end the document.
        std::optional<QString> lineBreakValue;
    };
    // The same for a shell script: the values never become script text that the shell reads. Each variable
    // becomes a reference to an environment variable that holds its value, quoted for where it stands, so
    // that a branch named "$(touch x)" is text to the shell wherever the script puts it, and never a
    // command; the script prints the value exactly:
    // - a word of its own, or inside double quotes: the value itself, as one word;
    // - inside single quotes: the quotes closed around the value and opened again, so that the program
    //   gets the value; but where the command hands that text to a nested shell (a shell's "-c", eval, ssh,
    //   a submodule foreach, …: handsTextToAShell), the value as one shell word (shellWord), so that the
    //   nested shell reads it as the value and runs nothing of it. A value of letters, digits and
    //   "@%+=:,./_-" only is the same either way;
    // - inside a command substitution "$( … )" or "` … `", as in the script itself, also within double
    //   quotes;
    // - in a here-document, the value without quotes (the shell splits nothing there), or its shell word
    //   when the document is a nested shell's input; in one whose delimiter is quoted, where the shell
    //   expands nothing, the text itself (lineBreakValue).
    // Inside double quotes the value is this shell's text only: a nested shell given that text would read
    // the value as script.
    virtual ShellScript shellScript(const QString& text) const;

    // The value, not chosen in the dialog, that puts a "-" at the start of piece's expansion (one argument
    // of a program run without a shell), where the program would read it as an option; none when the
    // piece's own text starts it, or nothing does.
    std::optional<QString> optionLikeValue(const QString& piece) const;

    // value as one word for a shell: as it is when it holds only letters, digits and "@%+=:,./_-" (and is
    // not empty), otherwise in single quotes, each single quote of it written '\''.
    static QString shellWord(const QString& value);

    // The last component of path, a trailing "/" ignored.
    static QString lastPathComponent(const QString& path);

private:
    QString expand(const QString& text, QString (*form)(const QString&), bool encodedOnly) const;
    // The variable whose name starts at position of text: the earliest of those that do.
    const Variable* variableAt(QStringView text, qsizetype position) const;

    std::shared_ptr<const GitModule> gitModule_;
    std::vector<Parameter> parameters_;
    QString gitPath_;
    QList<Variable> variables_;
};
