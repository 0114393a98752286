/*
 * Stocks a fake shop with heroes and summon offers, then lets a test press its way through the
 * summon screen. SetUp() has the shop fixture build its world first and adds the summon data on
 * top. The row builders outside the class make the values that heroes() and offers() write to the
 * tables and load back into the shared settings. Once open() has put the screen up, tapTab(),
 * click() and answer() drive it, while current() and shown() find the layer or popup to check.
 */
#pragma once
// Shared by the summon tests: the shop world (loopback game server, UI root, player, lobby
// with its top bar) plus hero rows and summon offers from real content tables, the summon
// screen's template on the lobby, texts, effect templates and pictures, and helpers to
// open the screen, answer its popups and drive the result screen on game time.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "BundleFixture.h"
#include "battle/cutscene/FXLManager.h"
#include "platform/engine/AssetBundle.h"
#include "foundation/HeroData.h"
#include "foundation/DateTimeHelper.h"
#include "foundation/SummonPromoData.h"
#include "foundation/TemplateGManager.h"
#include "heroes/HeroFirstTimeAppearPopupController.h"
#include "net/ShopProduct.h"
#include "net/UserHero.h"
#include "platform/engine/ParticleSystem.h"
#include "platform/engine/ParticleSystemRenderer.h"
#include "platform/engine/Templates.h"
#include "platform/gui/EventDelegate.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/UIToggle.h"
#include "ui/UIBetterCenterOnChild.h"
#include "shop/ShopWorld_test.h"
#include "shop/summon/GachaLayer.h"
#include "shop/summon/HeroSummonController.h"
#include "shop/summon/HeroSummonLayer.h"
#include "shop/summon/HeroSummonPopupController.h"
#include "shop/summon/HeroSummonSpecialController.h"
#include "tutorial/Tuto_Data.h"

