#pragma once
// What a tween calls back: anything callable with no arguments, as std::function<void()>
// holds it, but kept inside the object up to kInline bytes whatever its copy is like. The
// standard function keeps only trivially copyable callables inside, so every lambda that
// holds a handle (a Ref, a shared_ptr) costs an allocation for each tween it is given to.
//
// Empty when made from nothing, nullptr, a null function pointer or an empty function;
// calling an empty one throws std::bad_function_call, as std::function does.
#include <cstddef>
#include <functional>
#include <new>
#include <type_traits>
#include <utility>

namespace tween {

class Callback {
public:
    static constexpr size_t kInline = 48;

    Callback() noexcept = default;
    Callback(std::nullptr_t) noexcept {}
    template <typename F, typename D = std::decay_t<F>,
              std::enable_if_t<!std::is_same_v<D, Callback> && std::is_invocable_v<D&>, int> = 0>
    Callback(F&& f) {
        if (isNull(f)) return;
        if constexpr (fitsInside<D>()) {
            ::new (static_cast<void*>(buf_)) D(std::forward<F>(f));
            ops_ = &kInsideOps<D>;
        } else {
            *reinterpret_cast<D**>(buf_) = new D(std::forward<F>(f));
            ops_ = &kOutsideOps<D>;
        }
    }
    Callback(const Callback& o) {
        if (o.ops_) o.ops_->copy(buf_, o.buf_);
        ops_ = o.ops_;
    }
    Callback(Callback&& o) noexcept {
        if (o.ops_) o.ops_->move(buf_, o.buf_);
        ops_ = o.ops_;
        o.ops_ = nullptr;
    }
    Callback& operator=(const Callback& o) {
        if (this != &o) {
            Callback copy(o);
            *this = std::move(copy);
        }
        return *this;
    }
    Callback& operator=(Callback&& o) noexcept {
        if (this != &o) {
            // The callable left behind may own what o lives in: it goes after o is taken.
            Callback old;
            old.take(*this);
            take(o);
        }
        return *this;
    }
    Callback& operator=(std::nullptr_t) noexcept {
        Callback old;
        old.take(*this);
        return *this;
    }
    template <typename F, typename D = std::decay_t<F>,
              std::enable_if_t<!std::is_same_v<D, Callback> && std::is_invocable_v<D&>, int> = 0>
    Callback& operator=(F&& f) {
        return *this = Callback(std::forward<F>(f));
    }
    ~Callback() {
        if (ops_) ops_->destroy(buf_);
    }

    explicit operator bool() const noexcept { return ops_ != nullptr; }
    // The callable is called as itself (a mutable lambda keeps what it changes).
    void operator()() const {
        if (!ops_) throw std::bad_function_call();
        ops_->call(buf_);
    }
    friend bool operator==(const Callback& c, std::nullptr_t) noexcept { return !c; }

private:
    struct Ops {
        void (*call)(void* self);
        void (*copy)(void* to, const void* from);
        void (*move)(void* to, void* from) noexcept;  // from is left destroyed
        void (*destroy)(void* self) noexcept;
    };

    template <typename D>
    static constexpr bool fitsInside() {
        return sizeof(D) <= kInline && alignof(D) <= alignof(std::max_align_t) &&
               std::is_nothrow_move_constructible_v<D>;
    }
    template <typename F>
    static bool isNull(const F& f) {
        if constexpr (std::is_pointer_v<F> || std::is_member_pointer_v<F>)
            return f == nullptr;
        else if constexpr (std::is_constructible_v<bool, const F&> &&
                           std::is_same_v<F, std::function<void()>>)
            return !f;
        else
            return false;
    }

    template <typename D>
    static D& inside(void* p) {
        return *std::launder(reinterpret_cast<D*>(p));
    }
    template <typename D>
    static constexpr Ops kInsideOps{
        [](void* self) { inside<D>(self)(); },
        [](void* to, const void* from) { ::new (to) D(inside<D>(const_cast<void*>(from))); },
        [](void* to, void* from) noexcept {
            ::new (to) D(std::move(inside<D>(from)));
            inside<D>(from).~D();
        },
        [](void* self) noexcept { inside<D>(self).~D(); },
    };
    template <typename D>
    static constexpr Ops kOutsideOps{
        [](void* self) { (**static_cast<D**>(self))(); },
        [](void* to, const void* from) { *static_cast<D**>(to) = new D(**static_cast<D* const*>(from)); },
        [](void* to, void* from) noexcept { *static_cast<D**>(to) = *static_cast<D**>(from); },
        [](void* self) noexcept { delete *static_cast<D**>(self); },
    };

    // Moves o's callable here; this one must be empty.
    void take(Callback& o) noexcept {
        if (o.ops_) o.ops_->move(buf_, o.buf_);
        ops_ = o.ops_;
        o.ops_ = nullptr;
    }

    alignas(std::max_align_t) mutable unsigned char buf_[kInline];
    const Ops* ops_ = nullptr;
};

}  // namespace tween
