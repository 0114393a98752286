#pragma once
// The model store: one slot per model type, holding the shared object the game reads.
// A minimal stand-in with the typed instance slots only; the server-API subsystem
// replaces it (database queries, copies on request) behind the same names.
#include <map>
#include <memory>
#include <mutex>
#include <typeindex>

#include "foundation/PlainSingleton.h"

class InfoController : public PlainSingleton<InfoController> {
public:
    // The stored model of type T (the same object), or nullptr when none is stored.
    template <typename T>
    std::shared_ptr<T> getInstanceInfo() {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = slots_.find(std::type_index(typeid(T)));
        if (it == slots_.end()) return nullptr;
        return std::static_pointer_cast<T>(it->second);
    }

    // Stores the model in the slot of its type (after its init(true), when it has one).
    template <typename T>
    void setInstanceInfo(std::shared_ptr<T> model) {
        if constexpr (requires { model->init(true); })
            if (model) model->init(true);
        std::lock_guard<std::mutex> lock(mutex_);
        if (model)
            slots_[std::type_index(typeid(T))] = std::move(model);
        else
            slots_.erase(std::type_index(typeid(T)));
    }

    void clearAll();

private:
    std::mutex mutex_;
    std::map<std::type_index, std::shared_ptr<void>> slots_;
};
