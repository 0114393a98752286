/*
 * Plays out board refills on a plain model: a map from cell key to element, in which Chest stands
 * for an empty cell, and a list of the cells that hold a die. The two must change together, since
 * the list tells how many dice to add and the map where they fit. A button press starts a
 * coroutine that reads the inputs, then for each test fills a board without groups, takes dice
 * away and alternates refill and group search. A pool of elements, thinned by cleared groups,
 * weights the next draws. Uploads run as separate coroutines.
 */
#include "board/ChainReactionSimulator.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "foundation/Exceptions.h"
#include "foundation/ObjectExtensions.h"
#include "foundation/QB_Setting.h"
#include "foundation/StringFormat.h"
#include "foundation/UserDefaultGManager.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/Settings.h"
#include "platform/gui/UIInput.h"
#include "platform/http/Client.h"
#include "platform/http/Uri.h"

namespace {

constexpr Element::Type kNormalTypes[] = {Element::Type::Fire, Element::Type::Water, Element::Type::Wood,
                                          Element::Type::Thunder};

const char* typeName(Element::Type t) {
    switch (t) {
        case Element::Type::Fire: return "Fire";
        case Element::Type::Water: return "Water";
        case Element::Type::Wood: return "Wood";
        case Element::Type::Thunder: return "Thunder";
        case Element::Type::Heart: return "Heart";
        case Element::Type::Chest: return "Chest";
        case Element::Type::Other: return "Other";
    }
    return "Other";
}

IntRect simulatorZone() {
    auto disabled = std::make_shared<std::vector<IntVector2>>();
    disabled->push_back({0, 0});
    disabled->push_back({6, 6});
    return IntRect(0, 0, 7, 7, disabled);
}

bool containsCell(const std::vector<IntVector2>& list, IntVector2 cell) {
    return std::find(list.begin(), list.end(), cell) != list.end();
}

// The whole-number value of an input's text, with the conversion error of the value rules.
int inputInt(const engine::Ref<gui::UIInput>& input) {
    // A reference that is not set reads as empty text, so it goes through the same conversion as
    // an input left blank.
    std::string text = input ? input->value() : std::string();
    return ObjectExtensions::ToInt(Value(text));
}

}  // namespace

void ChainReactionSimulator::start() {
    _activeZone = simulatorZone();
    _activeDicesVect.clear();
    if (mask) mask->setActive(false);
    url = engine::Settings::get(kUploadUrlSetting, "");
    if (auto ca = engine::Settings::find("CHAIN_SIM_UPLOAD_CA_FILE")) certificateCheck.caFile = *ca;
}

// A second run begun during the first one's wait would clear its result lines and change the run
// number under it.
void ChainReactionSimulator::onSimulateBtnClick() {
    if (_running) {
        engine::Log::warning("ChainReactionSimulator: a run is already going on");
        return;
    }
    startRoutine("doSim", doSim());
}

int ChainReactionSimulator::clampTestCount(int testCount) { return std::clamp(testCount, 0, c_maxTestCount); }

// Limits the move to 2..23. With 1, simulateBlockClear would take that die in its random half and
// leave nothing for a group to clear, so the attempts would all fail; 24 would ask for the whole
// of a full board.
int ChainReactionSimulator::clampMissDice(int missDice) {
    if (missDice <= 1) return 2;
    if (missDice > c_maxDiceCount - 1) return c_maxDiceCount - 1;
    return missDice;
}

engine::Routine ChainReactionSimulator::doSim() {
    if (_activeZone.width == 0) _activeZone = simulatorZone();
    _running = true;
    _resultLines.clear();
    if (mask) mask->setActive(true);
    int testCount = 0;
    int missDice = 0;
    try {
        // Either conversion may throw. Both come before the run number is taken, so bad text uses
        // up no number.
        testCount = clampTestCount(inputInt(testCountInput));
        missDice = clampMissDice(inputInt(missDiceInput));
    } catch (const std::exception& e) {
        // Bad input ends the run before any test; the overlay does not stay up.
        engine::Log::error(e.what());
        if (mask) mask->setActive(false);
        _running = false;
        co_return;
    }
    _missedDice = missDice;

    auto* prefs = UserDefaultGManager::GetInstance();
    _groupId = prefs->Load<int>("chainReactionSimulatorGID", UserDefaultFileType::UserDefault, 0) + 1;
    prefs->Save<int>(_groupId, "chainReactionSimulatorGID", UserDefaultFileType::UserDefault);

    engine::Log::log("testCount: " + std::to_string(testCount));
    engine::Log::log("missDice: " + std::to_string(missDice));
    // The only suspension in this routine: after it the whole loop of tests runs without yielding,
    // so a large count holds the frame until the last test is done.
    co_await engine::WaitForSeconds(0.5f);

    for (int i = 0; i < testCount; ++i) {
        std::string line;
        if (!runOneTest(i, missDice, line)) {
            engine::Log::error("ChainReactionSimulator: test " + std::to_string(i) + " could not clear " +
                               std::to_string(missDice) + " dice in " + std::to_string(c_maxAttemptsPerTest) +
                               " attempts; skipped");
            // The index moves on, so a skipped test leaves a gap in the numbering: if test 4
            // fails, the lines go from 3 to 5.
            continue;
        }
        _resultLines.push_back(line);
        if (onResultLine) onResultLine(line);
        // Not awaited: each upload goes on by itself, so running() can turn false while posts are
        // still under way.
        if (!url.empty()) startRoutine(uploadLogToServer(line));
        else engine::Log::log("Disabled upload log to server");
        engine::Log::warning(labelResultLine(line));
    }

    if (mask) mask->setActive(false);
    _running = false;
}

