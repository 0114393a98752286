#pragma once
// One shield icon of an enemy's info container, with a blinking count of the rounds its
// kind still lasts, and the static operations that keep a container's icons and their
// description texts in step with the character's shields. The icons fill the first
// slots of the container's row in the order they were made.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "battle/skills/DamageShield.h"
#include "battle/skills/Shield.h"
#include "battle/skills/StateShield.h"
#include "platform/engine/Component.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UISprite.h"
#include "platform/gui/UIWidget.h"

class InGame_Character;

class UI_ShieldEffectNode : public engine::MonoBehaviour {
public:
    using NodeDict = std::map<Shield::ShieldType, engine::Ref<UI_ShieldEffectNode>>;
    // Icon sprite name -> description, in the order the entries were added.
    using InfoList = std::vector<std::pair<std::string, std::string>>;
    using Slots = std::vector<engine::Ref<gui::UIWidget>>;

    engine::Ref<gui::UISprite> shieldSprite;
    engine::Ref<gui::UILabel> shieldCountDownLabel;
    // The description list this node last wrote into.
    std::shared_ptr<InfoList> shieldEffectInfo;

    // Brings the icons and descriptions in step with the character's shields; makes the
    // map and the list when they are none.
    static void updateShieldEffectNodes(const InGame_Character& character, const Slots& slots,
                                        std::shared_ptr<NodeDict>& nodeDict, std::shared_ptr<InfoList>& infoList);
    // None when the slot row is full or the icon template is missing (logged).
    static UI_ShieldEffectNode* createNode(const Slots& slots, std::shared_ptr<NodeDict>& nodeDict,
                                           Shield::ShieldType type, bool isInfinity, int duration);
    static void removeNode(const Slots& slots, std::shared_ptr<NodeDict>& nodeDict, Shield::ShieldType type);
    static const char* spriteNameOf(Shield::ShieldType type);

    void init(Shield::ShieldType type, bool isInfinity, int duration);
    void updateShieldUI(bool isInfinity, int duration);
    // Composes the descriptions of one kind (State: every state shield) from its list.
    void showShieldDetailInfo(std::shared_ptr<InfoList>& infoList, const NodeDict& nodeDict, Shield::ShieldType type,
                              const DamageShield::DiceCountDamageShield::List& diceList,
                              const DamageShield::BlockCountDamageShield::List& blockList,
                              const DamageShield::CriticalDamageShield::List& criticalList,
                              const std::vector<std::shared_ptr<StateShield>>& stateList);

    // The words of a description.
    static std::string comparisonWord(int baseOn);
    static std::string elementWordForDiceCount(int elementTypeIntCode, int numOfElementType);
    static std::string elementWordForBlockCount(int elementTypeIntCode);
    static std::string durationWord(bool isInfinity, int duration);
    static std::string stateWord(State::StateType type);
    static std::string percentageWord(float percentage);
    static void setInfo(InfoList& list, const std::string& sprite, const std::string& text);

    void onDespawned() override;

private:
    void blink(int duration, bool isInfinity);
    bool _isInfinity = false;
};

// One line of the shield information popup: an icon and its description.
class UI_ShieldInfo : public engine::MonoBehaviour {
public:
    engine::Ref<gui::UISprite> infoSprite;
    engine::Ref<gui::UILabel> infoLabel;

    void init(const std::string& spriteName, const std::string& infoText);
};
