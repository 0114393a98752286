/*
 * Gives the fuzz targets a repeatable start for each input and a place on disk to work in. A reset
 * puts the engine back to a known state and points its folders into one scratch directory that
 * lasts as long as the process. The content tables are built there once, but a reset drops the
 * database's link to them, so battleContent() has to run again after resetEngine() before content
 * is read. The error count runs on across resets, so callers compare two readings.
 */
#include "FuzzSupport.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "BattleBuilder.h"
#include "BattleFixture.h"
#include "foundation/DatabaseGManager.h"
#include "foundation/Value.h"
#include "map/Map.h"
#include "platform/engine/Device.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Workers.h"

namespace qbfuzz {

namespace {

int errorLines = 0;

std::string makeScratch() {
    const char* base = std::getenv("TMPDIR");
    // An unset or empty TMPDIR falls back to /tmp. mkdtemp overwrites the six X characters in
    // place, hence the writable, null-terminated copy below.
    std::string templ = std::string(base && *base ? base : "/tmp") + "/qbfuzz-XXXXXX";
    std::vector<char> buf(templ.begin(), templ.end());
    buf.push_back('\0');
    if (!mkdtemp(buf.data())) {
        std::perror("qbfuzz: cannot create a scratch folder");
        std::abort();
    }
    std::string dir = std::string(buf.data()) + "/";
    // The exit handler is a plain function pointer and cannot capture, so the path is kept in a
    // static. It is built before the handler is registered, which means it is destroyed only after
    // the handler has run.
    static const std::string removeAtExit = dir;
    std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(removeAtExit, ec);
    });
    return dir;
}

}  // namespace

int loggedErrors() { return errorLines; }

const std::string& scratchDir() {
    static const std::string dir = makeScratch();
    return dir;
}

void resetEngine() {
    engine::Engine::resetForTests();
    engine::Log::setSink([](engine::LogLevel level, const std::string&) {
        if (level == engine::LogLevel::Error || level == engine::LogLevel::Exception) ++errorLines;
    });
    // Worker jobs run on the calling thread, so one input is finished when its call returns.
    engine::Workers::setInline(true);
    engine::Device::setPersistentDataPath(scratchDir() + "persistent");
    engine::Device::setTemporaryCachePath(scratchDir() + "cache");
    engine::Device::setDeviceUniqueIdentifier("fuzz-device");
}

bool writeFile(const std::string& path, const Bytes& bytes) {
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

qbtest::BattleBuilder& battleContent() {
    static qbtest::BattleBuilder battle(scratchDir() + "battle-content");
    auto* db = DatabaseGManager::GetInstance();
    db->savingPath_db = battle.content().folder();
    db->SetDBFileNames(battle.content().fileNames());
    return battle;
}

std::shared_ptr<Map> readMap(const uint8_t* data, size_t size) {
    // The false turns parse exceptions off: bad text comes back as a discarded value, tested next.
    const Value mapData = Value::parse(std::string(reinterpret_cast<const char*>(data), size), nullptr, false);
    if (mapData.is_discarded()) return nullptr;
    auto map = std::make_shared<Map>();
    map->map_id = 101;
    try {
        map->parsingMapData(mapData, qbtest::BattleFixture::seededEnemySkills());
    } catch (const std::exception&) {
        return nullptr;  // the game start's failure path
    }
    return map;
}

void fail(const std::string& what) {
    std::fprintf(stderr, "%s\n", what.c_str());
    std::abort();
}

}  // namespace qbfuzz