namespace summontest {

inline const char* kSummonTexts =
    "KEY,en\n"
    "[[common_special_summon_3]],Special\n"
    "[[common_special_summon_4]],Special 2\n"
    "[[common_hero_summon]],Summon\n"
    "[[common_hero_chip]],Chips\n"
    "[[popup_summon_hero_title]],Summon\n"
    "[[popup_summon_1_hero]],One hero\n"
    "[[popup_summon_1_hero_require]],5 gems\n"
    "[[popup_summon_10_hero]],Ten heroes\n"
    "[[popup_summon_10_hero_require]],45 gems\n"
    "[[popup_add_hero_limit_confirm]],Your hero box is full\n"
    "[[common_buy_hero_limit_button]],Buy slots\n"
    "[[common_merge_hero_button]],Merge\n"
    "[[common_cancel_button]],Cancel\n"
    "[[popup_special_summon_timeout]],The special summon has ended\n"
    "[[common_summon_banner_date]],{0}/{1}/{2} - {3}/{4}\n"
    "[[popup_buy_hero_limit]],\"{0} gems for {1} slots?\"\n"
    "[[common_max]],MAX\n"
    "[[hero_race_1_name]],Knight\n"
    "[[hero_race_2_name]],Mage\n"
    "[[hero_1_name]],Ayla\n"
    "[[hero_2_name]],Bram\n"
    "[[hero_3_name]],Cyra\n";

// kPast to kFuture makes a window that is open on any date between 2017 and 2030; kPast to kEnded
// makes one that closed in 2020.
inline constexpr const char* kPast = "2017-01-01 00:00:00";
inline constexpr const char* kFuture = "2030-01-01 00:00:00";
inline constexpr const char* kEnded = "2020-01-01 00:00:00";

// A hero row: element and paper doll as the card reads them.
inline Value heroRow(int id, int rarity, int element = 1, int paperDoll = 0, float critChance = 0.25f) {
    // The asset key is "hero_00" plus the id, so id 3 gives hero_003, which the models in SetUp()
    // match; this pattern suits one-digit ids. Attack, hp and critical carry the id too: hero 2
    // has 1002, 5002 and 102, so a number on a card shows whose it is.
    return Value{{"hero_id", id},        {"name", "[[hero_" + std::to_string(id) + "_name]]"},
                 {"asset_key", "hero_00" + std::to_string(id)},
                 {"rarity", rarity},     {"race", 1},
                 {"element", element},   {"type", 1},
                 {"max_level", 50},      {"exp_type", 1},
                 {"max_attack", 1000 + id}, {"max_hp", 5000 + id},
                 {"max_critical", 100 + id}, {"max_critical_chance", critChance},
                 {"paper_doll", paperDoll}, {"swallow_require_group", ""},
                 {"merge_label", ""}};
}

// An offer row with featured heroes, a banner and the ten-summon price.
inline Value offerRow(int id, int type, const Value& from, const Value& to, std::vector<int> heroes = {1, 2},
                      const std::string& extraTail = "") {
    Value display = Value::array();
    for (int h : heroes) display.push_back(Value{{"hero_id", h}, {"x", 10}, {"y", 20}, {"rotate", 15}, {"scale", 1.2}});
    // Ten summons cost 45 credit against 5 for one, the same figures as in the popup texts above.
    Value extra{{"display_hero", display},
                {"banner", {{"asset_key", "banner_" + std::to_string(id)}}},
                {"combo", {{"10", {{"requirement", {{"credit", 45}}}}}}}};
    std::string text = extra.dump();
    // The tail is raw JSON members without braces. The closing brace is cut off, a comma and the
    // tail are added, and the brace is put back, so {"a":1} with the tail "b":2 becomes
    // {"a":1,"b":2}.
    if (!extraTail.empty()) text = text.substr(0, text.size() - 1) + "," + extraTail + "}";
    return Value{{"hero_summon_id", id}, {"type", type},          {"hero_id", 0},
                 {"requirement", R"({"credit":5})"}, {"reward", "{}"}, {"extra", text},
                 {"valid_from", from},   {"valid_to", to}};
}

// The summoned hero blocks of a summon reply.
inline Value summonReply(const std::vector<std::pair<int, int>>& heroes) {
    // Both lists keep the order and the duplicates of the input: the pairs 501, 1 and 502, 1 give
    // two owned heroes with different user ids and the same hero_id, as when one hero is drawn
    // twice.
    Value list = Value::array();
    Value kinds = Value::array();
    for (const auto& [userHeroId, heroId] : heroes) {
        list.push_back(Value{{"user_hero_id", userHeroId}, {"hero_id", heroId}, {"level", 1}, {"exp", 0}, {"lock", 0},
                             {"attack", 100}, {"hp", 500}, {"critical", 10}, {"critical_chance", 0.1},
                             {"active_skill_level", 1}, {"active_skill_exp", 0}, {"active_skill_countdown", 3}});
        kinds.push_back(Value{{"hero_id", heroId}});
    }
    return Value{{"reward", {{"hero", kinds}, {"user_hero_list", list}}}};
}

class SummonTest : public shoptest::ShopTest {
protected:
    void SetUp() override {
        // The base fixture goes first because content, settings and lobby, used below, are
        // inherited from it.
        ShopTest::SetUp();
        LocalSettingData::installTimeZoneHook();
        // substr(7) drops the header "KEY,en" and its line break, so that it does not turn up as a
        // row in the middle of the joined table.
        gui::Localization::loadCSV(std::string(shoptest::kShopTexts) + std::string(kSummonTexts).substr(7));
        heroes({heroRow(1, 3, 1, 1), heroRow(2, 4, 2, 2), heroRow(3, 5, 3, 0)});
        // Offer 1 has no window, offer 3 is open until 2030 and offer 4 closed in 2020, so the
        // default world has one special offer running and one that is over.
        offers({offerRow(1, 1, nullptr, nullptr), offerRow(3, 3, kPast, kFuture, {3}),
                offerRow(4, 4, kPast, kEnded)});
        storeTutorial(Tuto_Data::AllTutorSteps);
        storeOwnedHeroes(3);
        lobby->heroSummonLayerTemplate = HeroSummonLayer::buildTemplate();
        for (const char* fx : {"GFX0060", "GFX0061", "GFX0101", "GFX0165", "GFX0168", "GFX0169", "GFX0170",
                               "GFX0171", "GFX0211", "GFX0212", "GFX0213", "GFX0214"})
            if (missingEffect != fx) registerEffect(fx, 1.0f);
        for (const char* key : {"banner_1", "banner_3", "banner_4", "banner_5"}) addPicture(key, 512, 256);
        engine::AssetBundleWriter models;
        for (const char* key : {"#hero_001-spine", "#hero_002-spine", "#hero_003-spine"})
            qbtest::addModelTemplate(models, qbtest::modelRecord(key, 100, 200, true, 10), "", "");
        ASSERT_EQ(qbtest::openBundle(models, tempDir(), "summon_models.bundle"), "");
    }
    // SetUp() reads this, and GoogleTest runs SetUp() before the test body, so it has to be set
    // earlier, for example in a derived fixture's constructor.
    std::string missingEffect;  // an effect id the content lacks in this test

