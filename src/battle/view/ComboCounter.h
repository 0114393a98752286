#pragma once
// The combo display at the side of the battle HUD: a column of entries, one per cleared
// block size, largest at slot 0, each showing the block's dice as small die sprites and
// the number of blocks of that size cleared this turn. A new size slides in from the left
// into its sorted slot and pushes the smaller sizes up; a size already shown counts up
// and the incoming copy bursts. The mission result screen reuses the entry with a layout
// in rows of eight.
#include <memory>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/PoolTemplate.h"
#include "platform/engine/Routine.h"

class ComboBlock;

// A die sprite has three children: 0 the plain face, 1 the multi-element face (hidden),
// 2 an extra object shown only on large blocks in the battle.
class ComboCounterNode : public engine::MonoBehaviour {
public:
    static constexpr float c_diceSpriteWidth = 65;
    static constexpr float c_diceSpriteHeight = 68;

    std::shared_ptr<engine::PoolTemplate> diceSpriteTemplate;
    engine::Ref<engine::Transform> diceSpriteContainer;
    engine::Ref<engine::GameObject> crossContainer;
    engine::Ref<engine::Transform> firstDigitContainer, secondDigitContainer;

    // An entry with its containers and up to ten digit images in each place (a place's
    // images are made up to the digit it shows, as it first shows it), for scenes without
    // an entry template; and templates that build one and one die sprite.
    static ComboCounterNode* build(engine::Transform* parent = nullptr);
    static std::shared_ptr<engine::PoolTemplate> defaultTemplate();
    static std::shared_ptr<engine::PoolTemplate> defaultDiceSpriteTemplate();

    void init(int blockSize, int numOfMultiElementDices, bool showDigit, bool forMissionCompleteDisplay);
    void initDigitContainer(bool enabled);
    void updateLabelText(int overrideBlockCount);
    void updateDigit(engine::Transform* digitContainer, int digit);
    void setDiceSprite();
    void changeRandomDiceToMultiElementDice();
    void updateDiceSprite(int numOfMultiElementDicesAdded);
    float destroy();
    void reset();
    void onDespawned() override;

    int blockSize() const { return _blockSize; }
    int totalBlockCount() const { return _totalBlockCount; }
    int numOfMultiElementDices() const { return _totalNumOfMultiElementDices; }
    void addMultiElementDices(int n) { _totalNumOfMultiElementDices += n; }
    const std::vector<engine::Ref<engine::Transform>>& allShowingDice() const { return _allShowingDiceList; }

private:
    // A place's digit images up to `digit` (its child i shows i), hidden, on its layer.
    static void makeDigitsUpTo(engine::Transform* place, int digit);

    bool _digitsOnDemand = false;  // built here with empty places
    bool _forMissionCompleteDisplay = false;
    int _blockSize = 0;
    int _totalBlockCount = 0;
    int _totalNumOfMultiElementDices = 0;
    std::vector<engine::Ref<engine::Transform>> _allShowingDiceList;
};

class ComboCounter : public engine::MonoBehaviour {
public:
    static constexpr float slotHeight = 90;
    std::shared_ptr<engine::PoolTemplate> comboCounterNodeTemplate;

    void init();
    void comboUp(const ComboBlock& comboBlock);
    void insertComboCounterNode(int blockSize, int numOfMultiElementDices);
    engine::Routine doInsertComboCounterNode(int insertToSlot, int blockSize, int numOfMultiElementDices);
    void resetCounter();
    // The entries from slot 0 (largest block) upward.
    const std::vector<engine::Ref<ComboCounterNode>>& entries() const { return _comboCounterNodeList; }

private:
    // An entry of the column's own template comes from its hidden entries first, else the
    // pool; one leaving the column is reset and hidden under it for the next. Moving a whole
    // entry out to the pool and back in would tell each of its objects twice per combo.
    engine::Transform* takeEntry();
    void putAway(ComboCounterNode* node);

    std::vector<engine::Ref<ComboCounterNode>> _comboCounterNodeList;
    std::vector<engine::Ref<ComboCounterNode>> _hiddenEntries;
};
