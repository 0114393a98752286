#pragma once
// The content the development server hands out: SQLite table files, one 7z text archive
// per language and asset bundles, all in one folder, each file named by the SHA-1 of its
// bytes, with a manifest (manifest.json) listing them for the content-info reply. Made on
// first start; later starts reuse it when every listed file is present and whole.
#include <optional>
#include <string>
#include <vector>

#include "PlayerStore.h"
#include "foundation/Value.h"

namespace qbserver {

// A theme row as the server's rules read it: its kind (a MissionThemeType value) and, for the
// locked kinds, the key that opens it, how many and for how long.
struct ThemeRow {
    int themeId = 0;
    int type = 0;
    int keyItemId = 0;
    int keyCount = 0;
    int64_t unlockDuration = 0;
};

class ContentPack {
public:
    // Loads the pack in the folder, or builds it there when it is missing or damaged.
    // Throws std::runtime_error when it can do neither.
    static ContentPack openOrBuild(const std::string& folder);

    const std::string& folder() const { return folder_; }
    // The reply's lists for a download address ending in "/": "dh", "th" and "ah".
    Value list(const std::string& kind, const std::string& url) const;
    // The asset bundles the tutorial shows before the player is created (its own assets, the
    // heroes' models and icons, the music and sounds): the reduced list a client asks for
    // with "ah" {"tutorial":1}. The lobby's later download fetches the rest.
    Value tutorialAssetList(const std::string& url) const;
    // The "ver" block's content versions (each the digest of its kind's file names).
    Value versions() const;
    // Every hero kind the server gives, with its stats.
    const std::vector<StartHero>& startHeroes() const { return startHeroes_; }
    // The heroes the tutorial's start-hero choice offers (the only ones u/t accepts).
    static std::vector<int> startHeroChoice();
    bool built() const { return built_; }  // made on this start (not reused)
    // True when the name is a file of the pack (40 lower-case hex digits and listed).
    bool has(const std::string& name) const;

    static const char* const kDefaultLanguage;

    // The rows the server's rules read (the same tables the content files are built from).
    static const ThemeRow* theme(int themeId);
    static std::vector<ShopOffer> shopOffers();
    // The shop's product list ("sp"), of one type or of every type.
    static Value shopProducts(std::optional<int> type);
    // A settings row's value read as a whole number; the fallback when it is missing or no number.
    static int settingInt(const std::string& key, int fallback);
    // Every row of "tbl_item" as the content files hold it.
    static std::vector<Value> itemRows();
    // The mission rules: a map's row and graph, the growth rows.
    static const MapRule* mapRule(int mapId);
    static std::vector<const MapRule*> mapRules();
    // The map's graph as the game start answers it: the same text at every start.
    static Value mapData(int mapId);
    // Every enemy skill the graphs name.
    static Value enemySkills();
    static const GrowthRules& growthRules();
    // "energy_auto_refill": the amount of one pass and the seconds between passes.
    static std::pair<int, int64_t> energyRefill();
    // The special theme's schedule ("ts") and the running theme bonus ("tb").
    static Value specialMission();
    static Value themeBonuses();
    // The content's format: a pack of another format is rebuilt on start.
    static constexpr int kFormat = 14;

private:
    std::string folder_;
    Value manifest_;
    std::vector<StartHero> startHeroes_;
    bool built_ = false;
    static bool load(const std::string& folder, ContentPack& out);
    static void build(const std::string& folder);
};

}  // namespace qbserver
