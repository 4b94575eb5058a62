// What the map finds wrong with a disk, as values: the problems of one
// chain, a sector in several chains, a sector of a chain that the block
// availability map (BAM) calls free, a used sector in no chain, a track
// whose free count differs from its bitmap, a file whose listed block count
// differs from its chains, a file whose chains share sectors with others.
// A problem names its chains by what they are and by the listed entry they
// belong to, with the entry's raw name bytes; the viewer renders them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "disk/chain_problems.h"
#include "disk/records.h"

enum class DiskProblemKind {
    Chain,          // chain: what is wrong with the one chain
    Shared,         // at: in two or more chains
    FreeInBam,      // at: in one chain, free in the BAM
    UsedUnowned,    // at: used in the BAM, in no chain
    BamCount,       // track: the BAM's free count differs from its bitmap
    BlockCount,     // the file's directory entry lists another number of blocks than its chains hold
    SharesSectors,  // count: the sectors of a file's chains that other chains hold too (a file's own problem)
};

// The most chains a problem names; the others it counts.
inline constexpr size_t kNamedChains = 8;

enum class ChainRole : uint8_t { Header, Directory, File, SideSectors };

// One chain of the map: the header's, the directory's, a listed file's own
// or its side sectors'.
struct MapChain {
    ChainRole role = ChainRole::Header;
    int32_t entry = -1;  // File, SideSectors: the listed entry (from 0)
    // File, SideSectors: the entry's name field (slot bytes 5..20), padding
    // and all.
    std::array<uint8_t, kNameLength> name{};
};

// The chains a problem names: at most kNamedChains, in place.
class NamedChains {
public:
    void push_back(const MapChain& chain) {
        if (count_ < kNamedChains) chains_[count_++] = chain;
    }
    size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    const MapChain& operator[](size_t k) const { return chains_[k]; }
    const MapChain* begin() const { return chains_.data(); }
    const MapChain* end() const { return chains_.data() + count_; }

private:
    std::array<MapChain, kNamedChains> chains_{};
    size_t count_ = 0;
};

struct DiskProblem {
    DiskProblemKind kind = DiskProblemKind::Chain;
    // The chain it is about: Chain and FreeInBam; BlockCount and
    // SharesSectors the file's own chain, which names the file.
    MapChain about{};
    // Shared: the chains that hold the sector; SharesSectors: the chains but
    // the file's own that hold one of its shared sectors. The first
    // kNamedChains of them in the map's order of chains; others: how many
    // more there are.
    NamedChains chains{};
    size_t others = 0;
    ChainProblem chain{};      // Chain
    TrackSector at{};          // Shared, FreeInBam, UsedUnowned
    int track = 0;             // BamCount
    int count = 0;             // BamCount: the free count; SharesSectors: the sectors shared
    int bitmap = 0;            // BamCount: the sectors its bitmap marks free
    int listed = 0;            // BlockCount: the directory's count (slot bytes 30 and 31)
    int held = 0;              // BlockCount: the sectors in the file's chains
};
