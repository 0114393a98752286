#pragma once
// The graph's nodes that move things on the field: PCSMove (the attacker to its first
// target, the board's centre or home, with a puff of ground dust as it leaves), PCSFlip
// (the attacker's or the targets' facing) and PCSShoot (one projectile per target from a
// bone of the attacker, pooled again when the flight time is over).
#include <cstdint>
#include <string>
#include <vector>

#include "battle/cutscene/PCSStagingNode.h"
#include "platform/engine/Transform.h"

class BattleUnit;
class FXLManager;

class PCSMove : public PCSStagingNode {
public:
    static constexpr float kDuration = 0.3f;
    PCSBase::Destination destination = PCSBase::Destination::Self;
    int32_t destinationIdx = 0;  // the editor's drop-down index

    void onEnable() override;
    void onPresent() override;
    void onFinished() override;
    // "GFX0166" (a hero) or "GFX0167" under the first UI root on the layer "Hero", at the
    // unit's 2D position.
    static FXLManager* playGroundDirtGFX(BattleUnit* unit);
    std::string className() const override { return "PCSMove"; }
    std::shared_ptr<PCSBase> clone() const override { return cloneAs(*this); }
    bool readSettings(const Value& node, std::string& error) override;

private:
    void moveTo(BattleUnit* unit, const engine::Vector3& worldGoal);
};

class PCSFlip : public PCSStagingNode {
public:
    enum class SpawnOn : int32_t { Self = 0, Target = 1 };
    enum class State : int32_t { Normal = 0, Flipped = 1 };
    SpawnOn spawnOn = SpawnOn::Self;
    State state = State::Normal;

    void onEnable() override;
    void onPresent() override;
    void onFinished() override;
    static void flip(BattleUnit* unit, State state);
    std::string className() const override { return "PCSFlip"; }
    std::shared_ptr<PCSBase> clone() const override { return cloneAs(*this); }
    bool readSettings(const Value& node, std::string& error) override;
};

class PCSShoot : public PCSStagingNode {
public:
    enum class FlyingType : int32_t { Straight = 0, Projectile = 1, Up_And_Down = 2 };
    enum class Destination : int32_t { Target = 0, FixPosition = 1 };

    std::shared_ptr<engine::PoolTemplate> FXTemplate;
    std::string FXTemplateId;  // content form: the effect id ("GFX0070") of the template
    float duration = 0;
    FlyingType flyingType = FlyingType::Straight;  // every type flies straight
    std::string spawnBoneName;
    Destination destination = Destination::Target;
    PCSBase::FixPosition fixPosition = PCSBase::FixPosition::Pos_Center;
    std::string hitBoneName;
    std::vector<engine::Ref<FXLManager>> _fxInstanceList;  // run time
    int32_t spawnBoneIdx = 0, hitBoneIdx = 0;               // editor drop-down indices
    engine::Ref<engine::Transform> _shoot3DAnchor, _shootUIAnchor;  // not used in play

    void onEnable() override;
    void onPresent() override;
    void onFinished() override;
    // The control point of a curved flight: the midpoint of p1 and p2 moved by n along
    // the segment's normal (-dy, dx). Nothing flies curved yet.
    static engine::Vector3 findPN(const engine::Vector3& p1, const engine::Vector3& p2, float n);
    std::string className() const override { return "PCSShoot"; }
    std::shared_ptr<PCSBase> clone() const override { return cloneAs(*this); }
    bool readSettings(const Value& node, std::string& error) override;
};
