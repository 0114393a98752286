/*
 * Loads zone rows and turns their JSON text into floor and wall cells. Two stores save work:
 * fromContent keeps initialised rows by id for the current zone file, and getParsedZoneDataDict
 * keeps parsed layouts by their text, under a lock. On a miss the latter calls parseZoneData,
 * where a bad value throws and a single catch turns the exception into a logged null result.
 * Callers share a kept zone row but own their copy of a layout.
 */
#include "board/Zone.h"

#include <exception>
#include <mutex>
#include <unordered_map>

#include "board/ContentRows.h"
#include "foundation/DatabaseGManager.h"
#include "foundation/DebugHelper.h"
#include "foundation/ObjectExtensions.h"
#include "platform/engine/Engine.h"

namespace {

// Throws on a missing key, so a malformed layout ends in parseZoneData's catch instead of reading
// as zero.
int intAt(const Value& object, const char* key) {
    if (!object.is_object() || !object.contains(key))
        throw std::invalid_argument(std::string("missing \"") + key + "\"");
    return ObjectExtensions::ToInt(object.at(key));
}

// Numbers the rows downwards in list order: three rows get z 2, 1 and 0. Within a row, x counts up
// from 0.
GridRows parseWall(const Value& rows) {
    if (!rows.is_array()) throw std::invalid_argument("a wall layer is not a list");
    GridRows out;
    int depth = 3;
    for (const Value& row : rows) {
        if (!row.is_array()) throw std::invalid_argument("a wall row is not a list");
        --depth;
        std::vector<GridData> cells;
        int i = 0;
        for (const Value& cellObject : row) {
            GridData cell;
            cell.x = i++;
            cell.z = depth;
            cell.tileId = intAt(cellObject, "tileId");
            cell.rotation = intAt(cellObject, "rotate");
            cell.active = 0;
            cells.push_back(cell);
        }
        out.push_back(std::move(cells));
    }
    return out;
}

}  // namespace

void Zone::init(bool forceInit) {
    if (isInitiated(forceInit)) return;
    // The cast does not check the number, so a type outside 1 to 7 gives a value that matches no
    // enumerator.
    real_type = static_cast<ZoneType>(type);
}

namespace {
// The zone rows read from one file, by id (a route's fights come back to a few zones).
struct KeptZones {
    std::string file;
    std::unordered_map<int, std::shared_ptr<Zone>> byId;
};
}  // namespace

std::shared_ptr<Zone> Zone::fromContent(int zoneId) {
    KeptZones& kept = ContentRows::kept<KeptZones>();
    const std::string file = ContentRows::fileOf("Zone");
    // Another file name drops the kept rows, so an id is not answered from the previous database.
    // An empty name switches the store off, and the row is then read on each call.
    if (file.empty() || file != kept.file) kept = KeptZones{file, {}};
    if (!file.empty()) {
        auto it = kept.byId.find(zoneId);
        if (it != kept.byId.end()) return it->second;
    }
    auto rows = DatabaseGManager::GetInstance()->getDataFromDB<Zone>(DatabaseGManager::QueryEnum::GetZoneByZoneId,
                                                                     {DBParam(zoneId)});
    std::shared_ptr<Zone> zone = rows.empty() ? nullptr : rows.front();
    if (!zone) return nullptr;  // asked again next time
    // Initialised before it is stored, so a row found in the store already has its real_type.
    zone->init(true);
    if (!file.empty()) kept.byId.emplace(zoneId, zone);
    return zone;
}

namespace {

// Layouts parsed before, by their text: every fight of a route reads its zone's row again
// (a new row object with the same text), and the layout's parse is most of a fight's start.
// Each caller gets a copy of its own: the board and its input share, and change, the
// disabled cells of theirs.
struct ParsedZone {
    std::shared_ptr<const ZoneLayout> layout;
    int activeZoneCount = 0;
};

struct ParsedZones {
    std::mutex lock;
    std::unordered_map<std::string, ParsedZone> byText;
};

ParsedZones& parsedZones() {
    static ParsedZones zones;
    return zones;
}

// A content has a few dozen zones; more texts than this are some other use (tests of
// malformed layouts): the store starts again.
constexpr size_t kMaxParsedZones = 256;

// Copying the struct alone would share disabledArea through its pointer. The list is cloned as
// well, so that a caller changing its disabled cells leaves the kept layout as parsed.
std::shared_ptr<ZoneLayout> copyOf(const ZoneLayout& parsed) {
    auto copy = std::make_shared<ZoneLayout>(parsed);
    if (parsed.activeZone.disabledArea)
        copy->activeZone.disabledArea = std::make_shared<std::vector<IntVector2>>(*parsed.activeZone.disabledArea);
    return copy;
}

}  // namespace

