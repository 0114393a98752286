#pragma once
// The hero picker of the talent upgrade and removal tabs.
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Object.h"
#include "ui/IPopupCallBack.h"

class HeroSingleSelectorPopupController;
class UserHero;

// Shows the tab's single-hero picker (made on first use and kept in `picker`, answering
// `owner`), offering every hero that has an opened talent slot and a talent, except `shown`.
// False, with a logged error naming `who`, when the picker's template is missing.
bool OfferTalentHeroes(engine::Ref<HeroSingleSelectorPopupController>& picker, PopupCallBackRef owner,
                       const std::shared_ptr<std::vector<std::shared_ptr<UserHero>>>& heroes,
                       const std::shared_ptr<UserHero>& shown, const std::string& who);
