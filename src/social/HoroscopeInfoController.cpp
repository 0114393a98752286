/*
 * Fetches the horoscope text and lays it out in a scroll view. init prepares a single request
 * object but does not send it; onEnable sends it, and does nothing while init has not yet run. The
 * answer arrives in actionSuccess, which reads the text from that kept request, and a failure
 * opens an error popup whose right button sends the same request again.
 */
#include "social/HoroscopeInfoController.h"

#include "foundation/DebugHelper.h"
#include "net/ActionGetHoroscopeInfo.h"
#include "net/ErrorType.h"
#include "net/InfoController.h"
#include "net/User.h"
#include "platform/gui/Localization.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UIScrollView.h"
#include "platform/gui/UISprite.h"
#include "shell/LobbySceneController.h"
#include "ui/UIBetterGrid.h"

// Forwards the answers of the request's error popup to the controller while it lives.
class HoroscopeInfoController::ErrorAnswer : public IPopupCallBack {
public:
    explicit ErrorAnswer(engine::Ref<HoroscopeInfoController> c) : c_(c) {}
    void onPopupBtnClick(PopupBaseControllerV2* popup, PopupButton button) override {
        if (auto* c = c_.get()) c->onPopupBtnClick(popup, button);
    }

private:
    engine::Ref<HoroscopeInfoController> c_;
};

std::string HoroscopeInfoController::spriteNameOf(int sign) {
    static const char* const names[] = {"Horoscope_Aries",  "Horoscope_Taurus",      "Horoscope_Gemini",
                                        "Horoscope_Cancer", "Horoscope_Leo",         "Horoscope_Virgo",
                                        "Horoscope_Libra",  "Horoscope_Scorpio",     "Horoscope_Sagittarius",
                                        "Horoscope_Capricorn", "Horoscope_Aquarius", "Horoscope_Pisces"};
    // Signs count from 1, so 1 reads names[0] and 12 reads names[11]. For 0 or 13 the name is
    // empty, and init then leaves the sprite as it is.
    if (sign < 1 || sign > 12) return {};
    return names[sign - 1];
}

void HoroscopeInfoController::init(LobbySceneController* lobby) {
    lobbySceneController = engine::Ref<LobbySceneController>(lobby);
    if (auto* t = titleLabel.get()) t->setText(gui::Localization::get("[[common_horoscope_info_title]]"));
    auto user = InfoController::GetInstance()->getInstanceInfo<User>();
    const std::string sprite = user ? spriteNameOf(static_cast<int>(user->horoscrope.type)) : std::string();
    if (auto* s = horoscopeSprite.get(); s && !sprite.empty()) s->setSpriteName(sprite);
    engine::Ref<HoroscopeInfoController> self(this);
    actionGetHoroscopeInfo = std::make_shared<ActionGetHoroscopeInfo>();
    actionGetHoroscopeInfo->setCallback(self);
    // actionFail is not declared as an override of the callback interface, so failures are routed
    // to it through this hook.
    actionGetHoroscopeInfo->actionFailCallback = [self](ActionBase& a, const std::string& code, const std::string& msg) {
        if (auto* s = self.get()) s->actionFail(a, code, msg);
    };
    actionGetHoroscopeInfo->setParams();
}

void HoroscopeInfoController::sendRequest() {
    if (actionGetHoroscopeInfo) actionGetHoroscopeInfo->send();
}

void HoroscopeInfoController::onEnable() {
    if (!actionGetHoroscopeInfo) return;  // not initialised yet
    DebugHelper::Log("HoroscopeInfoController: ask for the horoscope");
    sendRequest();
}

void HoroscopeInfoController::layOutText() {
    // The grid is placed first, because the scroll position and the bars depend on the extent of
    // its content.
    if (auto* g = bGrid.get()) g->Reposition();
    if (auto* v = scrollView.get()) {
        v->resetPosition();
        v->updateScrollbars(true);
    }
}

void HoroscopeInfoController::onDisable() {
    if (auto* d = descriptionLabel.get()) d->setText("");
    layOutText();
}

void HoroscopeInfoController::actionSuccess(ActionBase& action) {
    if (action.actionName() != ActionName::ACTION_GET_HOROSCOPE_INFO || !actionGetHoroscopeInfo) return;
    const std::string text = actionGetHoroscopeInfo->description.value_or("");
    // The server sends a localization key, not finished text; an empty one skips the lookup and
    // blanks the label.
    if (auto* d = descriptionLabel.get()) d->setText(text.empty() ? text : gui::Localization::get(text));
    layOutText();
}

void HoroscopeInfoController::actionFail(ActionBase& action, const std::string&, const std::string& errorMsg) {
    // The popup takes a shared callback, while the controller is an engine component held by Ref,
    // so a small forwarding object stands between them. It is made at the first failure and reused
    // for later ones.
    if (!errorAnswer_) errorAnswer_ = std::make_shared<ErrorAnswer>(engine::Ref<HoroscopeInfoController>(this));
    action.ShowError(ErrorType::RETRY, errorMsg, errorAnswer_);
}

void HoroscopeInfoController::onPopupBtnClick(PopupBaseControllerV2* popup, PopupButton button) {
    // Only the popup of this controller's own request counts; a click from another popup, or one
    // without a popup, is ignored.
    if (!actionGetHoroscopeInfo || !popup || popup != actionGetHoroscopeInfo->ErrorPopup()) return;
    if (button == PopupButton::RIGHT) sendRequest();
}