bool ChainReactionSimulator::runOneTest(int i, int missDice, std::string& line) {
    bool success = false;
    for (int attempt = 0; attempt < c_maxAttemptsPerTest && !success; ++attempt) {
        _testCount = i;
        // Each attempt starts from nothing, because a failed move has already removed dice and may
        // have thinned the pool. The list must be empty before the fill, which tries to add 24
        // minus its size.
        _activeDicesVect.clear();
        resetRegenPool();
        _gridElementDict = initGridsElement();
        generateGridInfoMap(false);
        printCellsState();
        success = simulateBlockClear(missDice);
        printCellsState();
    }
    if (!success) return false;

    // Counts down the refills, including the last one without a group: a first refill that forms
    // nothing leaves 19, so chainFormed is 20 - 19 = 1, with a single count of 0.
    int left = c_maxAllowChain;
    std::vector<int> clearedPerRefill;
    while (true) {
        generateGridInfoMap(true);
        printCellsState();
        std::vector<std::vector<IntVector2>> comboList;
        bool haveCombo = checkCombo(comboList);
        left -= 1;
        int cleared = 0;
        for (auto& g : comboList) cleared += static_cast<int>(g.size());
        clearedPerRefill.push_back(cleared);
        // Leaves the loop before the cells are emptied, so at the limit the twentieth refill's
        // groups are counted in the line but stay on the board.
        if (left < 1 || !haveCombo) break;
        for (auto& g : comboList)
            for (auto cell : g) {
                emptyCell(cell);
                removeActiveDice(cell);
            }
        printCellsState();
    }
    int chainFormed = c_maxAllowChain - left;

    line = std::to_string(_groupId) + "," + std::to_string(i) + "," + std::to_string(_missedDice) + "," +
           std::to_string(chainFormed) + ",";
    for (int n : clearedPerRefill) line += std::to_string(n) + ",";
    return true;
}

// Keeps the empty part behind the last comma. Two parts end with a comma and a space, the next two
// with a line break and the rest with a comma, so a line ending in "0," comes out ending in "0,,".
std::string ChainReactionSimulator::labelResultLine(const std::string& csv) {
    static const char* prefixes[] = {"GroupId:", "TestCount:", "MissedDice:", "ChainFormed:",
                                     "Each Chain Dice Cleared:"};
    std::vector<std::string> parts;
    size_t from = 0;
    while (true) {
        size_t at = csv.find(',', from);
        parts.push_back(csv.substr(from, at == std::string::npos ? std::string::npos : at - from));
        if (at == std::string::npos) break;
        from = at + 1;
    }
    std::string out;
    for (size_t k = 0; k < parts.size(); ++k) {
        if (k < 5) out += prefixes[k];
        out += parts[k];
        out += k < 2 ? ", " : k < 4 ? "\n" : ",";
    }
    return out;
}

// --- regeneration pool --------------------------------------------------------------------

void ChainReactionSimulator::resetRegenPool() {
    // Equal numbers give each element the same chance. A draw leaves its entry in the pool; single
    // entries are taken out in changeRegenPool.
    regenDicePool.clear();
    for (auto t : kNormalTypes)
        for (int k = 0; k < QB_Setting::regenTypeMax; ++k) regenDicePool.push_back(t);
    engine::Log::log("resetRegenPool");
    printRegenPool();
}

void ChainReactionSimulator::printRegenPool() {
    std::string text = "RegenPool:\n";
    for (auto t : kNormalTypes)
        text += std::string(typeName(t)) + ":" +
                std::to_string(std::count(regenDicePool.begin(), regenDicePool.end(), t)) + "\n";
    engine::Log::log(text);
}

