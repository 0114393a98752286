// The talent screen's content: the effects its tabs play (the upgrade's and the inherit's
// results by talent rate, the awake's success and failure, the inherit's burst, and the
// looping slot border, pairing arrow and target arrow), the picker's and the tabs' sounds,
// and every text the four tabs, the hero picker and the talent tips show.
#include <string>

#include "TalentContent.h"
#include "platform/engine/AssetBundle.h"

namespace qbserver {

namespace {

const char* const kTalentBundle = "hero_talent";
// 0197-0201 the upgrade's result by rate, 0202-0206 the inherit target's, 0207/0208 the
// awake's success and failure, 0209 the inherit's burst.
const char* const kTalentEffects[] = {"#gfx_0197", "#gfx_0198", "#gfx_0199", "#gfx_0200", "#gfx_0201",
                                      "#gfx_0202", "#gfx_0203", "#gfx_0204", "#gfx_0205", "#gfx_0206",
                                      "#gfx_0207", "#gfx_0208", "#gfx_0209"};
// The chosen slot's border, the inherit's pairing arrow and the upgrade's arrow.
const char* const kTalentLoopingEffects[] = {"#gfx_0226", "#gfx_0227", "#gfx_0228"};
// The picker's tap and refusal, the awake's result.
const char* const kTalentSounds[] = {"#sfx_001", "#sfx_002", "#sfx_015"};

}  // namespace

void addTalentAssetMappingRows(std::vector<Value>& rows, int firstId) {
    Value assets = Value::object();
    int n = 0;
    auto put = [&](const char* name) { assets[std::to_string(++n)] = Value{{"name", name}, {"bid", kTalentBundle}}; };
    for (const char* k : kTalentEffects) put(k);
    for (const char* k : kTalentLoopingEffects) put(k);
    for (const char* k : kTalentSounds) put(k);
    rows.push_back(Value{{"asset_mapping_id", firstId}, {"category", "gfx"}, {"key", kTalentBundle},
                         {"asset_bundle_info", assets.dump()}});
}

void addTalentBundles(const std::function<void(const std::string&, const engine::AssetBundleWriter&)>& addBundle) {
    engine::AssetBundleWriter w;
    for (const char* k : kTalentEffects) w.addParticleEffect(k, 1.0f, false);
    for (const char* k : kTalentLoopingEffects) w.addParticleEffect(k, 1.0f, true);
    for (const char* k : kTalentSounds) w.addAudioClip(k, 0.5f);
    addBundle(kTalentBundle, w);
}

void addTalentTexts(const std::string& category, bool fr, Value& out) {
    // Texts other screens serve already keep their wording.
    Value t = Value::object();
    if (category == "common") {
        // The tabs and their captions.
        t["upgrade"] = fr ? "Améliorer" : "Upgrade";
        t["talent"] = fr ? "Hériter" : "Inherit";
        t["wake"] = fr ? "Éveiller" : "Awake";
        t["remove_talent"] = fr ? "Retirer" : "Remove";
        t["select"] = fr ? "Choisir un héros" : "Choose a hero";
        t["select_2"] = fr ? "Choisir un héros" : "Choose a hero";
        t["change"] = fr ? "Changer" : "Change";
        t["required_coin"] = fr ? "Pièces requises" : "Coins needed";
        t["required_stone_talent"] = fr ? "Pierres requises" : "Stones needed";
        t["required_stone_inherit"] = fr ? "Pierres requises" : "Stones needed";
        t["wake_tips1"] = fr ? "Un éveil réussi ouvre l'emplacement de talent suivant."
                             : "A successful awakening opens the next talent slot.";
        // A talent's line: its rate, then its description.
        t["talent_detail"] = "{0} {1}";
        const char* rates[][2] = {{"Common", "Commun"}, {"Uncommon", "Peu commun"}, {"Rare", "Rare"},
                                  {"Epic", "Épique"},   {"Legendary", "Légendaire"}};
        for (int r = 1; r <= 5; ++r) t["talent_rate_" + std::to_string(r)] = rates[r - 1][fr ? 1 : 0];
        t["talent_warning"] = fr ? "Choisissez un talent." : "Choose a talent.";
        t["talent_warning_2"] = fr ? "Aucun emplacement libre." : "No free slot.";
        t["talent_warning_3"] = fr ? "Choisissez un emplacement libre." : "Choose a free slot.";
        t["talent_warning_4"] = fr ? "Ce groupe de talents est déjà tenu." : "That talent group is already held.";
        // The hero picker.
        t["choose_hero"] = fr ? "Choisir un héros" : "Choose a hero";
        t["filter_order_title"] = fr ? "Trier par" : "Sort by";
        t["filter_order"] = fr ? "Ordre" : "Order";
        t["filter_rarity"] = fr ? "Rareté" : "Rarity";
        t["sort"] = fr ? "Trier" : "Sort";
        t["game_hints"] = fr ? "Astuces" : "Tips";
    } else if (category == "popup") {
        t["upgrade_talent"] = fr ? "Améliorer le talent avec des pierres ?" : "Upgrade the talent with stones?";
        t["upgrade_talent_2"] = fr ? "Améliorer le talent pour {0} crédits ?" : "Upgrade the talent for {0} credit?";
        t["remove_talent"] = fr ? "Retirer le talent ?" : "Remove the talent?";
        t["inherit_talent_3"] = fr ? "Hériter avec des pierres ? Le héros source disparaît."
                                   : "Inherit with stones? The source hero is consumed.";
        t["inherit_talent_4"] = fr ? "Hériter pour {0} crédits ? Le héros source disparaît."
                                   : "Inherit for {0} credit? The source hero is consumed.";
        t["buy_awake_chance"] = fr ? "Augmenter la chance pour {0} crédits ?" : "Raise the chance for {0} credit?";
        t["not_show_again"] = fr ? "Ne plus demander" : "Do not ask again";
    } else if (category == "tips") {
        t["15_title"] = fr ? "Talents" : "Talents";
        t["15_description"] = fr ? "Améliorez, héritez, éveillez et retirez les talents de vos héros ici."
                                 : "Upgrade, inherit, awaken and remove your heroes' talents here.";
    }
    for (auto it = t.begin(); it != t.end(); ++it)
        if (!out.contains(it.key())) out[it.key()] = it.value();
}

}  // namespace qbserver
