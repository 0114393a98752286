#pragma once
// A developer tool: estimates how often refilling the board after a player's move forms
// new groups by itself (chain reactions). Each test lays a full board of its own model
// (one element per cell, no dice objects), clears what a simulated move would clear,
// then refills and clears until a refill forms no group or the refill limit is reached.
// One comma-separated result line per test goes to the engine log.
//
// The run number survives in the per-user settings ("chainReactionSimulatorGID"). Result
// lines leave the machine only when an upload address is configured (setting
// CHAIN_SIM_UPLOAD_URL), and then only over HTTPS.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "board/Element.h"
#include "foundation/IntRect.h"
#include "foundation/IntVector2.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Routine.h"
#include "platform/http/Request.h"

namespace gui {
class UIInput;
}

class ChainReactionSimulator : public engine::MonoBehaviour {
public:
    static constexpr int c_maxDiceCount = 24;
    static constexpr int c_maxAllowChain = 20;
    // A simulated move can fail to clear the asked number of dice; a test is tried again
    // at most this many times before it is given up (logged), so a run always ends.
    static constexpr int c_maxAttemptsPerTest = 200;
    static constexpr int c_maxTestCount = 20000;
    // The setting that holds the upload address (empty: uploads off) and the script
    // path the lines are posted to.
    static constexpr const char* kUploadUrlSetting = "CHAIN_SIM_UPLOAD_URL";
    static constexpr const char* kUploadPath = "/prototype/crs2.php";

    engine::Ref<gui::UIInput> testCountInput;
    engine::Ref<gui::UIInput> missDiceInput;
    engine::Ref<engine::GameObject> mask;

    std::vector<Element::Type> regenDicePool;
    // Base address of the log endpoint; read from the setting when the component starts.
    std::string url;
    // How the endpoint's certificate is checked (the system's roots unless a CA file is
    // configured with CHAIN_SIM_UPLOAD_CA_FILE).
    http::CertificateCheck certificateCheck;

    void start() override;
    // Bound to the scene's button: starts doSim.
    void onSimulateBtnClick();
    engine::Routine doSim();

    // Every result line of the current (or last) run, in test order.
    const std::vector<std::string>& resultLines() const { return _resultLines; }
    bool running() const { return _running; }
    // Called with each result line as it is made (the command-line tool prints them).
    std::function<void(const std::string&)> onResultLine;

    // The labelled form of a result line that the run logs as a warning.
    static std::string labelResultLine(const std::string& csv);
    // The clamps of the two inputs.
    static int clampTestCount(int testCount);
    static int clampMissDice(int missDice);

protected:
    void resetRegenPool();
    void printRegenPool();
    void changeRegenPool(const std::vector<std::vector<IntVector2>>& comboList);
    std::map<std::string, Element> initGridsElement();
    void generateGridInfoMap(bool allowChain);
    virtual bool simulateBlockClear(int missedDice);
    void checkBlock(IntVector2 diceIv, std::vector<IntVector2>& blockList, std::vector<IntVector2>& checkedDiceList);
    virtual bool checkCombo(std::vector<std::vector<IntVector2>>& comboList);
    int printCellsState();
    engine::Routine uploadLogToServer(std::string csv);

    // One test under number i: a fresh board, the move, the chain loop. False when the
    // simulated move failed c_maxAttemptsPerTest times.
    bool runOneTest(int i, int missDice, std::string& line);
    bool isEmpty(IntVector2 cell) const;
    void emptyCell(IntVector2 cell);
    void removeActiveDice(IntVector2 cell);
    std::vector<IntVector2> neighbours(IntVector2 cell) const;

    std::map<std::string, Element> _gridElementDict;
    IntRect _activeZone;
    std::vector<IntVector2> _activeDicesVect;
    int _testCount = 0;
    int _groupId = 0;
    int _missedDice = 0;
    std::vector<std::string> _resultLines;
    bool _running = false;
};
