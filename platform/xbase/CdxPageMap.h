#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <utility>
#include <vector>

// Values by page offset (never 0: page 0 is a file header), for the few
// thousand decoded leaves a tag keeps while it is changed: a lookup is one
// probe of a small open-addressed table, not a walk of a bucket list.
//
// Entries live in slots that keep their place while other entries come
// and go. A slot freed by erase() keeps its value's room when asked to,
// and the next insert takes that slot first: a value taken out and put
// back needs no allocation. Iteration visits the entries in slot order.
template <typename T> class CdxPageMap
{
  public:
    struct Entry {
        uint32_t first = 0; // the page offset; 0 in a free slot
        T second = T();
    };

    template <typename E> class Iter
    {
      public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = Entry;
        using difference_type = std::ptrdiff_t;
        using pointer = E*;
        using reference = E&;

        Iter() = default;
        Iter(E* at, E* end) : m_at(at), m_end(end) { skipFree(); }
        E& operator*() const { return *m_at; }
        E* operator->() const { return m_at; }
        Iter& operator++()
        {
            ++m_at;
            skipFree();
            return *this;
        }
        bool operator==(const Iter& other) const { return m_at == other.m_at; }
        bool operator!=(const Iter& other) const { return m_at != other.m_at; }

      private:
        friend class CdxPageMap;
        void skipFree()
        {
            while (m_at != m_end && m_at->first == 0)
                ++m_at;
        }
        E* m_at = nullptr;
        E* m_end = nullptr;
    };
    using iterator = Iter<Entry>;
    using const_iterator = Iter<const Entry>;

    bool empty() const { return m_count == 0; }
    size_t size() const { return m_count; }

    iterator begin() { return iterator(m_slots.data(), m_slots.data() + m_slots.size()); }
    iterator end() { return iterator(m_slots.data() + m_slots.size(), m_slots.data() + m_slots.size()); }
    const_iterator begin() const { return const_iterator(m_slots.data(), m_slots.data() + m_slots.size()); }
    const_iterator end() const
    {
        return const_iterator(m_slots.data() + m_slots.size(), m_slots.data() + m_slots.size());
    }

    iterator find(uint32_t offset)
    {
        const uint32_t slot = lookup(offset);
        return slot == kNone ? end() : at(slot);
    }
    const_iterator find(uint32_t offset) const
    {
        const uint32_t slot = lookup(offset);
        if (slot == kNone)
            return end();
        const Entry* data = m_slots.data();
        return const_iterator(data + slot, data + m_slots.size());
    }
    size_t count(uint32_t offset) const { return lookup(offset) == kNone ? 0 : 1; }

    // The entry of `offset`, made (in the last slot freed, whose value keeps
    // what it held) when there is none; true when made.
    std::pair<iterator, bool> try_emplace(uint32_t offset)
    {
        if (const uint32_t slot = lookup(offset); slot != kNone)
            return {at(slot), false};
        if ((m_count + 1) * 2 > m_table.size())
            grow();
        uint32_t slot;
        if (!m_free.empty()) {
            slot = m_free.back();
            m_free.pop_back();
        } else {
            slot = uint32_t(m_slots.size());
            m_slots.emplace_back();
        }
        m_slots[slot].first = offset;
        place(offset, slot);
        ++m_count;
        return {at(slot), true};
    }
    T& operator[](uint32_t offset) { return try_emplace(offset).first->second; }

    // Frees the entry's slot; its value is reset unless `keepRoom`, in
    // which case the next try_emplace() gets it as it is.
    void erase(iterator it, bool keepRoom = false)
    {
        const uint32_t offset = it->first;
        const uint32_t slot = uint32_t(it.m_at - m_slots.data());
        size_t i = home(offset);
        while (m_table[i].offset != offset)
            i = (i + 1) & (m_table.size() - 1);
        // Backward shift: later entries of the same run move up, so that
        // no probe ever stops at a hole before its entry.
        const size_t mask = m_table.size() - 1;
        for (size_t j = (i + 1) & mask;; j = (j + 1) & mask) {
            if (m_table[j].offset == 0)
                break;
            const size_t want = home(m_table[j].offset);
            // Moves when its home lies cyclically outside (i, j].
            if (((j - want) & mask) >= ((j - i) & mask)) {
                m_table[i] = m_table[j];
                i = j;
            }
        }
        m_table[i] = {};
        m_slots[slot].first = 0;
        if (!keepRoom)
            m_slots[slot].second = T();
        m_free.push_back(slot);
        --m_count;
    }

    // Forgets every entry and the room of their values.
    void clear()
    {
        if (m_slots.empty())
            return;
        std::fill(m_table.begin(), m_table.end(), Cell{});
        m_slots.clear();
        m_free.clear();
        m_count = 0;
    }

  private:
    static constexpr uint32_t kNone = ~uint32_t(0);
    struct Cell {
        uint32_t offset = 0;
        uint32_t slot = 0;
    };

    iterator at(uint32_t slot) { return iterator(m_slots.data() + slot, m_slots.data() + m_slots.size()); }
    size_t home(uint32_t offset) const
    {
        // Offsets are page multiples: the page number, spread by a
        // multiplicative hash over the table's bits.
        return size_t((uint64_t(offset >> 9) * 0x9E3779B97F4A7C15ull) >> m_shift);
    }
    uint32_t lookup(uint32_t offset) const
    {
        if (m_count == 0 || offset == 0)
            return kNone;
        const size_t mask = m_table.size() - 1;
        for (size_t i = home(offset);; i = (i + 1) & mask) {
            if (m_table[i].offset == offset)
                return m_table[i].slot;
            if (m_table[i].offset == 0)
                return kNone;
        }
    }
    void place(uint32_t offset, uint32_t slot)
    {
        const size_t mask = m_table.size() - 1;
        size_t i = home(offset);
        while (m_table[i].offset != 0)
            i = (i + 1) & mask;
        m_table[i] = {offset, slot};
    }
    void grow()
    {
        const size_t size = m_table.empty() ? 64 : m_table.size() * 2;
        m_table.assign(size, Cell{});
        m_shift = 64 - std::countr_zero(size);
        for (uint32_t s = 0; s < m_slots.size(); ++s)
            if (m_slots[s].first != 0)
                place(m_slots[s].first, s);
    }

    std::vector<Cell> m_table;
    int m_shift = 64;
    std::vector<Entry> m_slots;
    std::vector<uint32_t> m_free;
    size_t m_count = 0;
};
