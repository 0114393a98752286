#pragma once
// The one way the tutorial's writers change its progress, and the stage-map rule.
//
// Every change reads a fresh copy of the stored Tuto_Data, changes only the fields the step
// owns and stores it back, so a copy taken before another step never overwrites that
// step's bits (a tour that kept its copy across a summon would otherwise drop the summon's
// checkpoint). A save also never sends fewer bits than the server last sent in the profile
// (User.tutor_step): the title menu starts the tutorial from a mask of 0 for any saved
// mask but 1, and its first save must not erase what the server holds.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "net/ActionUpdateTutorialStep.h"
#include "platform/engine/Object.h"

class ActionBase;
class ActionCallBack;
class Tuto_Data;

class TutorialProgress {
  public:
    // A fresh copy of the stored model; none when nothing is stored.
    static std::shared_ptr<Tuto_Data> read();
    // Sets the phase tag on a fresh copy and stores it; false (logged) without a model.
    static bool setPhase(const std::string& phase);

    // Marks the checkpoint on a fresh copy (and the phase, when given), stores it and sends
    // ActionUpdateTutorialStep without the loading overlay, answering to the callback.
    // Without a stored model nothing is stored or sent (logged) and none is returned. A
    // refused save keeps the local bit; the next save sends it again with the whole mask.
    static std::shared_ptr<ActionUpdateTutorialStep> saveCheckpoint(
        int32_t checkpoint, const std::optional<std::string>& phase = std::nullopt,
        std::shared_ptr<ActionCallBack> callback = nullptr);
    template <typename C>
    static std::shared_ptr<ActionUpdateTutorialStep> saveCheckpoint(int32_t checkpoint,
                                                                    const std::optional<std::string>& phase,
                                                                    engine::Ref<C> callback) {
        return save(checkpoint, phase, [callback](ActionBase& a) { a.setCallback(callback); });
    }
    // Told of each phase setPhase and saveCheckpoint store (a tool's walk of the phases);
    // the one who sets it clears it.
    static std::function<void(const std::string&)>& phaseStored();

    // The mask a save sends for the model: its own bits and the profile's.
    static int32_t maskToSend(const Tuto_Data& model);

    // The stage-map rule: the phase tag "{map}_{district}" when the battle on the map is the
    // scripted one ("stage_1" while Finished_STAGE_BATTLE is open; "stage_2" after it until
    // the MapCompletion file marks that map), else empty. The ids come from the settings'
    // tutorial ids, as numbers or numeric texts; a missing or unreadable id means no stage
    // map, with a logged error.
    static std::string stageMapPhase(int32_t mapId, int32_t districtId, int32_t tutorStep);

  private:
    static std::shared_ptr<ActionUpdateTutorialStep> save(int32_t checkpoint,
                                                          const std::optional<std::string>& phase,
                                                          const std::function<void(ActionBase&)>& attach);
};
