#pragma once

// One git configuration file as parsed (by the library, through readGitConfig in Git/GitConfigFile.h): its
// sections in file order, each with its subsection and its variables. Exactly one file: "include" and
// "includeIf" sections are ordinary sections here, nothing follows them, and no other level is merged in.
// Immutable; shared by reference and read from any thread.

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <optional>
#include <vector>

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QString>

#include "Models/GitResult.h"
#include "Models/UpstreamTrackingReference.h"

class GitConfig {
public:
    struct Variable {
        QString name;
        QString value;

        friend bool operator==(const Variable&, const Variable&) = default;
    };

    // A section as given to the constructor.
    struct Section {
        // As the library's parser gives it (as written in the file).
        QString name;
        // The quoted part of the header; empty when there is none.
        QString subSection;
        // In file order, repeated names included.
        std::vector<Variable> variables;

        friend bool operator==(const Section&, const Section&) = default;
    };

private:
    // The configuration keeps its texts once each, as UTF-8, and names them by place: a file of millions
    // of entries costs about its size, not two strings for each entry. Texts are made when they are read.
    struct Text {
        uint32_t offset = 0;
        uint32_t size = 0;
    };
    struct StoredVariable {
        Text name;
        Text value;
    };
    struct StoredSection {
        Text name;
        Text subSection;
        size_t firstVariable = 0;
        size_t variableCount = 0;
    };
    struct Storage {
        QByteArray bytes;
        std::vector<StoredVariable> variables;
        std::vector<StoredSection> sections;

        QString text(Text text) const {
            return QString::fromUtf8(bytes.constData() + text.offset, text.size);
        }
    };

public:
    // The variables of a section in file order, each made as it is reached.
    class Variables {
    public:
        class iterator {
        public:
            using iterator_category = std::forward_iterator_tag;
            using value_type = Variable;
            using difference_type = std::ptrdiff_t;
            using pointer = void;
            using reference = Variable;

            iterator() = default;
            iterator(const Storage* storage, size_t index)
                : storage_(storage)
                , index_(index) {}
            Variable operator*() const {
                const StoredVariable& stored = storage_->variables[index_];
                return {storage_->text(stored.name), storage_->text(stored.value)};
            }
            iterator& operator++() {
                ++index_;
                return *this;
            }
            iterator operator++(int) { return {storage_, index_++}; }
            friend bool operator==(const iterator& a, const iterator& b) { return a.index_ == b.index_; }

        private:
            const Storage* storage_ = nullptr;
            size_t index_ = 0;
        };

        Variables(const Storage* storage, size_t first, size_t count)
            : storage_(storage)
            , first_(first)
            , count_(count) {}
        iterator begin() const { return {storage_, first_}; }
        iterator end() const { return {storage_, first_ + count_}; }
        size_t size() const { return count_; }
        bool empty() const { return count_ == 0; }
        Variable operator[](size_t index) const { return *iterator(storage_, first_ + index); }

    private:
        const Storage* storage_;
        size_t first_;
        size_t count_;
    };

    // A section as read back: its name and subsection, and its variables.
    struct SectionView {
        QString name;
        QString subSection;
        Variables variables;
    };

    // The sections in file order, each made as it is reached.
    class Sections {
    public:
        class iterator {
        public:
            using iterator_category = std::forward_iterator_tag;
            using value_type = SectionView;
            using difference_type = std::ptrdiff_t;
            using pointer = void;
            using reference = SectionView;

            iterator() = default;
            iterator(const Storage* storage, size_t index)
                : storage_(storage)
                , index_(index) {}
            SectionView operator*() const {
                const StoredSection& stored = storage_->sections[index_];
                return {storage_->text(stored.name), storage_->text(stored.subSection),
                        Variables(storage_, stored.firstVariable, stored.variableCount)};
            }
            iterator& operator++() {
                ++index_;
                return *this;
            }
            iterator operator++(int) { return {storage_, index_++}; }
            friend bool operator==(const iterator& a, const iterator& b) { return a.index_ == b.index_; }

        private:
            const Storage* storage_ = nullptr;
            size_t index_ = 0;
        };

        explicit Sections(const Storage* storage)
            : storage_(storage) {}
        iterator begin() const { return {storage_, 0}; }
        iterator end() const { return {storage_, storage_->sections.size()}; }
        size_t size() const { return storage_->sections.size(); }
        bool empty() const { return storage_->sections.empty(); }
        SectionView operator[](size_t index) const { return *iterator(storage_, index); }

    private:
        const Storage* storage_;
    };

    // Builds a configuration section by section from UTF-8 texts, keeping each repeated text once (the
    // first few thousand distinct ones are remembered, so that distinct texts cost no table beside them).
    // The views need to last only for the call that takes them.
    class Builder {
    public:
        // Room for this many bytes of text, sections and variables, where growing would move them.
        void reserve(qsizetype bytes, size_t sections, size_t variables);
        void addSection(QByteArrayView name, QByteArrayView subSection);
        // A variable of the section added last.
        void addVariable(QByteArrayView name, QByteArrayView value);
        std::shared_ptr<const GitConfig> build();

    private:
        friend class GitConfig;
        Text keep(QByteArrayView text);

        Storage storage_;
        QHash<QByteArray, Text> kept_;
    };

    explicit GitConfig(const std::vector<Section>& sections);
    virtual ~GitConfig() = default;

    Sections sections() const { return Sections(&storage_); }

    // The value of the first variable called name in the first section called section that has one, in
    // file order; both names compare exactly, the subsection is not looked at. So the first occurrence
    // wins: callers that want the last walk the sections themselves.
    virtual std::optional<QString> value(const QString& section, const QString& name) const;

    // The upstream of every local branch that a "branch" section binds with both "remote" and "merge" (the
    // last of each): the merge name itself for the remote ".", otherwise the merge name mapped through
    // that remote's fetch refspecs. Sorted stably by local in plain text order; a merge name outside
    // "refs/heads/" is logged as an invalid binding and skipped.
    std::vector<UpstreamTrackingReference> readUpstreams() const;

    // Whether a section or variable name as the file writes it is the lower-case name expected: git reads
    // these names without regard to case ("[Remote]", "URL"), subsections with it.
    static bool isName(const QString& name, QLatin1String expected) {
        return name.compare(expected, Qt::CaseInsensitive) == 0;
    }

    friend bool operator==(const GitConfig& left, const GitConfig& right);

private:
    explicit GitConfig(Storage storage)
        : storage_(std::move(storage)) {}

    Storage storage_;
};

// Which of git's configuration files a "git config" command addresses; the raw value is the option.
class GitConfigFileOption {
public:
    enum class Value : uint8_t { local, global };

    static const GitConfigFileOption local;
    static const GitConfigFileOption global;

    // "--local" or "--global"; any other text gives none.
    static std::optional<GitConfigFileOption> fromRawValue(const QString& rawValue);

    Value value() const { return value_; }
    QString rawValue() const;

    friend bool operator==(const GitConfigFileOption&, const GitConfigFileOption&) = default;

private:
    explicit constexpr GitConfigFileOption(Value value)
        : value_(value) {}
    Value value_;
};

inline constexpr GitConfigFileOption GitConfigFileOption::local{GitConfigFileOption::Value::local};
inline constexpr GitConfigFileOption GitConfigFileOption::global{GitConfigFileOption::Value::global};

size_t qHash(const GitConfigFileOption& option, size_t seed = 0);
