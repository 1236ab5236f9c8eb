#pragma once

// The parts of a repository's model that a refresh has to read again. Every refresh request carries one;
// the repository controller keeps the union of the bits still pending.

#include <cstdint>
#include <initializer_list>

#include <QString>

class Subdomain {
public:
    using RawValue = int64_t;

    static const Subdomain none;
    static const Subdomain head;
    static const Subdomain remotes;
    // The commit page: the commit iterator and the loaded revisions.
    static const Subdomain revisions;
    static const Subdomain stashes;
    static const Subdomain submodules;
    static const Subdomain worktrees;
    static const Subdomain gitFlowSettings;
    static const Subdomain bugTrackerSettings;
    static const Subdomain customCommands;
    // The reference filter and pins.
    static const Subdomain referenceSettings;
    static const Subdomain references;
    // The repository state (operation in progress) of the working-tree status.
    static const Subdomain repositoryStatus;
    // The changed-file lists of the working-tree status.
    static const Subdomain changedFiles;
    static const Subdomain gitLfsInitialized;

    // Every bit that concerns the repository data snapshot.
    static const Subdomain repositoryData;
    // Both working-tree status bits.
    static const Subdomain repositoryStatusAndChangedFiles;
    static const Subdomain all;

    constexpr Subdomain() = default;
    constexpr explicit Subdomain(RawValue rawValue)
        : rawValue_(rawValue) {}
    constexpr Subdomain(std::initializer_list<Subdomain> members) {
        for (Subdomain member : members)
            rawValue_ |= member.rawValue_;
    }

    constexpr RawValue rawValue() const { return rawValue_; }
    constexpr bool isEmpty() const { return rawValue_ == 0; }
    // Every bit of other is set.
    constexpr bool contains(Subdomain other) const {
        return (rawValue_ & other.rawValue_) == other.rawValue_;
    }
    // At least one bit of other is set.
    constexpr bool intersects(Subdomain other) const { return (rawValue_ & other.rawValue_) != 0; }
    constexpr Subdomain unionWith(Subdomain other) const { return Subdomain(rawValue_ | other.rawValue_); }
    constexpr Subdomain intersection(Subdomain other) const { return Subdomain(rawValue_ & other.rawValue_); }
    constexpr Subdomain subtracting(Subdomain other) const { return Subdomain(rawValue_ & ~other.rawValue_); }
    constexpr void insert(Subdomain other) { rawValue_ |= other.rawValue_; }
    constexpr void remove(Subdomain other) { rawValue_ &= ~other.rawValue_; }

    friend constexpr Subdomain operator|(Subdomain a, Subdomain b) { return a.unionWith(b); }
    friend constexpr Subdomain operator&(Subdomain a, Subdomain b) { return a.intersection(b); }
    friend constexpr bool operator==(Subdomain, Subdomain) = default;

    // ".none", ".all", or the names of the parts set in brackets, for example "[.changedFiles, .head]".
    QString debugDescription() const;

private:
    RawValue rawValue_ = 0;
};

inline constexpr Subdomain Subdomain::none{0};
inline constexpr Subdomain Subdomain::head{0x1};
inline constexpr Subdomain Subdomain::remotes{0x2};
inline constexpr Subdomain Subdomain::revisions{0x4};
inline constexpr Subdomain Subdomain::stashes{0x8};
inline constexpr Subdomain Subdomain::submodules{0x10};
inline constexpr Subdomain Subdomain::worktrees{0x20};
inline constexpr Subdomain Subdomain::gitFlowSettings{0x40};
inline constexpr Subdomain Subdomain::bugTrackerSettings{0x80};
inline constexpr Subdomain Subdomain::customCommands{0x100};
inline constexpr Subdomain Subdomain::referenceSettings{0x200};
inline constexpr Subdomain Subdomain::references{0x400};
inline constexpr Subdomain Subdomain::repositoryStatus{0x2000};
inline constexpr Subdomain Subdomain::changedFiles{0x4000};
inline constexpr Subdomain Subdomain::gitLfsInitialized{0x8000};
inline constexpr Subdomain Subdomain::repositoryData{0x87FF};
inline constexpr Subdomain Subdomain::repositoryStatusAndChangedFiles{0x6000};
inline constexpr Subdomain Subdomain::all{0xE7FF};
