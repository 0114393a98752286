#pragma once
// A multicast event. Each subscription gets a token, so one subscription can be taken
// out by identity. Handlers added or removed while the event is raised take effect
// from the next raise (a removed one is not called if it has not run yet).
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

using EventToken = uint64_t;

template <typename... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    EventToken subscribe(Handler h) {
        EventToken t = ++nextToken_;
        entries_->push_back({t, std::make_shared<Handler>(std::move(h))});
        return t;
    }
    EventToken operator+=(Handler h) { return subscribe(std::move(h)); }
    bool unsubscribe(EventToken t) {
        auto& v = *entries_;
        auto it = std::find_if(v.begin(), v.end(), [t](const Entry& e) { return e.token == t; });
        if (it == v.end()) return false;
        *it->handler = nullptr;  // a pending call in a running raise sees it gone
        v.erase(it);
        return true;
    }
    void clear() {
        for (auto& e : *entries_) *e.handler = nullptr;
        entries_->clear();
    }
    size_t size() const { return entries_->size(); }
    bool empty() const { return entries_->empty(); }
    bool has(EventToken t) const {
        return std::any_of(entries_->begin(), entries_->end(), [t](const Entry& e) { return e.token == t; });
    }

    void invoke(Args... args) const {
        auto snapshot = *entries_;
        for (auto& e : snapshot)
            if (*e.handler) (*e.handler)(args...);
    }
    void operator()(Args... args) const { invoke(args...); }

private:
    struct Entry {
        EventToken token;
        std::shared_ptr<Handler> handler;
    };
    std::shared_ptr<std::vector<Entry>> entries_ = std::make_shared<std::vector<Entry>>();
    EventToken nextToken_ = 0;
};

}  // namespace engine
