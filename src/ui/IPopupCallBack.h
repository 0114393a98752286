#pragma once
// The answer interface of a popup, and the handle a popup keeps to it.
//
// Answers go to screens and scene controllers (components, held weakly: a destroyed
// screen gets no answer) and to requests (plain objects, held by shared_ptr until the
// popup goes back to its pool, so a request lives while its error popup is up).
#include <memory>
#include <type_traits>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "ui/PopupButton.h"

class PopupBaseControllerV2;

class IPopupCallBack {
public:
    virtual ~IPopupCallBack() = default;
    virtual void onPopupBtnClick(PopupBaseControllerV2* popupController, PopupButton popupButton) = 0;
};

class PopupCallBackRef {
public:
    PopupCallBackRef() = default;
    PopupCallBackRef(std::nullptr_t) {}
    PopupCallBackRef(std::shared_ptr<IPopupCallBack> owned) : owned_(std::move(owned)) {}
    template <typename T>
        requires(std::is_base_of_v<IPopupCallBack, T> && !std::is_base_of_v<engine::Component, T>)
    PopupCallBackRef(std::shared_ptr<T> owned) : owned_(std::move(owned)) {}
    template <typename T>
        requires(std::is_base_of_v<IPopupCallBack, T> && std::is_base_of_v<engine::Component, T>)
    PopupCallBackRef(T* component) : component_(component), raw_(component) {}

    IPopupCallBack* get() const {
        if (owned_) return owned_.get();
        return component_ ? raw_ : nullptr;
    }
    IPopupCallBack* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    void reset() { *this = PopupCallBackRef(); }
    friend bool operator==(const PopupCallBackRef& a, std::nullptr_t) { return a.get() == nullptr; }

private:
    std::shared_ptr<IPopupCallBack> owned_;
    engine::Ref<engine::Component> component_;
    IPopupCallBack* raw_ = nullptr;
};