    void TearDown() override {
        // The server time is static and outlives the fixture, so a shift made by
        // moveServerClockTo() is undone here before the next test.
        DateTimeHelper::setLocalServerTimeDiff(DateTimeHelper::getCurrentTimeStamp(false, true));
        ShopTest::TearDown();
    }

    void heroes(const std::vector<Value>& rows) {
        // The table is replaced, the database is given the file names again and the list is loaded
        // anew; without the last step settings would still hold the previous rows. offers()
        // follows the same path.
        content->rows("tbl_hero", rows);
        DatabaseGManager::GetInstance()->SetDBFileNames(content->fileNames());
        settings->heroDataList = InfoController::GetInstance()->getDBInfoList<HeroData>(DatabaseGManager::QueryEnum::GetHeroList);
    }
    void offers(const std::vector<Value>& rows) {
        content->rows("tbl_hero_summon", rows);
        DatabaseGManager::GetInstance()->SetDBFileNames(content->fileNames());
        settings->summonPromoDataList =
            InfoController::GetInstance()->getDBInfoList<SummonPromoData>(DatabaseGManager::QueryEnum::GetSummonPromoList);
    }
    // A sound clip of 60 s under the key: a played sound stays countable through a timeline.
    static void addClip(const std::string& key) {
        auto clip = std::make_shared<engine::AudioClipAsset>();
        clip->name = key;
        clip->length = 60;
        QuorvelBrevint::AssetBundleManager::GetInstance()->RegisterAsset(key, {{"type", "sound"}});
        QuorvelBrevint::AssetBundleManager::GetInstance()->AddCache(key, clip, true);
    }
    static void storeTutorial(int32_t steps) {
        auto t = std::make_shared<Tuto_Data>();
        t->tutor_step = steps;
        InfoController::GetInstance()->setInstanceInfo(t);
    }
    static int32_t storedTutorial() {
        auto t = InfoController::GetInstance()->getInstanceInfo<Tuto_Data>();
        // -1 stands for no stored tutorial, which keeps it apart from a stored value of 0.
        return t ? t->tutor_step : -1;
    }
    static void storeOwnedHeroes(int count) {
        auto list = std::make_shared<ModelList<UserHero>>();
        for (int i = 0; i < count; ++i) {
            auto h = std::make_shared<UserHero>();
            // User ids run from 500, so three heroes get 500, 501 and 502, all of them copies of
            // hero 1. A count of 0 stores an empty list rather than none.
            h->userHeroId = 500 + i;
            h->heroId = 1;
            list->push_back(h);
        }
        InfoController::GetInstance()->setInstanceInfo(list);
    }
    static void storeHeroLimitProduct() {
        auto p = std::make_shared<ShopProduct>();
        // The entry has to be in place before init(true), so that there is something to read. It
        // offers a hero_limit of 5 for 30 credit.
        p->productDict = std::make_shared<Value>(
            shoptest::productEntry(2, 2, 1, Value{{"credit", 30}}, Value{{"hero_limit", 5}}, Value::object()));
        p->init(true);
        auto list = std::make_shared<ModelList<ShopProduct>>();
        list->push_back(p);
        InfoController::GetInstance()->setInstanceInfo(list);
    }
    static void registerEffect(const std::string& fxId, float duration) {
        const std::string name = FXLManager::templateNameOf(fxId);
        // The factory runs later, when an instance is made, so it captures the duration by value.
        // Root and child get different sorting orders, 3 and 7, and different materials, so a test
        // can tell their renderers apart.
        engine::Templates::registerTemplate(name, [duration](engine::GameObject* root) {
            auto* ps = root->addComponent<engine::ParticleSystem>();
            ps->duration = duration;
            auto* r = root->addComponent<engine::ParticleSystemRenderer>();
            r->setSortingOrder(3);
            r->setMaterials({engine::Material::create("fx_head")});
            auto* child = engine::GameObject::create("sparks", root->transform());
            child->addComponent<engine::ParticleSystem>()->duration = duration;
            auto* cr = child->addComponent<engine::ParticleSystemRenderer>();
            cr->setSortingOrder(7);
            cr->setMaterials({engine::Material::create("fx_sparks")});
            root->addComponent<FXLManager>();
        });
        TemplateGManager::GetInstance()->addTemplate(name, engine::PoolTemplate::registered(name));
    }
    // Ends every special window: the server clock moves past it.
    static void moveServerClockTo(const std::string& utc) {
        // The text has to use the format of kFuture. To end the default offer 3 it must lie after
        // 2030-01-01 00:00:00.
        DateTimeHelper::setLocalServerTimeDiff(
            DateTimeHelper::ConvertToUnixTimestamp(DateTimeHelper::ToDateTime(utc, "yyyy-MM-dd HH:mm:ss")));
    }

