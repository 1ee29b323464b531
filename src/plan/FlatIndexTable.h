#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// A set of numbered items (numbers >= 0) found by hash, for items kept in a list of their
// own: the table holds only each item's number and hash, in one array with open addressing,
// so adding an item allocates nothing once the table has room (a node-based set allocates for
// every item). The caller hashes and compares the items:
//
//   FlatIndexTable table;
//   const std::uint64_t h = hashOf(item);
//   const int found = table.find(h, [&](int i) { return items[i] == item; });
//   if (found < 0) { items.push_back(item); table.insert(h, int(items.size()) - 1); }
//
// Not thread-safe; one owner at a time.
class FlatIndexTable
{
public:
    // A hash of an address for items that are pointers: the allocator's addresses share their
    // low bits, so they are mixed first.
    static std::uint64_t hashOfAddress(const void* address)
    {
        std::uint64_t h = std::uint64_t(reinterpret_cast<std::uintptr_t>(address));
        h ^= h >> 33;
        h *= 0xff51afd7ed558ccdull;
        return h ^ (h >> 33);
    }

    void clear()
    {
        m_slots.clear();
        m_count = 0;
    }

    // Room for count items before the table grows.
    void reserve(std::size_t count)
    {
        std::size_t size = 16;
        while (size < 2 * count)
            size *= 2;
        if (size > m_slots.size())
            rehash(size);
    }

    // The number of the item with hash h for which same(number) holds, or -1.
    template <class Same>
    int find(std::uint64_t h, Same same) const
    {
        if (m_slots.empty())
            return -1;
        const std::size_t mask = m_slots.size() - 1;
        for (std::size_t k = std::size_t(h) & mask;; k = (k + 1) & mask) {
            const Slot& slot = m_slots[k];
            if (slot.number < 0)
                return -1;
            if (slot.hash == h && same(slot.number))
                return slot.number;
        }
    }

    // Adds item `number` with hash h (not already in the table).
    void insert(std::uint64_t h, int number)
    {
        if (2 * (m_count + 1) > m_slots.size())
            rehash(m_slots.empty() ? 16 : 2 * m_slots.size());
        place(h, number);
        ++m_count;
    }

private:
    struct Slot
    {
        std::uint64_t hash = 0;
        int number = -1;
    };

    void place(std::uint64_t h, int number)
    {
        const std::size_t mask = m_slots.size() - 1;
        std::size_t k = std::size_t(h) & mask;
        while (m_slots[k].number >= 0)
            k = (k + 1) & mask;
        m_slots[k] = Slot{h, number};
    }

    void rehash(std::size_t size)
    {
        std::vector<Slot> old;
        old.swap(m_slots);
        m_slots.assign(size, Slot());
        for (const Slot& slot : old)
            if (slot.number >= 0)
                place(slot.hash, slot.number);
    }

    std::vector<Slot> m_slots;
    std::size_t m_count = 0;
};
