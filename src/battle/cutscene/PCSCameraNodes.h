#pragma once
// The graph's camera nodes: the darkening layer and the white flash (PCSCameraColor), the
// main camera's shake (PCSCameraShake) and the battle camera's framing (PCSCameraState).
// They only choose the battle UI controller's camera operations and their numbers.
#include <cstdint>

#include "battle/cutscene/PCSStagingNode.h"

class FXLManager;

class PCSCameraColor : public PCSStagingNode {
public:
    enum class Color : int32_t { Black_On = 0, Black_Off = 1, White = 2 };
    Color color = Color::Black_On;

    void onEnable() override;
    void onPresent() override;
    void onFinished() override;
    // The white flash's end callback.
    void onFXEnd(FXLManager* fx);
    std::string className() const override { return "PCSCameraColor"; }
    std::shared_ptr<PCSBase> clone() const override { return cloneAs(*this); }
    bool readSettings(const Value& node, std::string& error) override;
};

class PCSCameraShake : public PCSStagingNode {
public:
    static constexpr float kDuration = 0.3f;

    void onEnable() override;
    void onPresent() override;
    void onFinished() override;
    std::string className() const override { return "PCSCameraShake"; }
    std::shared_ptr<PCSBase> clone() const override { return cloneAs(*this); }
};

class PCSCameraState : public PCSStagingNode {
public:
    enum class State : int32_t { Standard = 0, Full_View = 1, Focus_Self = 2, Battle_Close_Up = 3, Battle_Far = 4 };
    static constexpr float kDuration = 0.5f;
    State state = State::Standard;

    void onEnable() override;
    void onPresent() override;
    void onFinished() override;
    std::string className() const override { return "PCSCameraState"; }
    std::shared_ptr<PCSBase> clone() const override { return cloneAs(*this); }
    bool readSettings(const Value& node, std::string& error) override;
};