    HeroSummonLayer* open(int bannerTabIdx = -1, int tabIdx = 0) {
        auto info = std::make_shared<HeroSummonLayer::HeroSummonLayerInfo>(lobby, bannerTabIdx);
        info->tabIdx = tabIdx;
        LayerController::GetInstance()->addLayer(lobby->heroSummonLayerTemplate, info, false);
        // Settling comes before the lookup, so the caller gets the screen after it has opened; the
        // result is null if another kind of layer is in front.
        settle();
        return current<HeroSummonLayer>();
    }
    template <typename T>
    static T* current() {
        return dynamic_cast<T*>(LayerController::GetInstance()->getCurrentLayer());
    }
    static void leave() { LayerController::GetInstance()->removeLayer(); }
    static std::vector<int> visibleTabs(const HeroSummonLayer* s) {
        std::vector<int> out;
        for (int i = 0; i < HeroSummonLayer::kTabCount; ++i)
            if (s->isTabVisible(i)) out.push_back(i);
        return out;
    }
    static void tapTab(HeroSummonLayer* s, int idx) { s->tabs[idx]->setValue(true); }
    static void click(gui::UIButton* b) {
        // A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_NE(b, nullptr);
        gui::EventDelegate::execute(b->onClick);
    }
    template <typename T>
    static T* shown() {
        // A popup controller can exist without being on screen, so the type alone is not enough;
        // the first one that is also shown wins.
        for (const auto& p : PopupGManager::popupControllers())
            if (auto* t = dynamic_cast<T*>(p.get()); t && t->isShown()) return t;
        return nullptr;
    }
    // Presses a popup's button once it is up.
    void answer(PopupBaseControllerV2* popup, PopupButton b) {
        ASSERT_NE(popup, nullptr);
        // This settle() lets the popup finish appearing before the press, and the one at the end
        // lets the effects of the press play out before the test looks. A value other than the
        // three named buttons presses back.
        settle();
        switch (b) {
            case PopupButton::LEFT: popup->onLeftBtnClick(); break;
            case PopupButton::RIGHT: popup->onRightBtnClick(); break;
            case PopupButton::CENTER: popup->onCenterBtnClick(); break;
            default: popup->onBackBtnClick(); break;
        }
        settle();
    }
    static std::string field(const qbtest::GameRequest& r, const std::string& key) {
        for (const auto& [k, v] : r.fields)
            if (k == key) return v;
        return "<none>";
    }
};

}  // namespace summontest
