#pragma once
// The click sound of one button, played when the UI reports a click on its object.
#include "platform/engine/GameObject.h"

class UI_PlaySound : public engine::MonoBehaviour {
public:
    enum class SoundType { Button_1 = 0, Button_2 = 1 };
    SoundType type = SoundType::Button_1;

    // Button_1: "#sfx_0001" when downloaded, else the built-in click sound; Button_2:
    // "#sfx_0002". Any other value is an out-of-range error.
    void Play();
};
