#pragma once
// The popup that tells an extraction's reward, which the extraction screen and the star map
// both show.
#include <memory>

#include "platform/engine/Object.h"
#include "ui/IPopupCallBack.h"

class GeneralImagePopupController;
class Reward;

// Shows the reward's first item (count and name) with the reward, in the popup kept in `slot`
// (made on first use, answering `owner`). A reward without an item shows nothing.
void ShowExtractCompletedPopup(engine::Ref<GeneralImagePopupController>& slot, PopupCallBackRef owner,
                               const std::shared_ptr<Reward>& reward);
