#pragma once
// The board of the scripted battle: the battle's own board with the lessons' changes, all
// keyed by the tutorial phase. The first cell map is always empty (a lesson never resumes
// a half-played board); the refill planner lays fixed single-element boards in the lesson
// phases; block detection is off while a freshly laid lesson board must stand; the
// demonstration phase "9.3.2" clears its blocks once, in a fixed order. It adds the lesson
// cells (setActiveZone), the move check and the board resets the scripted states call.
#include <memory>
#include <string>
#include <vector>

#include "board/DiceController.h"

class Tuto_Data;

class Tuto_DiceController : public DiceController {
  public:
    using DiceController::doComboEffect;

    // A lesson board: the cells of each element (every die shows its element on all faces).
    struct Layout {
        std::string name;
        std::vector<std::pair<IntVector2, Element::Type>> dice;
    };
    // The board laid out in a phase, none for a phase that plans through the base.
    static const Layout* layoutFor(const std::string& phase);
    // The lesson cells of a phase (empty for a phase outside the table).
    static const std::vector<IntVector2>& lessonCellsOf(const std::string& phase);

    // The copy of the progress the "1.3.1" and "1.4" layouts took (none before).
    std::shared_ptr<Tuto_Data> tutoData;
    bool hotFix9_3_2 = false;

    // The move check of the phase, once every die is static.
    bool checkIfInputValid(const std::string& phase) const;
    // Disables (true) or enables again (false) every cell of the 7 x 7 square outside the
    // phase's lesson cells, in the list the input shares.
    void setActiveZone(bool setDisable, const std::string& phase);
    // Every die stands.
    void resetDices();
    // Empties the board at once: the pending rolls go, the ghosts return, every die's cell
    // is freed and the die goes back to the pool.
    void resetAllDices();

  protected:
    GridInfoMap initGridsInfo(const SerializableGridInfoDict* snapshot, bool isResumingGame) override;
    void generateGridInfoMap(bool allowChain, bool genHeartEnabled) override;
    void checkBlock(Dice* dice, DiceList& blockList, DiceList& checkedList) override;
    engine::Routine doComboEffect(std::shared_ptr<ComboList> comboList, OnComboUp onComboUp,
                                  OpenChestEvent openChestEvent,
                                  float comboEachBlockDestroyInterval) override;

  private:
    void layOut(const Layout& layout);
    void runBasePlanner(bool allowChain, const std::string& phase);
    // The "9.3.2" order: the first block of each (size, element) pair.
    static std::shared_ptr<ComboList> reorderFor9_3_2(const ComboList& given);
    static engine::Routine passRoutine(engine::Ref<Tuto_DiceController> self,
                                       std::shared_ptr<ComboList> comboList, OnComboUp onComboUp,
                                       OpenChestEvent openChestEvent, float interval);
    // The base pass, reachable from the static routine.
    engine::Routine basePass(std::shared_ptr<ComboList> comboList, OnComboUp onComboUp,
                             OpenChestEvent openChestEvent, float interval);
};

// The tutorial's phase tag as the store holds it now (empty without a progress record).
std::string tutoCurrentPhase();
