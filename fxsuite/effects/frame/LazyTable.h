// A table of one kernel call's values, each worked out the first time a
// pixel asks for it and read back after: the same value the pixel would have
// computed, at the cost of one computation per entry rather than per pixel.
// Rows are made when first touched, so a call over a few pixels pays for
// little more than it reads; threads may share the table, an entry raced for
// being written twice with the same value. A position outside the table, or
// a row beyond the most it makes, is computed as it comes.
#pragma once

#include <atomic>
#include <cmath>
#include <cstdint>
#include <memory>
#include <mutex>
#include <type_traits>
#include <vector>

namespace qvr3 {

template <class T>
class LazyTable {
public:
    // unset: a value compute never answers (a NaN for floating point).
    LazyTable(int32_t rows, int32_t columns, T unset, int32_t mostRows)
        : rows_(rows > 0 ? rows : 0),
          columns_(columns > 0 ? columns : 0),
          unset_(unset),
          rowsLeft_(mostRows),
          index_(new std::atomic<Entry*>[static_cast<size_t>(rows_)])
    {
        for (int32_t r = 0; r < rows_; ++r)
            index_[r].store(nullptr, std::memory_order_relaxed);
    }

    // compute() when the entry at (row, column) is not yet known.
    template <class Compute>
    T Get(int32_t row, int32_t column, Compute&& compute) const
    {
        if (row < 0 || row >= rows_ || column < 0 || column >= columns_)
            return compute();
        Entry* entries = index_[row].load(std::memory_order_acquire);
        if (!entries && !(entries = Made(row)))
            return compute();
        std::atomic<T>& entry = entries[column];
        T v = entry.load(std::memory_order_relaxed);
        if (IsUnset(v)) {
            v = compute();
            entry.store(v, std::memory_order_relaxed);
        }
        return v;
    }

private:
    using Entry = std::atomic<T>;

    bool IsUnset(T v) const
    {
        if constexpr (std::is_floating_point_v<T>)
            return std::isnan(v);
        else
            return v == unset_;
    }

    // The row, made now if no thread has; null once the most rows are made.
    Entry* Made(int32_t row) const
    {
        const std::lock_guard lock(making_);
        if (Entry* entries = index_[row].load(std::memory_order_relaxed))
            return entries;
        if (rowsLeft_ <= 0)
            return nullptr;
        --rowsLeft_;
        std::unique_ptr<Entry[]>& entries = made_.emplace_back(new Entry[static_cast<size_t>(columns_)]);
        for (int32_t c = 0; c < columns_; ++c)
            entries[c].store(unset_, std::memory_order_relaxed);
        index_[row].store(entries.get(), std::memory_order_release);
        return entries.get();
    }

    int32_t rows_, columns_;
    T unset_;
    mutable int32_t rowsLeft_;
    std::unique_ptr<std::atomic<Entry*>[]> index_;
    mutable std::vector<std::unique_ptr<Entry[]>> made_;
    mutable std::mutex making_;
};

}  // namespace qvr3
