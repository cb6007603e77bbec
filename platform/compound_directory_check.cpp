/*
 * Follows a compound file's sector table and directory chain straight from the raw bytes, and
 * measures how deep libgsf's recursive directory walk would go without recursing itself.
 * Directory's Load reads the header's table sectors and the directory's sector chain into vectors
 * that Depth then needs, so Depth is meaningful only after Load has succeeded. Every read of an
 * entry or a table slot is bounds-checked through SectorOffset. A chain is cut off as a loop once
 * it takes more hops than the file has sectors.
 */
#include "platform/compound_directory_check.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

namespace mervane {

namespace {

constexpr std::uint32_t kLastSpecialSector = 0xfffffffa;  // from here on no sector
constexpr std::uint32_t kNoEntry = 0xffffffff;
constexpr std::size_t kEntrySize = 128;
constexpr std::size_t kHeaderTableEntries = 109;

class Directory {
public:
    // sectors_ counts whole and trailing partial sectors after the header. With 512-byte sectors,
    // a 1636-byte file holds 3 full blocks, one of them the header, plus a partial block, so
    // sectors_ is 3.
    explicit Directory(std::string_view bytes)
        : bytes_(bytes), sector_size_(std::size_t{1} << Le16(0x1e)), per_table_sector_(sector_size_ / 4)
    {
        // The header fills the first sector; sector s starts at (s + 1) * size.
        sectors_ = bytes_.size() / sector_size_ > 0 ? bytes_.size() / sector_size_ - 1 : 0;
        if (bytes_.size() % sector_size_ != 0)
            ++sectors_;
    }

    bool Load(std::string& why)
    {
        if (!LoadTableSectors(why))
            return false;
        // The directory's own chain of sectors.
        for (std::uint32_t sector = Le32(0x30); sector < kLastSpecialSector;) {
            // A chain longer than the file's sector count must revisit some sector, and that is
            // how a loop is detected.
            if (sector >= sectors_ || directory_.size() > sectors_) {
                why = "the directory's sectors lie past the end or loop";
                return false;
            }
            directory_.push_back(sector);
            std::optional<std::uint32_t> next = TableEntry(sector);
            if (!next) {
                why = "the directory's sectors are not in the sector table";
                return false;
            }
            sector = *next;
        }
        return true;
    }

