#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace mervane {

// A CLSID written as a GUID, "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", as
// its 32 hex digits in 16 bytes, with the case of each letter digit: two
// texts give equal keys exactly when they are the same bytes, so keys keep
// the byte-for-byte comparison of the text.
struct ClsidKey {
    std::uint64_t high = 0;  // the first 16 digits
    std::uint64_t low = 0;   // the last 16
    std::uint32_t lowerCase = 0;  // bit k: digit k is a lower-case letter

    friend bool operator==(const ClsidKey&, const ClsidKey&) = default;
};

// The key of `text` when it is a GUID written as above (digits in either
// case); false, `key` untouched, for any other text.
bool ParseClsid(std::string_view text, ClsidKey& key) noexcept;

// Hashes texts eight bytes at a time: cheap for the short names and
// CLSID-like texts the handbook keys by. Not noexcept, so that the standard
// maps keep each key's hash beside it.
struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const
    {
        constexpr std::uint64_t kMultiplier = 0x9E3779B97F4A7C15u;
        std::uint64_t hash = text.size() * kMultiplier;
        const char* bytes = text.data();
        std::size_t left = text.size();
        for (; left >= 8; bytes += 8, left -= 8) {
            std::uint64_t word;
            std::memcpy(&word, bytes, 8);
            hash = (hash ^ word) * kMultiplier;
            hash ^= hash >> 29;
        }
        std::uint64_t tail = 0;
        for (std::size_t k = 0; k < left; ++k)
            tail |= std::uint64_t{static_cast<unsigned char>(bytes[k])} << (8 * k);
        hash = (hash ^ tail) * kMultiplier;
        return static_cast<std::size_t>(hash ^ (hash >> 32));
    }
};

// Values by CLSID text, compared byte for byte. GUID texts, nearly all of a
// handbook's, are kept as binary keys with their values in one
// open-addressing array, so a look-up reads the text once and touches one
// or two slots; any other text is kept by its text. Nothing is removed.
template <class V>
class ClsidTable {
public:
    // The value for `text`, or null; valid until the next Assign.
    V* Find(std::string_view text)
    {
        ClsidKey key;
        if (ParseClsid(text, key)) {
            Entry* entry = FindEntry(key);
            return entry ? &entry->value : nullptr;
        }
        if (byText_.empty())
            return nullptr;
        const auto found = byText_.find(text);
        return found == byText_.end() ? nullptr : &found->second;
    }

    // Puts `value` in place of the one for `text` (or adds it). The old
    // value goes once the table is whole again, so that whatever its
    // teardown does may use the table.
    void Assign(std::string_view text, V value)
    {
        [[maybe_unused]] const V old = std::exchange(Slot(text), std::move(value));
    }

    std::size_t Size() const noexcept { return keyed_ + byText_.size(); }

private:
    // The key's fields laid out flat, so that the flag fills its padding.
    struct Fields {
        std::uint64_t high = 0;
        std::uint64_t low = 0;
        std::uint32_t lowerCase = 0;
        bool used = false;
        V value{};

        bool Holds(const ClsidKey& key) const noexcept
        {
            return high == key.high && low == key.low && lowerCase == key.lowerCase;
        }
        ClsidKey Key() const noexcept { return {high, low, lowerCase}; }
    };
    // An entry whose size is a power of two up to a cache line is aligned to
    // it, so that no probe reads two lines for one entry.
    static constexpr std::size_t kEntryAlignment =
        std::has_single_bit(sizeof(Fields)) && sizeof(Fields) <= 64 ? sizeof(Fields) : alignof(Fields);
    struct alignas(kEntryAlignment) Entry : Fields {};

    static std::uint64_t Hash(const ClsidKey& key) noexcept
    {
        const std::uint64_t hash =
            (key.high ^ (key.low * 0xC2B2AE3D27D4EB4Fu) ^ key.lowerCase) * 0x9E3779B97F4A7C15u;
        return hash ^ (hash >> 29);
    }

    std::size_t Home(const ClsidKey& key) const noexcept
    {
        return static_cast<std::size_t>(Hash(key)) & (entries_.size() - 1);
    }

    Entry* FindEntry(const ClsidKey& key) noexcept
    {
        if (entries_.empty())
            return nullptr;
        const std::size_t mask = entries_.size() - 1;
        for (std::size_t i = Home(key);; i = (i + 1) & mask) {
            Entry& entry = entries_[i];
            if (!entry.used)
                return nullptr;
            if (entry.Holds(key))
                return &entry;
        }
    }

    // The value for `text`, default-made when it is new.
    V& Slot(std::string_view text)
    {
        ClsidKey key;
        if (!ParseClsid(text, key)) {
            const auto found = byText_.find(text);
            if (found != byText_.end())
                return found->second;
            return byText_.emplace(std::string(text), V{}).first->second;
        }
        if (Entry* entry = FindEntry(key))
            return entry->value;
        // At most three quarters full, so that probes stay short.
        if ((keyed_ + 1) * 4 > entries_.size() * 3)
            Grow();
        Entry& entry = Free(key);
        entry.high = key.high;
        entry.low = key.low;
        entry.lowerCase = key.lowerCase;
        entry.used = true;
        ++keyed_;
        return entry.value;
    }

    Entry& Free(const ClsidKey& key) noexcept
    {
        const std::size_t mask = entries_.size() - 1;
        std::size_t i = Home(key);
        while (entries_[i].used)
            i = (i + 1) & mask;
        return entries_[i];
    }

    void Grow()
    {
        std::vector<Entry> old(entries_.empty() ? kFirstCapacity : entries_.size() * 2);
        std::swap(entries_, old);
        for (Entry& entry : old) {
            if (entry.used)
                Free(entry.Key()) = std::move(entry);
        }
    }

    static constexpr std::size_t kFirstCapacity = 64;

    std::vector<Entry> entries_;
    std::size_t keyed_ = 0;
    std::unordered_map<std::string, V, TextHash, std::equal_to<>> byText_;
};

}  // namespace mervane