// Takes out one pool entry for each cell in the groups, which makes the elements just cleared
// rarer in the next refill. This must run before the cells are emptied: an emptied cell reads as
// Chest, which the pool does not hold, and nothing would be taken out.
void ChainReactionSimulator::changeRegenPool(const std::vector<std::vector<IntVector2>>& comboList) {
    for (auto& group : comboList)
        for (auto cell : group) {
            auto found = _gridElementDict.find(cell.toKey());
            if (found == _gridElementDict.end()) continue;
            auto it = std::find(regenDicePool.begin(), regenDicePool.end(), found->second.type());
            if (it != regenDicePool.end()) regenDicePool.erase(it);
        }
    // Puts one entry back for an element that ran out, so each of the four can still be drawn.
    for (auto t : kNormalTypes)
        if (std::find(regenDicePool.begin(), regenDicePool.end(), t) == regenDicePool.end())
            regenDicePool.push_back(t);
    engine::Log::log("changeRegenPool");
    printRegenPool();
}

// --- the board model ----------------------------------------------------------------------

std::map<std::string, Element> ChainReactionSimulator::initGridsElement() {
    std::map<std::string, Element> cells;
    for (int x = _activeZone.xMin; x < _activeZone.xMax(); ++x)
        for (int z = _activeZone.zMin; z < _activeZone.zMax(); ++z)
            if (_activeZone.Contains({x, z})) cells.emplace(IntVector2(x, z).toKey(), Element(Element::Type::Chest));
    return cells;
}

bool ChainReactionSimulator::isEmpty(IntVector2 cell) const {
    auto it = _gridElementDict.find(cell.toKey());
    return it != _gridElementDict.end() && it->second.type() == Element::Type::Chest;
}

// Leaves the dice list alone: for a listed die the caller must also drop it from the list, by
// removeActiveDice or by index.
void ChainReactionSimulator::emptyCell(IntVector2 cell) {
    auto it = _gridElementDict.find(cell.toKey());
    if (it != _gridElementDict.end()) it->second = Element(Element::Type::Chest);
}

// A cell not in the list is ignored. simulateBlockClear counts on this for its trial die, which is
// in the grid but was never listed.
void ChainReactionSimulator::removeActiveDice(IntVector2 cell) {
    auto it = std::find(_activeDicesVect.begin(), _activeDicesVect.end(), cell);
    if (it != _activeDicesVect.end()) _activeDicesVect.erase(it);
}

std::vector<IntVector2> ChainReactionSimulator::neighbours(IntVector2 cell) const {
    std::vector<IntVector2> out;
    for (IntVector2 d : {IntVector2(0, 1), IntVector2(0, -1), IntVector2(-1, 0), IntVector2(1, 0)}) {
        IntVector2 n = cell + d;
        if (_activeZone.Contains(n)) out.push_back(n);
    }
    return out;
}