std::shared_ptr<ZoneLayout> Zone::getParsedZoneDataDict() {
    auto& zones = parsedZones();
    {
        std::lock_guard<std::mutex> guard(zones.lock);
        auto it = zones.byText.find(data);
        if (it != zones.byText.end()) {
            // The count is a by-product of parsing, so a hit has to restore it from the store. The
            // copy is made while the lock is held, because another thread could clear the map.
            activeZoneCount = it->second.activeZoneCount;
            return copyOf(*it->second.layout);
        }
    }
    // Parsed outside the lock, so a long parse does not hold up other threads. Two threads may
    // parse the same text at once; the later one just replaces an equal entry. A failed parse is
    // not stored and will be tried and logged again.
    std::shared_ptr<ZoneLayout> layout = parseZoneData();
    if (!layout) return nullptr;
    std::lock_guard<std::mutex> guard(zones.lock);
    if (zones.byText.size() >= kMaxParsedZones) zones.byText.clear();
    // The store takes a copy because the caller is about to own, and may change, the layout
    // returned below.
    zones.byText[data] = ParsedZone{copyOf(*layout), activeZoneCount};
    return layout;
}

std::shared_ptr<ZoneLayout> Zone::parseZoneData() {
    activeZoneCount = 0;
    try {
        Value json = Value::parse(data);
        auto layout = std::make_shared<ZoneLayout>();
        auto disabled = std::make_shared<std::vector<IntVector2>>();
        if (!json.contains("layer0Data") || !json.at("layer0Data").is_object())
            throw std::invalid_argument("missing \"layer0Data\"");
        const Value& floor = json.at("layer0Data");
        int count = 0;
        // The upper bounds are end positions, not lengths: startY 2 with mapHeight 10 gives the
        // rows x = 2 to 9. The inner loop treats startX and mapWidth the same way.
        for (int x = intAt(json, "startY"); x < intAt(json, "mapHeight"); ++x) {
            const std::string xKey = std::to_string(x);
            if (!floor.contains(xKey)) throw std::invalid_argument("no floor row " + xKey);
            const Value& row = floor.at(xKey);
            std::vector<GridData> cells;
            for (int z = intAt(json, "startX"); z < intAt(json, "mapWidth"); ++z) {
                const std::string zKey = std::to_string(z);
                if (!row.is_object() || !row.contains(zKey))
                    throw std::invalid_argument("no floor cell " + xKey + "|" + zKey);
                const Value& c = row.at(zKey);
                GridData cell;
                cell.x = x;
                cell.z = z;
                cell.tileId = intAt(c, "tileId");
                // Floor angles are shifted by a quarter turn, so a stored 90 becomes 0; parseWall
                // keeps wall angles as stored.
                cell.rotation = intAt(c, "rotate") - 90;
                cell.active = intAt(c, "active");
                cell.decoId = intAt(c, "decoId");
                if (c.contains("scaleX")) cell.scaleX = intAt(c, "scaleX");
                // An inactive cell still gets its entry in the row; it is only listed as disabled
                // in addition.
                if (cell.active != 0) ++count;
                else disabled->emplace_back(x, z);
                cells.push_back(cell);
            }
            layout->zoneData.push_back(std::move(cells));
        }
        const int side = intAt(json, "activezone");
        // The square starts at cell (0, 0) whatever startX and startY are. The list holds the
        // inactive cells of the whole floor, including those outside the square.
        layout->activeZone = IntRect(0, 0, side, side, disabled);
        if (!json.contains("layer0XYData")) throw std::invalid_argument("missing \"layer0XYData\"");
        if (!json.contains("layer0YZData")) throw std::invalid_argument("missing \"layer0YZData\"");
        layout->layer0XYData = parseWall(json.at("layer0XYData"));
        layout->layer0YZdata = parseWall(json.at("layer0YZData"));
        // Set only once the walls have been read too, so an exception on the way leaves the count
        // at 0.
        activeZoneCount = count;
        return layout;
    } catch (const std::exception& e) {
        DebugHelper::LogError("Zone " + std::to_string(zone_id) + ": the layout cannot be read: " + e.what());
        return nullptr;
    }
}

const MemberTable<Zone>& Zone::members() {
    using C = Zone;
    // Built once, on the first call. real_type and activeZoneCount are left out because init and
    // the parser derive them.
    static const MemberTable<C> table = MemberTable<C>("Zone")
                                            .inherit(DataModelBase::members())
                                            .field("zone_id", &C::zone_id)
                                            .field("name", &C::name)
                                            .field("type", &C::type)
                                            .field("data", &C::data);
    return table;
}
