#pragma once
// A read-only view of a list the engine owns and keeps changing (a transform's children,
// an object's components). It hands out plain pointers, never the list or its owning
// pointers, so a caller cannot change the list through it.
//
// The view is live: it reads the list as it is now. Its iterators hold a position, not a
// pointer into the list's storage, and the end is the list's current end, so a walk that
// destroys or re-parents objects on the way stays in bounds (it may then skip or revisit
// an item). A caller that changes the list while walking it should walk a snapshot:
// converting the view to a std::vector copies the pointers.
#include <cassert>
#include <compare>
#include <cstddef>
#include <iterator>
#include <memory>
#include <type_traits>
#include <vector>

namespace engine {

template <typename T, typename Stored = T*>
class ListView {
    static T* pointer(const Stored& s) {
        if constexpr (std::is_pointer_v<Stored>)
            return s;
        else
            return s.get();
    }

public:
    using value_type = T*;
    using size_type = std::size_t;

    class iterator {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = T*;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = T*;

        iterator() = default;
        T* operator*() const {
            assert(list_ && at() < list_->size());
            return ListView::pointer((*list_)[at()]);
        }
        T* operator[](difference_type n) const { return *(*this + n); }
        iterator& operator++() {
            index_ = at() + 1;
            return *this;
        }
        iterator operator++(int) {
            iterator old = *this;
            ++*this;
            return old;
        }
        iterator& operator--() {
            index_ = at() - 1;
            return *this;
        }
        iterator operator--(int) {
            iterator old = *this;
            --*this;
            return old;
        }
        iterator& operator+=(difference_type n) {
            index_ = static_cast<size_t>(static_cast<difference_type>(at()) + n);
            return *this;
        }
        iterator& operator-=(difference_type n) { return *this += -n; }
        friend iterator operator+(iterator it, difference_type n) { return it += n; }
        friend iterator operator+(difference_type n, iterator it) { return it += n; }
        friend iterator operator-(iterator it, difference_type n) { return it -= n; }
        friend difference_type operator-(const iterator& a, const iterator& b) {
            return static_cast<difference_type>(a.at()) - static_cast<difference_type>(b.at());
        }
        friend bool operator==(const iterator& a, const iterator& b) { return a.at() == b.at(); }
        friend std::strong_ordering operator<=>(const iterator& a, const iterator& b) { return a.at() <=> b.at(); }

    private:
        friend class ListView;
        static constexpr size_t kEnd = static_cast<size_t>(-1);
        iterator(const std::vector<Stored>* list, size_t index) : list_(list), index_(index) {}
        // The position, with "end" and anything past the list read as the list's end now.
        size_t at() const {
            if (!list_) return 0;
            return index_ < list_->size() ? index_ : list_->size();
        }
        const std::vector<Stored>* list_ = nullptr;
        size_t index_ = 0;
    };
    using const_iterator = iterator;

    ListView() = default;
    explicit ListView(const std::vector<Stored>& list) : list_(&list) {}

    iterator begin() const { return iterator(list_, 0); }
    iterator end() const { return iterator(list_, iterator::kEnd); }
    std::reverse_iterator<iterator> rbegin() const { return std::reverse_iterator<iterator>(end()); }
    std::reverse_iterator<iterator> rend() const { return std::reverse_iterator<iterator>(begin()); }
    size_t size() const { return list_ ? list_->size() : 0; }
    bool empty() const { return size() == 0; }
    T* operator[](size_t i) const {
        assert(i < size());
        return pointer((*list_)[i]);
    }
    // Null when out of range.
    T* at(size_t i) const { return i < size() ? pointer((*list_)[i]) : nullptr; }
    T* front() const { return (*this)[0]; }
    T* back() const { return (*this)[size() - 1]; }

    // A snapshot of the pointers, safe to walk while the list changes.
    std::vector<T*> toVector() const {
        std::vector<T*> out;
        out.reserve(size());
        for (size_t i = 0; i < size(); ++i) out.push_back(pointer((*list_)[i]));
        return out;
    }
    operator std::vector<T*>() const { return toVector(); }

private:
    const std::vector<Stored>* list_ = nullptr;
};

}  // namespace engine
