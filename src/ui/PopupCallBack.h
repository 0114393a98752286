#pragma once
// How an older popup reports a button: each operation takes the popup's payload. The
// story dialog reports its end as onLeftBtnClick.
//
// PopupCallBackHandle holds an answerer: a component weakly (a destroyed screen gets no
// answer), any other object by shared_ptr.
#include <memory>
#include <type_traits>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

class Popup;

class PopupCallBack {
public:
    virtual ~PopupCallBack() = default;
    virtual void onLeftBtnClick(std::shared_ptr<Popup> popup) = 0;
    virtual void onRightBtnClick(std::shared_ptr<Popup> popup) = 0;
    virtual void onCenterBtnClick(std::shared_ptr<Popup> popup) = 0;
};

class PopupCallBackHandle {
public:
    PopupCallBackHandle() = default;
    PopupCallBackHandle(std::nullptr_t) {}
    template <typename T>
        requires(std::is_base_of_v<PopupCallBack, T> && !std::is_base_of_v<engine::Component, T>)
    PopupCallBackHandle(std::shared_ptr<T> owned) : owned_(std::move(owned)) {}
    template <typename T>
        requires(std::is_base_of_v<PopupCallBack, T> && std::is_base_of_v<engine::Component, T>)
    PopupCallBackHandle(T* component) : component_(component), raw_(component) {}

    PopupCallBack* get() const {
        if (owned_) return owned_.get();
        return component_ ? raw_ : nullptr;
    }
    PopupCallBack* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }

private:
    std::shared_ptr<PopupCallBack> owned_;
    engine::Ref<engine::Component> component_;
    PopupCallBack* raw_ = nullptr;
};