// Makes at most one draw for each die missing from 24. Without chains a die goes only where no
// neighbour shares its element, so the new dice form no group; with chains the cell is drawn
// whatever its neighbours hold. Both modes pass over an empty cell whose neighbours already hold
// all four elements.
void ChainReactionSimulator::generateGridInfoMap(bool allowChain) {
    engine::Log::log(std::string("generateGridInfoMap,allowChain:") + (allowChain ? "True" : "False"));
    int required = c_maxDiceCount - static_cast<int>(_activeDicesVect.size());
    engine::Log::log("numOfDiceRequired:" + std::to_string(required));
    if (required < 1) return;

    // Empty cells, columns low to high and rows low to high within them, with the
    // elements no neighbouring die holds.
    std::vector<std::pair<IntVector2, std::vector<Element>>> candidates;
    for (int x = _activeZone.xMin; x < _activeZone.xMax(); ++x)
        for (int z = _activeZone.zMin; z < _activeZone.zMax(); ++z) {
            IntVector2 cell(x, z);
            if (!_activeZone.Contains(cell) || !isEmpty(cell)) continue;
            std::vector<Element> list = {Element(Element::Type::Fire), Element(Element::Type::Wood),
                                         Element(Element::Type::Water), Element(Element::Type::Thunder)};
            for (auto n : neighbours(cell)) {
                if (isEmpty(n)) continue;
                auto held = _gridElementDict.at(n.toKey()).type();
                list.erase(std::remove_if(list.begin(), list.end(), [&](const Element& e) { return e.type() == held; }),
                           list.end());
            }
            if (!list.empty()) candidates.emplace_back(cell, std::move(list));
        }
    if (candidates.empty())
        engine::Log::error("There are no any possible grid. Try check the algrithm is correct.");

    int repeats = std::min(required, static_cast<int>(candidates.size()));
    for (int r = 0; r < repeats; ++r) {
        if (regenDicePool.empty()) resetRegenPool();  // never drawn from an empty pool
        Element::Type target = regenDicePool[engine::Random::range(0, static_cast<int>(regenDicePool.size()))];
        int pickIndex = -1;
        Element placed(target);
        if (allowChain) {
            if (candidates.empty()) break;
            pickIndex = engine::Random::range(0, static_cast<int>(candidates.size()));
        } else {
            // The drawn element only picks the cell, one of those whose list holds it. What is
            // placed comes from that cell's whole list, so it can be another element, but none
            // that a neighbour holds.
            std::vector<int> holding;
            for (int k = 0; k < static_cast<int>(candidates.size()); ++k)
                for (auto& e : candidates[k].second)
                    if (e.type() == target) {
                        holding.push_back(k);
                        break;
                    }
            // No cell can take the element; the round is spent, and the board may end with fewer
            // than 24 dice.
            if (holding.empty()) continue;
            pickIndex = holding[engine::Random::range(0, static_cast<int>(holding.size()))];
            placed = Element::getRandomElementContains(candidates[pickIndex].second);
        }
        pickIndex = std::clamp(pickIndex, 0, static_cast<int>(candidates.size()) - 1);
        IntVector2 cell = candidates[pickIndex].first;
        _gridElementDict[cell.toKey()] = placed;
        _activeDicesVect.push_back(cell);
        candidates.erase(candidates.begin() + pickIndex);
        // The new die narrows the choice next to it, which keeps later rounds without chains from
        // making a group. Cells are looked up by position because the erase above has shifted the
        // indices.
        for (auto n : neighbours(cell)) {
            auto it = std::find_if(candidates.begin(), candidates.end(), [&](auto& c) { return c.first == n; });
            if (it == candidates.end()) continue;
            auto& list = it->second;
            list.erase(std::remove_if(list.begin(), list.end(),
                                      [&](const Element& e) { return e.type() == placed.type(); }),
                       list.end());
            if (list.empty()) candidates.erase(it);
        }
    }
}

// Takes dice off in two steps: the larger half at random, the rest as groups completed by a trial
// die. With 5, three go at random and 2 remain; a group holding two dice besides the trial die
// takes both, while a group holding one takes one and the last goes at random. After a false
// result the board is partly cleared and has to be laid again.
bool ChainReactionSimulator::simulateBlockClear(int missedDice) {
    int half = static_cast<int>(std::ceil(missedDice * 0.5));
    for (int k = 0; k < half && !_activeDicesVect.empty(); ++k) {
        int at = engine::Random::range(0, static_cast<int>(_activeDicesVect.size()));
        emptyCell(_activeDicesVect[at]);
        _activeDicesVect.erase(_activeDicesVect.begin() + at);
    }
    missedDice -= half;

    std::vector<IntVector2> cells;
    for (int x = _activeZone.xMin; x < _activeZone.xMax(); ++x)
        for (int z = _activeZone.zMin; z < _activeZone.zMax(); ++z)
            if (_activeZone.Contains({x, z})) cells.emplace_back(x, z);
    // Uniformly random visiting order.
    for (int k = static_cast<int>(cells.size()) - 1; k > 0; --k) {
        int j = std::clamp(engine::Random::range(0, k + 1), 0, k);
        std::swap(cells[k], cells[j]);
    }

    for (auto cell : cells) {
        if (!isEmpty(cell)) continue;
        for (auto t : kNormalTypes) {
            _gridElementDict[cell.toKey()] = Element(t);
            std::vector<IntVector2> group, checked;
            checkBlock(cell, group, checked);
            int size = static_cast<int>(group.size());
            // The group includes the trial die, hence the + 1: with 2 dice still to go, a group of
            // three fits and a group of four is turned down, as it would clear too many.
            if (size < QB_Setting::blockSizeThreshold || size > missedDice + 1) {
                emptyCell(cell);
                continue;
            }
            missedDice -= size - 1;
            // Comes before the cells are emptied, since the elements are read from the grid. The
            // trial die counts too: two dice and the trial die take up to three entries from the
            // pool.
            changeRegenPool({group});
            for (auto g : group) {
                emptyCell(g);
                removeActiveDice(g);
            }
            // With 2 or more to go, the remaining elements are tried on this same cell, which is
            // empty again, and then the search moves to other cells.
            if (missedDice >= 2) continue;
            if (missedDice == 1 && !_activeDicesVect.empty()) {
                int at = engine::Random::range(0, static_cast<int>(_activeDicesVect.size()));
                emptyCell(_activeDicesVect[at]);
                _activeDicesVect.erase(_activeDicesVect.begin() + at);
            }
            return true;
        }
    }
    return false;
}

