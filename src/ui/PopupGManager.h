#pragma once
// Creates popups from the template registry by name, shows and closes them, returns
// them to the UI pool, finds them, lays out their drawing depth and sorting order so
// that the most recently shown popup is drawn on top, and sends the back key to the
// latest popup. Its list state is class-wide. A show of a popup that is still closing
// waits until the close has ended; a close or despawn asked for meanwhile cancels it.
//
//   popup = PopupGManager::Create<GeneralPopupController>("GeneralPopup");  // once
//   popup->popupName = PopupName::POPUP_GENERAL_CONFIRM; popup->popupCallBack = this;
//   PopupGManager::ShowPopUp(popup, true);       // as often as needed
//   PopupGManager::DespawnPopup(popup);          // when the screen hides
#include <cstdint>
#include <string>
#include <typeinfo>
#include <vector>

#include "foundation/DebugHelper.h"
#include "foundation/PoolHelper.h"
#include "foundation/Singleton.h"
#include "foundation/TemplateGManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Templates.h"
#include "ui/PopupBaseControllerV2.h"

class PopupGManager : public Singleton<PopupGManager> {
public:
    static bool ENABLE_POPUP;
    static const bool supportMultiplePopups;
    static bool enableBackKey;

    template <typename T>
    static T* Create(const std::string& name) {
        PopupGManager* m = GetInstance();
        return m ? m->create<T>(name) : nullptr;
    }
    static void ShowPopUp(PopupBaseControllerV2* popUpController, bool animated);
    static void ShowPopUp(const engine::Ref<PopupBaseControllerV2>& p, bool animated) { ShowPopUp(p.get(), animated); }
    template <typename T>
    static T* ShowPopUp(const std::string& name, bool animated) {
        T* p = Create<T>(name);
        if (p) ShowPopUp(p, animated);
        return p;
    }
    static void ClosePopUp(PopupBaseControllerV2* popUpController, bool animated);
    static void CloseAllPopups(bool animated);
    // Back to the UI pool without a close; the caller's reference becomes none.
    template <typename T>
    static void DespawnPopup(T*& popUpController) {
        PopupBaseControllerV2* p = popUpController;
        popUpController = nullptr;
        despawnInstance(p);
    }
    template <typename T>
    static void DespawnPopup(engine::Ref<T>& popUpController) {
        PopupBaseControllerV2* p = popUpController.get();
        popUpController.reset();
        despawnInstance(p);
    }
    template <typename T>
    static T* FindPopup() {
        for (const auto& p : popupControllers())
            if (PopupBaseControllerV2* q = p.get(); q && typeid(*q) == typeid(T)) return static_cast<T*>(q);
        return nullptr;
    }
    template <typename T>
    static std::vector<T*> FindPopups() {
        std::vector<T*> out;
        for (const auto& p : popupControllers())
            if (PopupBaseControllerV2* q = p.get(); q && typeid(*q) == typeid(T)) out.push_back(static_cast<T*>(q));
        return out;
    }
    static PopupBaseControllerV2* getLatestPopup();

    // Every popup whose object is active, in the order they became active.
    static const std::vector<engine::Ref<PopupBaseControllerV2>>& popupControllers();
    // The popups waiting for an answer (NORMAL), the loading overlay left out, oldest first.
    static std::vector<engine::Ref<PopupBaseControllerV2>> openPopups();
    // Every show handed to a popup since the last reset, in order (for tests and logs).
    static std::vector<engine::Ref<PopupBaseControllerV2>> shownHistory();
    static void resetForTests();

    template <typename T>
    T* create(const std::string& name) {
        DebugHelper::Log("createPopup: " + name);
        TemplateGManager* registry = TemplateGManager::GetInstance();
        auto tpl = registry ? registry->getTemplate<engine::PoolTemplate>(name) : nullptr;
        if (!tpl) return nullptr;
        engine::Transform* t = PoolHelper::QuickSpawn(PoolHelper::PoolType::UI, tpl);
        if (!t) return nullptr;
        attachUnderUIRoot(t->gameObject());
        T* popup = t->gameObject()->getComponent<T>();
        if (!popup) return nullptr;
        popup->init();
        t->gameObject()->setActive(false);
        return popup;
    }
    void showPopup(PopupBaseControllerV2* popUpController, bool animated);
    void closePopup(PopupBaseControllerV2* popupController, bool animated);
    void despawnPopup(PopupBaseControllerV2* popupController);
    void updateAllPopupDepths();

    void awake() override;   // registers the framework's own popup templates
    void update() override;  // the back key

    // Makes a popup template known to the engine (when missing) and to the template
    // registry under its name.
    static void registerPopupTemplate(const std::string& name, engine::Templates::Factory factory);

    // Kept in step by the popups' own activation.
    static void listPopup(PopupBaseControllerV2* p);
    static void unlistPopup(PopupBaseControllerV2* p);

private:
    // Needs no manager instance, so a request's destructor may call it during teardown.
    static void despawnInstance(PopupBaseControllerV2* p);
    static void attachUnderUIRoot(engine::GameObject* go);
    static engine::Routine showRoutine(engine::Ref<PopupGManager> self, engine::Ref<PopupBaseControllerV2> popup,
                                       bool animated);
    // Shows the popup once its close has ended, unless a close or despawn came after.
    static engine::Routine showAfterClose(engine::Ref<PopupGManager> self, engine::Ref<PopupBaseControllerV2> popup,
                                          bool animated, uint64_t id);
};

