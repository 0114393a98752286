#include "Autoplay.h"

#include "ClientScenes.h"
#include "net/InfoController.h"
#include "net/User.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Settings.h"
#include "platform/gui/UICamera.h"
#include "platform/gui/UIInput.h"
#include "platform/gui/UIToggle.h"
#include "shell/AccountLoginPopupController.h"
#include "shell/BindAccountPopupController.h"
#include "shell/ChooseLoginPopupController.h"
#include "shell/CreateAccountPopupController.h"
#include "shell/DownloadPopupController.h"
#include "shell/LobbyLayer.h"
#include "shell/MainMenuLayer.h"
#include "ui/GeneralPopupController.h"
#include "ui/LayerController.h"
#include "ui/LoadingPopupController.h"
#include "ui/Loading.h"
#include "ui/PopupGManager.h"

namespace qbclient {

namespace {

// Frames between two taps, so each screen has settled (popups animate in and out).
constexpr long kSettleFrames = 15;

engine::GameObject* findActive(engine::GameObject* root, const std::string& path) {
    if (!root) return nullptr;
    engine::Transform* t = root->transform()->find(path);
    if (!t || !t->gameObject()->activeInHierarchy()) return nullptr;
    return t->gameObject();
}

// Taps the object under root: a press and a release through the event system.
bool tap(engine::GameObject* root, const std::string& path) {
    engine::GameObject* go = findActive(root, path);
    if (!go) {
        engine::Log::warning("Play: nothing to tap at " + (root ? root->name() : std::string("?")) + "/" + path);
        return false;
    }
    engine::Log::log("Play: tap " + root->name() + "/" + path);
    gui::UICamera::click(go);
    return true;
}

// Selects the text field by tapping it and types the text.
bool type(engine::GameObject* root, const std::string& path, const std::string& text) {
    engine::GameObject* go = findActive(root, path);
    gui::UIInput* input = go ? go->getComponent<gui::UIInput>() : nullptr;
    if (!input) return false;
    gui::UICamera::click(go);
    input->setValue(text);
    // A field keeps at most its character limit; a cut value would not log in later.
    return input->value() == text;
}

std::string setting(const char* key) { return engine::Settings::get(key, ""); }

}  // namespace

bool Autoplay::wait(long frame, long frames) {
    if (frame < nextFrame_) return true;
    nextFrame_ = frame + frames;
    return false;
}

void Autoplay::fail(const std::string& reason) {
    engine::Log::error("Play: stopped: " + reason);
    finish(1);
}

void Autoplay::frameLimitReached(long frame) {
    fail("the frame limit (" + std::to_string(frame) + " frames) passed before the lobby; last seen: " + lastSeen_);
}

void Autoplay::tick(long frame) {
    if (finished()) return;
    PopupBaseControllerV2* popup = PopupGManager::getLatestPopup();
    LayerController* layers = LayerController::GetInstance();
    Layer* layer = layers ? layers->getCurrentLayer() : nullptr;

    // A message popup other than the start-game one is an error the player cannot pass.
    if (auto* general = dynamic_cast<GeneralPopupController*>(popup); general && general->isShown()) {
        auto* menu = dynamic_cast<MainMenuLayer*>(layer);
        if (!menu || general != menu->_startGamePopupController.get()) {
            fail("an error popup says: " + general->description());
            return;
        }
    }
    if (auto* lobby = dynamic_cast<LobbyLayer*>(layer);
        lobby && lobby->getLayerState() == Layer::LayerState::STATIC && !Loading::IsActive() &&
        engine::SceneManager::activeScene().name == "LobbyScene") {
        auto user = InfoController::GetInstance()->getInstanceInfo<User>(true);
        if (!user) {
            fail("the lobby is shown without a player");
            return;
        }
        engine::Log::log("Play: lobby reached as " + std::to_string(user->account_id));
        finish(0);
        return;
    }
    if (wait(frame, 1)) return;

    // Popups show above the loading overlay (the start-game popup comes with it still on).
    if (popup && !dynamic_cast<LoadingPopupController*>(popup)) {
        if (popup->getPopStatus() != PopupState::NORMAL) return;
        engine::GameObject* root = popup->gameObject();
        if (dynamic_cast<DownloadPopupController*>(popup)) {
            lastSeen_ = "the download popup";
            return;  // it runs by itself
        }
        lastSeen_ = "the popup " + root->name();
        const std::string name = setting("PLAY_ACCOUNT_NAME"), password = setting("PLAY_ACCOUNT_PASSWORD");
        if (dynamic_cast<BindAccountPopupController*>(popup)) {
            tap(root, "GameAccountButton");
        } else if (dynamic_cast<CreateAccountPopupController*>(popup) || dynamic_cast<AccountLoginPopupController*>(popup)) {
            if (name.empty() || password.empty()) {
                fail("the settings PLAY_ACCOUNT_NAME and PLAY_ACCOUNT_PASSWORD are needed for the account form");
                return;
            }
            if (++formsSent_ > 3) {
                fail("the account form came back " + std::to_string(formsSent_ - 1) + " times");
                return;
            }
            bool typed = type(root, "AccountIDInput", name) && type(root, "PasswordInput", password);
            if (typed && findActive(root, "ConfirmPasswordInput")) typed = type(root, "ConfirmPasswordInput", password);
            if (!typed) {
                fail("the account form does not take the login name or password (too long for its field?)");
                return;
            }
            if (engine::GameObject* box = findActive(root, "PrivacyCheckbox")) {
                auto* toggle = box->getComponent<gui::UIToggle>();
                if (toggle && !toggle->value()) tap(root, "PrivacyCheckbox");
            }
            tap(root, "OkButton");
        } else if (dynamic_cast<ChooseLoginPopupController*>(popup)) {
            tap(root, "AccountLogInButton");
        } else if (dynamic_cast<GeneralPopupController*>(popup)) {
            tap(root, "OkPanel/CenterButton");  // the start-game popup
        } else {
            fail("an unexpected popup: " + root->name());
            return;
        }
        nextFrame_ = frame + kSettleFrames;
        return;
    }

    if (Loading::IsActive()) {
        lastSeen_ = "the loading overlay";
        return;
    }
    if (auto* menu = dynamic_cast<MainMenuLayer*>(layer); menu && menu->getLayerState() == Layer::LayerState::STATIC) {
        lastSeen_ = "the title menu";
        if (login_ && !loginPressed_) {
            if (tap(menu->gameObject(), "LogInButton")) loginPressed_ = true;
        } else if (menu->isStartButtonVisible()) {
            if (++startPresses_ > 3) {
                fail("the title menu came back to its start button " + std::to_string(startPresses_ - 1) + " times");
                return;
            }
            tap(menu->gameObject(), "GameStartButton");
        }
        nextFrame_ = frame + kSettleFrames;
        return;
    }
    if (layer) lastSeen_ = "the screen " + layer->gameObject()->name();
}

}  // namespace qbclient
