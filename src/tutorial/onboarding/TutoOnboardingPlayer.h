#pragma once
// The automatic player of the onboarding: plays it as a new player who follows the screens.
// Called once after each frame, it
// - hands the scripted battle to the automatic tutorial player (the battle controller that
//   the caller names, while it lives);
// - outside the battle, reads each open story dialog through, one tap per sentence after a
//   short settle;
// - on the start-hero choice taps the candidate of the chosen hero (the first slot when
//   none is chosen or the hero is not offered), then OK;
// - on the player creation types the name (cut to the field's limit as the field cuts it),
//   switches on the chosen gender and zodiac toggles, then confirms (once per screen).
//
// It acts through what a player reaches (slot click triggers, buttons, toggles, the name
// field) and reads only what is on screen.
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Object.h"
#include "tutorial/battle/TutorialPlayer.h"
#include "tutorial/onboarding/CreateUserLayer.h"

class ChooseStartHeroLayer;
class GameController;

class TutoOnboardingPlayer {
  public:
    struct Options {
        int32_t heroId = 0;  // the start hero to choose (0: the first slot's)
        std::string name = "Aster";
        CreateUserLayer::Gender gender = CreateUserLayer::Gender::Female;
        std::string zodiac = "Leo";
        float settle = 0.3f;  // game seconds before each tap
        TutorialPlayer::Options battle;
    };

    TutoOnboardingPlayer() = default;
    explicit TutoOnboardingPlayer(Options options) : options_(std::move(options)), battle_(options_.battle) {}

    void afterStep(GameController* battle);

    // What it did, in order ("dialog", "hero 13", "ok", "create Aster", "confirm").
    std::vector<std::string> actions;
    const TutorialPlayer& battlePlayer() const { return battle_; }

  private:
    bool readDialog(double now);
    bool chooseHero(double now);
    bool createPlayer(double now);

    Options options_;
    TutorialPlayer battle_;
    double dialogSeenAt_ = -1;  // when the open dialog was first seen
    double seenAt_ = -1;        // when the screen to play was first seen
    double lastTapAt_ = -1;
    engine::Ref<ChooseStartHeroLayer> chosenOn_;  // the choice screen already tapped
    engine::Ref<ChooseStartHeroLayer> okOn_;      // the choice screen whose OK was pressed
    engine::Ref<CreateUserLayer> confirmedOn_;    // the creation screen already confirmed
};