    // The depth libgsf's recursion reaches: entry, then its left sibling,
    // right sibling and (for a storage) child, each one frame deeper.
    std::size_t Depth(std::size_t limit) const
    {
        // Each directory sector holds sector_size_/128 entries, which is four for 512-byte
        // sectors.
        const std::size_t entries = directory_.size() * (sector_size_ / kEntrySize);
        // seen makes each entry count only once, so links that point back into the tree cannot
        // make the walk loop.
        std::vector<bool> seen(entries, false);
        struct Frame {
            std::uint32_t links[3];
            int next_link;
            std::size_t depth;
        };
        std::vector<Frame> stack;
        std::size_t deepest = 0;
        // enter stands in for one recursive call: it records the entry's depth and pushes a frame
        // for its left, right and child links. A type-2 entry other than the root gets no child
        // link.
        auto enter = [&](std::uint32_t entry, std::size_t depth, bool root) {
            if (entry == kNoEntry || entry >= entries || seen[entry])
                return;
            seen[entry] = true;
            std::optional<std::size_t> at = EntryOffset(entry);
            if (!at)
                return;
            const auto type = static_cast<unsigned char>(bytes_[*at + 0x42]);
            if (type != 1 && type != 2 && type != 5)
                return;  // libgsf stops at an entry of unknown type
            deepest = std::max(deepest, depth);
            const bool storage = root || type != 2;
            stack.push_back({{Le32(*at + 0x44), Le32(*at + 0x48), storage ? Le32(*at + 0x4c) : kNoEntry}, 0, depth});
        };
        enter(0, 1, true);
        // The walk stops as soon as the depth passes limit, since the result then only needs to
        // show that limit was exceeded.
        while (!stack.empty() && deepest <= limit) {
            Frame& top = stack.back();
            if (top.next_link == 3) {
                stack.pop_back();
                continue;
            }
            const std::uint32_t link = top.links[top.next_link++];
            enter(link, top.depth + 1, false);
        }
        return deepest;
    }

private:
    std::uint32_t Le32(std::size_t at) const
    {
        auto byte = [&](std::size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes_[at + i])); };
        return byte(0) | byte(1) << 8 | byte(2) << 16 | byte(3) << 24;
    }
    std::uint32_t Le16(std::size_t at) const
    {
        return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes_[at])) |
               static_cast<std::uint32_t>(static_cast<unsigned char>(bytes_[at + 1])) << 8;
    }

    // The result is empty unless the sector exists and `length` bytes from `within` lie inside the
    // file, so callers may read those bytes unchecked.
    std::optional<std::size_t> SectorOffset(std::uint32_t sector, std::size_t within, std::size_t length) const
    {
        const std::size_t at = (static_cast<std::size_t>(sector) + 1) * sector_size_ + within;
        if (sector >= sectors_ || at + length > bytes_.size())
            return std::nullopt;
        return at;
    }

    // The sectors that hold the sector table: the first ones listed in the
    // header, the rest in a chain of extension sectors.
    bool LoadTableSectors(std::string& why)
    {
        const std::uint32_t count = Le32(0x2c);
        if (count > sectors_) {
            why = "the sector table is larger than the file";
            return false;
        }
        for (std::size_t i = 0; i < count && i < kHeaderTableEntries; ++i)
            table_.push_back(Le32(0x4c + 4 * i));
        std::uint32_t extension = Le32(0x44);
        for (std::size_t hops = 0; table_.size() < count; ++hops) {
            std::optional<std::size_t> at = SectorOffset(extension, 0, sector_size_);
            if (!at || hops > sectors_) {
                why = "the sector table's extension lies past the end or loops";
                return false;
            }
            // Each extension sector holds per_table_sector_ - 1 table sectors and, in its last
            // slot, the next extension sector: 127 entries plus one link for 512-byte sectors.
            for (std::size_t i = 0; i + 1 < per_table_sector_ && table_.size() < count; ++i)
                table_.push_back(Le32(*at + 4 * i));
            extension = Le32(*at + 4 * (per_table_sector_ - 1));
        }
        return true;
    }

    std::optional<std::uint32_t> TableEntry(std::uint32_t sector) const
    {
        // With 512-byte sectors, the entry for sector 300 lies in table sector 2 at byte 176 (4 *
        // 44).
        const std::size_t index = sector / per_table_sector_;
        if (index >= table_.size())
            return std::nullopt;
        std::optional<std::size_t> at = SectorOffset(table_[index], 4 * (sector % per_table_sector_), 4);
        if (!at)
            return std::nullopt;
        return Le32(*at);
    }

    std::optional<std::size_t> EntryOffset(std::uint32_t entry) const
    {
        const std::size_t per_sector = sector_size_ / kEntrySize;
        // Callers keep entry below the directory's entry count, so the index into directory_ stays
        // in range.
        return SectorOffset(directory_[entry / per_sector], (entry % per_sector) * kEntrySize, kEntrySize);
    }

    std::string_view bytes_;
    std::size_t sector_size_;
    std::size_t per_table_sector_;
    std::size_t sectors_ = 0;
    std::vector<std::uint32_t> table_;
    std::vector<std::uint32_t> directory_;
};

}  // namespace

bool DirectoryWithinDepth(std::string_view bytes, std::string& why)
{
    Directory directory(bytes);
    if (!directory.Load(why))
        return false;
    if (directory.Depth(kMaxDirectoryDepth) > kMaxDirectoryDepth) {
        why = "the directory nests too deeply";
        return false;
    }
    return true;
}

}  // namespace mervane
