// The chip summon's content: hero icons for the tab's detail panel, the cube effects and
// sounds of the result screen, and the tab's texts.
#include <string>

#include "ChipContent.h"
#include "platform/engine/AssetBundle.h"

namespace qbserver {

namespace {

const char* const kChipSummonBundle = "chip_summon";
// The detail panel's icons, the first-appearance popup's portraits, the summon screen's
// banners (it opens on its credit tabs before the chip tab is chosen).
const char* const kChipTextures[] = {"#hero_001-icon",     "#hero_002-icon",     "#hero_003-icon",
                                     "#hero_001-portrait", "#hero_002-portrait", "#hero_003-portrait",
                                     "summon_banner_1",    "summon_banner_2"};
// The cube's two effects, the first-appearance popup's burst and rarity effect.
const char* const kChipEffects[] = {"#gfx_0060", "#gfx_0061", "#gfx_0011", "#gfx_0090"};
const char* const kChipSounds[] = {"#sfx_0015", "#sfx_0017", "#sfx_0020", "#sfx_011"};

}  // namespace

void addChipAssetMappingRows(std::vector<Value>& rows, int firstId) {
    Value assets = Value::object();
    int n = 0;
    auto put = [&](const char* name) { assets[std::to_string(++n)] = Value{{"name", name}, {"bid", kChipSummonBundle}}; };
    for (const char* k : kChipTextures) put(k);
    for (const char* k : kChipEffects) put(k);
    for (const char* k : kChipSounds) put(k);
    rows.push_back(Value{{"asset_mapping_id", firstId}, {"category", "gfx"}, {"key", kChipSummonBundle},
                         {"asset_bundle_info", assets.dump()}});
}

void addChipBundles(const std::function<void(const std::string&, const engine::AssetBundleWriter&)>& addBundle) {
    engine::AssetBundleWriter w;
    for (const char* k : kChipTextures) w.addTexture(k, 128, 128);
    for (const char* k : kChipEffects) w.addParticleEffect(k, 1.0f, false);
    for (const char* k : kChipSounds) w.addAudioClip(k, 0.5f);
    addBundle(kChipSummonBundle, w);
}

void addChipTexts(const std::string& category, bool fr, Value& t) {
    if (category == "common") {
        t["summon_button"] = fr ? "Invoquer" : "Summon";
        t["required_chip"] = fr ? "Puces requises" : "Chips needed";
        t["empty_chips"] = fr ? "Aucune puce" : "No chips yet";
        t["no_summon_clip"] = fr ? "Rien à invoquer" : "Nothing to summon";
        t["hero_chip"] = fr ? "Puces" : "Chips";
        t["level"] = fr ? "Niveau" : "Level";  // the chip tab's level caption
    } else if (category == "popup") {
        t["hero_clip_summon"] = fr ? "Invoquer {0} pour {1} puces et {2} pièces ?" : "Summon {0} for {1} chips and {2} coins?";
        t["no_coin"] = fr ? "Pas assez de pièces." : "Not enough coins.";
    }
}

}  // namespace qbserver
