#pragma once
// A growable array whose elements never move: storage comes in fixed-size chunks, so a pointer or
// reference to an element stays valid while the pool grows. Component and game-object pools use it
// so that a reference held across the creation of another object never dangles.
#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

template <class T, std::size_t ChunkSize = 512>
class StablePool {
public:
    StablePool() = default;
    StablePool(const StablePool&) = delete;
    StablePool& operator=(const StablePool&) = delete;
    ~StablePool() { clear(); }

    std::size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }

    // Makes room for n elements without allocating later.
    void reserve(std::size_t n)
    {
        while (m_chunks.size() * ChunkSize < n)
            m_chunks.push_back(std::make_unique<Storage[]>(ChunkSize));
    }

    template <class... Args>
    T& emplace_back(Args&&... args)
    {
        reserve(m_size + 1);
        T* p = slot(m_size);
        ::new (static_cast<void*>(p)) T(std::forward<Args>(args)...);
        ++m_size;
        return *p;
    }
    T& push_back(const T& v) { return emplace_back(v); }

    void pop_back()
    {
        --m_size;
        slot(m_size)->~T();
    }

    // Destroys every element; keeps the chunks for reuse.
    void clear()
    {
        while (m_size > 0)
            pop_back();
    }

    T& operator[](std::size_t i) { return *slot(i); }
    const T& operator[](std::size_t i) const { return *const_cast<StablePool*>(this)->slot(i); }
    T& back() { return (*this)[m_size - 1]; }

    template <class F>
    void forEach(F&& f)
    {
        for (std::size_t i = 0; i < m_size; ++i)
            f((*this)[i]);
    }

private:
    struct alignas(T) Storage {
        unsigned char bytes[sizeof(T)];
    };
    T* slot(std::size_t i)
    {
        return std::launder(reinterpret_cast<T*>(m_chunks[i / ChunkSize][i % ChunkSize].bytes));
    }

    std::vector<std::unique_ptr<Storage[]>> m_chunks;
    std::size_t m_size = 0;
};
