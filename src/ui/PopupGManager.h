#pragma once
// Stand-in of the screen framework's popup manager: popups are plain objects taken from a
// pool by template name; the manager records which are open. ENABLE_POPUP false stops new
// popups from showing. State goes back to empty on engine::Engine::resetForTests().
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ui/PopupBaseControllerV2.h"

class PopupGManager {
public:
    static bool ENABLE_POPUP;

    // A popup of type T from the pool of that template (a new one when none is idle),
    // initialised and not shown.
    template <typename T>
    static std::shared_ptr<T> Create(const std::string& templateName) {
        std::shared_ptr<T> popup;
        if (auto idle = takeIdle(templateName)) popup = std::dynamic_pointer_cast<T>(idle);
        if (!popup) popup = std::make_shared<T>();
        popup->templateName = templateName;
        popup->init();
        return popup;
    }
    static void ShowPopUp(const std::shared_ptr<PopupBaseControllerV2>& popup, bool animated = true);
    // Back to its pool: closed, callback dropped, reference cleared.
    static void DespawnPopup(std::shared_ptr<PopupBaseControllerV2>& popup);
    template <typename T>
    static void DespawnPopup(std::shared_ptr<T>& popup) {
        std::shared_ptr<PopupBaseControllerV2> base = popup;
        DespawnPopup(base);
        popup.reset();
    }
    static void CloseAllPopups(bool animated = true);

    // What is showing now, oldest first.
    static std::vector<std::shared_ptr<PopupBaseControllerV2>> openPopups();
    // Every popup shown since the last reset, in order (a popup shown twice is listed twice).
    static std::vector<std::shared_ptr<PopupBaseControllerV2>> shownHistory();
    static void resetForTests();

private:
    static std::shared_ptr<PopupBaseControllerV2> takeIdle(const std::string& templateName);
};
