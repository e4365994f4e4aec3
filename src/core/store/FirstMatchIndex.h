#pragma once
// An open-addressing hash index from a case-folded name to the position of the first entry of
// that name. It stores no names: the caller says how to get an entry's name from its
// position, so the index costs eight bytes per entry and never goes stale when an entry's
// text is replaced by one of the same name.
//
// The hash ignores bit 5 of every byte. The locale fold only ever pairs bytes that differ in
// that bit alone (A..Z with a..z, and after 0xC3 the bytes 0x80..0x9E with 0xA0..0xBE), so
// names equal under the fold always hash alike; the few other names it merges are told apart
// by the comparison.

#include "core/text/CaseFold.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

class TFirstMatchIndex {
public:
    // Forgets every entry and keeps the table, so that refilling it allocates nothing.
    void Clear()
    {
        std::fill(Slots_.begin(), Slots_.end(), TSlot{});
        Count_ = 0;
    }
    void Reserve(size_t entries)
    {
        if (entries * 2 > Slots_.size())
            Rehash(Capacity(entries));
    }

    // Records the entry unless an earlier one of the same name is recorded already.
    // NameOf(position) gives the name of the entry at a position.
    template <class NameOf>
    void AddIfFirst(std::string_view name, size_t position, NameOf&& nameOf)
    {
        FindOrAdd(name, position, std::forward<NameOf>(nameOf));
    }

    // The position recorded for the name; when there is none, `position` is recorded and
    // returned. One hash and one probe where Find and then AddIfFirst would take two.
    template <class NameOf>
    size_t FindOrAdd(std::string_view name, size_t position, NameOf&& nameOf)
    {
        if ((Count_ + 1) * 2 > Slots_.size())
            Rehash(Capacity(Count_ + 1) * 2);
        const uint32_t hash = NameHash(name);
        for (size_t slot = hash & Mask();; slot = (slot + 1) & Mask()) {
            TSlot& s = Slots_[slot];
            if (s.PositionPlusOne == 0) {
                s = {hash, static_cast<uint32_t>(position + 1)};
                ++Count_;
                return position;
            }
            if (s.Hash == hash && SameLocaleText(nameOf(s.PositionPlusOne - 1), name))
                return s.PositionPlusOne - 1;
        }
    }

    template <class NameOf>
    std::optional<size_t> Find(std::string_view name, NameOf&& nameOf) const
    {
        if (Count_ == 0)
            return std::nullopt;
        const uint32_t hash = NameHash(name);
        for (size_t slot = hash & Mask();; slot = (slot + 1) & Mask()) {
            const TSlot& s = Slots_[slot];
            if (s.PositionPlusOne == 0)
                return std::nullopt;
            if (s.Hash == hash && SameLocaleText(nameOf(s.PositionPlusOne - 1), name))
                return s.PositionPlusOne - 1;
        }
    }

    // FNV-1a over the bytes with bit 5 cleared. Hashing a word at a time bought nothing
    // measurable against the file's own reading and writing.
    static uint32_t NameHash(std::string_view name)
    {
        uint32_t hash = 2166136261u;
        for (const char c : name) {
            hash ^= static_cast<unsigned char>(c) & 0xDFu;
            hash *= 16777619u;
        }
        return hash;
    }

private:
    struct TSlot {
        uint32_t Hash = 0;
        uint32_t PositionPlusOne = 0;  // 0: empty
    };

    static size_t Capacity(size_t entries)
    {
        size_t capacity = 16;
        while (capacity < entries * 2)
            capacity *= 2;
        return capacity;
    }
    size_t Mask() const { return Slots_.size() - 1; }

    // Moves the slots into a larger table; the stored hashes make names unnecessary here.
    void Rehash(size_t capacity)
    {
        std::vector<TSlot> old(capacity);
        old.swap(Slots_);
        for (const TSlot& s : old) {
            if (s.PositionPlusOne == 0)
                continue;
            size_t slot = s.Hash & Mask();
            while (Slots_[slot].PositionPlusOne != 0)
                slot = (slot + 1) & Mask();
            Slots_[slot] = s;
        }
    }

    std::vector<TSlot> Slots_;
    size_t Count_ = 0;
};
