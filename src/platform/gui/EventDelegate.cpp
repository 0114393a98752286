#include "platform/gui/EventDelegate.h"

#include <algorithm>

#include "platform/engine/Engine.h"

namespace gui {

void EventDelegate::execute() const {
    if (!callback_) return;
    auto cb = callback_;  // kept while it runs, even if the callback empties its list
    engine::Engine::guarded("UI event delegate", *cb);
}

void EventDelegate::execute(const List& list) {
    // The list itself is not read again once callbacks run: one of them may free its owner.
    struct Pending {
        std::shared_ptr<const Callback> callback;
        std::shared_ptr<bool> present;
    };
    std::vector<Pending> pending;
    pending.reserve(list.size());
    for (const auto& d : list) pending.push_back({d.callback_, d.present_});
    for (auto& p : pending) {
        // A callback before it may have taken it out of the list.
        if (!p.callback || !p.present || !*p.present) continue;
        engine::Engine::guarded("UI event delegate", *p.callback);
    }
}

void EventDelegate::set(List& list, EventDelegate d) {
    list.clear();
    list.push_back(std::move(d));
}

void EventDelegate::add(List& list, EventDelegate d) {
    for (auto& e : list)
        if (e.sameAs(d)) return;
    list.push_back(std::move(d));
}

bool EventDelegate::remove(List& list, const EventDelegate& d) {
    auto it = std::find_if(list.begin(), list.end(), [&](const EventDelegate& e) { return e.sameAs(d); });
    if (it == list.end()) return false;
    list.erase(it);
    return true;
}

bool EventDelegate::isValid(const List& list) {
    return std::any_of(list.begin(), list.end(), [](const EventDelegate& d) { return d.isValid(); });
}

}  // namespace gui
