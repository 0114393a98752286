#pragma once
// One die of the board: its cell, its six face elements (opposite faces share one), the
// face on top as its real rotation gives it, and its look (element materials, the chest
// look, the translucent virtual copy that shows where queued rolls end). Its motion is
// run by the shared state objects (standing, falling, moving, shaking, destroying).
//
// Materials and templates are set on the die template and shared by every die: a colour
// change on one material reaches every die that uses it. The die's own renderer has six
// material slots, one per face (see c_materialsToFaceName).
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "board/Element.h"
#include "foundation/Direction.h"
#include "foundation/IntVector2.h"
#include "platform/engine/AnimationClip.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Material.h"
#include "platform/engine/PoolTemplate.h"
#include "platform/engine/Renderer.h"

class DiceState;

class Dice : public engine::MonoBehaviour {
public:
    enum class FaceName : int32_t { Front = 0, Back = 1, Up = 2, Down = 3, Left = 4, Right = 5 };
    using FaceElementDict = std::map<FaceName, Element>;
    using FaceElementDictPtr = std::shared_ptr<FaceElementDict>;
    using DiceCallback = std::function<void(Dice*)>;

    static constexpr float c_startY = 20;
    static constexpr float c_diceDefaultScale = 2.5f;
    // Face -> the slot of its material in the renderer's list of six.
    static const std::map<FaceName, int>& c_materialsToFaceName();
    // The shared materials' render queues are set once per run.
    static bool is_material_render_queue_set;

    // The shared state objects.
    static DiceState* standingState();
    static DiceState* fallingState();       // 0.4 s
    static DiceState* feverFallingState();  // 0.2 s
    static DiceState* movingState();
    static DiceState* shakingState();
    static DiceState* destroyingState();

    // --- set on the template ---
    engine::MaterialPtr FireMaterial, WaterMaterial, WoodMaterial, ThunderMaterial, HeartMaterial;
    engine::MaterialPtr Fire_Virtual_Material, Water_Virtual_Material, Wood_Virtual_Material,
        Thunder_Virtual_Material, Heart_Virtual_Material;
    engine::MaterialPtr Fire_Multi_Material, Water_Multi_Material, Wood_Multi_Material, Thunder_Multi_Material,
        Heart_Multi_Material;
    engine::MaterialPtr ChestBoxMaterial, ChestBox_Virtual_Material;
    std::shared_ptr<engine::PoolTemplate> anchorTemplate;            // an empty pivot
    std::shared_ptr<engine::PoolTemplate> fallingAnimationTemplate;  // landing animation with a child "origin"
    std::vector<engine::AnimationClipPtr> fallingAnimationList;
    std::shared_ptr<engine::PoolTemplate> chestTemplate;             // chest box with its opening animation

    // --- the die's state, read by the board, written through the operations below ---
    IntVector2 coordinate;
    IntVector2 prevousCoordinate;
    FaceElementDictPtr facesElement;
    DiceState* _diceState = nullptr;
    DiceCallback _onFallDone, _onMoveDone, _onDestroyDone;
    QuorvelBrevint::Direction _movingDir;
    int _destroyingBlockSize = 0;

    // Starts a die taken from the pool: high above its cell, with the given look, standing.
    virtual void init(int x, int z, const FaceElementDict& faceMap, const engine::Quaternion& rotation);
    // The chest look when the map's Up is Chest, else the face look from Up, Front, Right.
    virtual void setDiceAppearance(const FaceElementDict& faceMap, bool isVirtual, float alpha);
    // The face whose outward axis is within the 0.8 threshold of the world's up.
    FaceName diceTopFace() const;
    Element::Type diceTopFaceElementType() const;
    // The same readings from the die's world rotation when the caller has it already (a pass
    // over many dice under one parent reads the parent's rotation once, not once per die).
    FaceName topFaceFor(const engine::Quaternion& worldRotation) const;
    Element::Type topFaceElementTypeFor(const engine::Quaternion& worldRotation) const;
    // The same as topFaceElementTypeFor(normalize(parentRotation * localRotation)), the die's
    // world rotation from its parent's and its own (the caller read them). The top's element
    // is kept with the two rotations it was read from: a die that has not turned since (most
    // dice, from one turn end's pass to the next) gives it again without the rotation
    // arithmetic or the face search. The die's looks write facesElement (in place when nothing
    // else holds the map) and drop the kept reading; nothing else writes the map in place.
    Element::Type topFaceElementTypeUnder(const engine::Quaternion& parentRotation,
                                          const engine::Quaternion& localRotation) const;
    int getNumOfElementOfDice() const { return _numOfElementOfDice; }
    virtual void updateCoordinate(QuorvelBrevint::Direction dir);

    virtual void initAsVirtualDice();
    virtual void setVirtualDiceWithRealDiceStatus(Dice* realDice);
    virtual void moveVirtualDice(QuorvelBrevint::Direction dir);
    virtual void hideVirtualDice();

    virtual void setDiceState(DiceState* state);
    virtual void fall(bool fallInFever, DiceCallback onFallDone);
    virtual void move(DiceCallback onMoveDone, QuorvelBrevint::Direction dir);
    virtual void stand();
    virtual void shake();
    virtual void destroy(DiceCallback onDestroyDone, int destroyingBlockSize);

    virtual void doSink(float duration);
    virtual void doFloat(float duration);
    engine::Routine doChestOpenAnimation();
    engine::Routine doChestCloseAnimation();

    virtual void changeDiceToSingleElement(Element::Type type);
    virtual void changeDiceToMultiRandomElements(int numOfElementType);
    // Plays the element-change effect and answers its length (0 when it cannot be played).
    virtual float playChangeElementFX();

    // The roll's quarter turn about the world axis, and the world vector of a side.
    static engine::Quaternion rollRotation(QuorvelBrevint::Direction dir);
    static engine::Vector3 rollEuler(QuorvelBrevint::Direction dir);
    static engine::Vector3 sideVector(QuorvelBrevint::Direction dir);
    static void resetForTests();

    const std::vector<engine::MaterialPtr>& usingMaterialList() const { return _usingMaterialList; }
    engine::Transform* chestBox() const { return _chestBoxTrans.get(); }
    engine::Renderer* diceRenderer() const;

protected:
    virtual void applyFaceLook(const Element& up, const Element& front, const Element& right, bool isVirtual,
                               float alpha);
    virtual void applyChestLook(bool isVirtual, float alpha);
    const engine::MaterialPtr& materialFor(Element::Type type, int set) const;  // set: 0 plain, 1 virtual, 2 multi
    void setRenderQueuesOnce();
    // Each material of the look once, in the list's order: the list holds one per face, and
    // two tweens of one material to one value would only write it twice.
    template <typename F>
    void forEachUsedMaterial(F&& f) const {
        for (size_t i = 0; i < _usingMaterialList.size(); ++i) {
            const engine::MaterialPtr& m = _usingMaterialList[i];
            bool seen = false;
            for (size_t j = 0; j < i && !seen; ++j) seen = _usingMaterialList[j] == m;
            if (!seen) f(m);
        }
    }

    int _numOfElementOfDice = 0;
    struct TopReading {
        engine::Quaternion parentRotation, localRotation;
        Element::Type element;  // of the face found on top, Other when facesElement lacks it
    };
    mutable std::optional<TopReading> _lastTopReading;  // a reading that found a face
    std::vector<engine::MaterialPtr> _usingMaterialList;
    engine::Ref<engine::Transform> _chestBoxTrans;
};