// Flood fill in four directions: collects in blockList the connected cells that hold the start's
// element. A cell already there ends the recursion; checkedDiceList is only read, and the caller
// adds finished groups to it. It should start on a die, since empty cells match each other as
// Chest.
void ChainReactionSimulator::checkBlock(IntVector2 diceIv, std::vector<IntVector2>& blockList,
                                        std::vector<IntVector2>& checkedDiceList) {
    if (containsCell(blockList, diceIv) || containsCell(checkedDiceList, diceIv)) return;
    auto self = _gridElementDict.find(diceIv.toKey());
    if (self == _gridElementDict.end()) return;
    blockList.push_back(diceIv);
    for (IntVector2 d : {IntVector2(1, 0), IntVector2(-1, 0), IntVector2(0, 1), IntVector2(0, -1)}) {
        IntVector2 n = diceIv + d;
        if (!_activeZone.Contains(n)) continue;
        auto it = _gridElementDict.find(n.toKey());
        if (it != _gridElementDict.end() && it->second.type() == self->second.type())
            checkBlock(n, blockList, checkedDiceList);
    }
}

// Searches from each listed die not yet covered by an earlier search, so a group is found once.
// comboList must come in empty, or an old entry would pass for a find. The pool is reset when
// nothing is found and thinned otherwise.
bool ChainReactionSimulator::checkCombo(std::vector<std::vector<IntVector2>>& comboList) {
    std::vector<IntVector2> checked;
    for (auto cell : _activeDicesVect) {
        if (containsCell(checked, cell)) continue;
        std::vector<IntVector2> group;
        checkBlock(cell, group, checked);
        checked.insert(checked.end(), group.begin(), group.end());
        if (static_cast<int>(group.size()) >= QB_Setting::blockSizeThreshold) comboList.push_back(group);
    }
    if (comboList.empty()) {
        resetRegenPool();
        return false;
    }
    changeRegenPool(comboList);
    return true;
}

int ChainReactionSimulator::printCellsState() {
    std::string text = "cellsState:\n";
    int dice = 0;
    for (int z = _activeZone.zMax() - 1; z >= _activeZone.zMin; --z) {
        for (int x = _activeZone.xMin; x < _activeZone.xMax(); ++x) {
            IntVector2 cell(x, z);
            std::string shown;
            if (!_activeZone.Contains(cell)) shown = "N/A";
            else if (isEmpty(cell)) shown = "Nth";
            else {
                shown = typeName(_gridElementDict.at(cell.toKey()).type());
                ++dice;
            }
            text += StringFormat::format("{0,10}", shown);
        }
        text += "\n";
    }
    engine::Log::log(text);
    return dice;
}

// The text is taken by value because the coroutine outlives the caller's loop, where the string is
// a local; a reference would dangle after the first suspension.
engine::Routine ChainReactionSimulator::uploadLogToServer(std::string csv) {
    std::string base = url;
    if (base.empty()) {
        engine::Log::log("Disabled upload log to server");
        co_return;
    }
    auto parts = http::uri::parse(base);
    if (parts.scheme != "https" || !parts.hasAuthority || parts.authority.empty()) {
        // The lines are only ever sent encrypted, to an address of our own choosing.
        engine::Log::error("uploadLogToServer: the upload address must be an https address; nothing sent");
        co_return;
    }
    co_await engine::NextFrame();
    while (!base.empty() && base.back() == '/') base.pop_back();
    std::string address = base + kUploadPath;
    engine::Log::log("uploadLogToServer:" + address);
    // Shared with the reply callback, so the flag still exists if the reply comes after this
    // routine's frame is gone.
    auto done = std::make_shared<bool>(false);
    auto request = http::Client::shared()->createPost(
        address, {{"a", "u"}, {"l", csv}},
        [done](const std::shared_ptr<http::Request>& req, const std::shared_ptr<http::Response>& res) {
            engine::Log::log("reponse:" + (res ? res->dataAsText() : std::string()));
            engine::Log::log("error:" + req->errorText());
            *done = true;
        });
    request->certificateCheck = certificateCheck;
    request->keepAlive = false;  // one short post per line
    request->send();
    // Named first: g++ 12 releases a lambda's captures twice when the lambda is a
    // temporary inside a co_await expression.
    engine::WaitUntil untilReplied([done] { return *done; });
    co_await untilReplied;
}
