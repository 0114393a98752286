/*
 * Turns a button's sound type into a clip and plays it through SoundGManager, with a built-in clip
 * as the fallback for the first type.
 */
#include "ui/UI_PlaySound.h"

#include <stdexcept>

#include "foundation/TemplateGManager.h"
#include "ui/SoundGManager.h"

void UI_PlaySound::Play() {
    switch (type) {
        case SoundType::Button_1: {
            auto* sound = SoundGManager::GetInstance();
            // No sound manager means a silent click, not an error; so does a missing registry or
            // template below.
            if (!sound) return;
            if (sound->checkIfBGMExist("#sfx_0001")) {
                SoundGManager::Play("#sfx_0001", false);
                return;
            }
            auto* registry = TemplateGManager::GetInstance();
            auto builtIn = registry ? registry->getTemplate<engine::AudioClipAsset>("Template_SFX_0001") : nullptr;
            if (builtIn) SoundGManager::Play(sound->clipOf(builtIn), false);
            return;
        }
        case SoundType::Button_2:
            SoundGManager::Play("#sfx_0002", false);
            return;
    }
    // Reached only by a value cast from outside the enum, as both named cases return.
    throw std::out_of_range("UI_PlaySound: unknown sound type " + std::to_string(static_cast<int>(type)));
}
