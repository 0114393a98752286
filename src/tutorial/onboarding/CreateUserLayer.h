#pragma once
// The new player's creation: a name (starting with the localised default name), a gender
// and a zodiac sign, and a referral code where the settings switch referrals on. The
// confirm sends ActionCompleteTutorial with the start hero chosen before; on success the
// first battle's checkpoint, the phase "5.15" and the reply's reward go into Tuto_Data,
// the stored asset version is emptied and "Tuto_MapScene" loads behind the overlay.
//
// The form is tested only when confirmed (the button is always enabled): an empty name,
// no sign or no gender shows the warning popup. A failed request is the request base's
// (its retry and error popup); the form keeps what was entered.
//
// Each zodiac toggle is a child of the grid whose name, up to its first blank, is the
// sign's enumerator name ("Leo", "Leo 2"); the names are compared case-sensitively with
// the table below, in value order.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/DialogData.h"
#include "net/ActionCallBack.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "ui/IPopupCallBack.h"
#include "ui/Layer.h"
#include "ui/PopupCallBack.h"

namespace gui {
class UIButton;
class UIGrid;
class UIInput;
class UILabel;
class UIToggle;
}  // namespace gui
class ActionCompleteTutorial;
class GeneralPopupController;

class CreateUserLayer : public Layer, public ActionCallBack, public PopupCallBack, public IPopupCallBack {
public:
    enum class Gender : int32_t { None = 0, Male = 1, Female = 2 };

    struct GenderCheckBox {
        engine::Ref<gui::UIToggle> uiToggle;
        Gender gender = Gender::None;
    };

    static constexpr const char* kTemplateName = "CreateUserLayer";
    // The enumerator names of Horoscrope::HoroscropeType, index + 1 being the value.
    static const std::array<std::string, 12>& horoscropeNames();
    // The sign a toggle's object name stands for (its part before the first blank); 0 when
    // it names none.
    static int32_t horoscropeOfName(const std::string& objectName);

    engine::Ref<gui::UILabel> userNameLabel;
    engine::Ref<gui::UILabel> codeLabel;
    engine::Ref<gui::UILabel> titleLabel;
    engine::Ref<gui::UILabel> inputNameLabel;
    engine::Ref<gui::UIInput> inputName;
    engine::Ref<gui::UILabel> inputReferCodeLabel;
    engine::Ref<gui::UILabel> selectHoroLabel;
    engine::Ref<gui::UILabel> okBtnLabel;
    engine::Ref<gui::UIButton> confirmBtn;
    engine::Ref<engine::GameObject> codeFrame;
    engine::Ref<gui::UIGrid> horoscropeGrid;
    engine::Ref<gui::UIInput> userNameInput;
    Gender gender = Gender::None;
    int32_t horoscrope = 0;
    std::vector<GenderCheckBox> genderCheckBoxes;
    engine::Ref<GeneralPopupController> _userInfoWarningPopupl;

    // The request in flight (or the last one sent).
    std::shared_ptr<ActionCompleteTutorial> actionCompleteTutorial;

    void init(std::shared_ptr<LayerInfo> info) override;
    void Show() override;
    void Hide() override;
    void actionSuccess(ActionBase& action) override;
    void onLeftBtnClick(std::shared_ptr<Popup> popup) override;
    void onRightBtnClick(std::shared_ptr<Popup>) override {}
    void onCenterBtnClick(std::shared_ptr<Popup>) override {}
    void onPopupBtnClick(PopupBaseControllerV2* popupController, PopupButton popupButton) override;

    void checkConfirmBtnEnabled();
    void onNameInputChange() { checkConfirmBtnEnabled(); }
    void onToggleValueChange();
    void OnGenderPressed();
    void OnConfirmClick();

    void showDialog(std::vector<std::string> sentences, std::vector<DialogData::Emotion> emotions);
    void showPopup(const std::string& description);
    void despawnPopup();
    static engine::Routine real_loadTutoMapScene(engine::Ref<CreateUserLayer> self);

    // The screen's built-in template: the captions, the name and referral fields (each
    // field's label is the label read on confirm), the referral row, the grid of the twelve
    // zodiac toggles, the male and female toggles and the confirm button, bound as the
    // screen's operations.
    static void buildTemplate(engine::GameObject* root);
    static void registerTemplate();
    // The referral field of the built-in template (none for another template).
    engine::Ref<gui::UIInput> referralInput;
};
