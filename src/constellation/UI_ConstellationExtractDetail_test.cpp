// The extraction panel of the star map on its own: which companions show at once and which
// arrive, the arrival times with their effect and sound, the presented-participants record,
// the grade stars, the chip, the countdown and its one report, hiding and pooling.
#include "constellation/UI_ConstellationExtractDetail.h"

#include <gtest/gtest.h>

#include "battle/cutscene/FXLManager.h"
#include "constellation/StarMapFixture_test.h"
#include "foundation/PoolHelper.h"
#include "foundation/QB_Setting.h"
#include "platform/engine/Collider.h"
#include "platform/engine/MeshRenderer.h"
#include "platform/engine/ParticleSystem.h"
#include "platform/engine/ParticleSystemRenderer.h"
#include "platform/engine/Templates.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/UICamera.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UISprite.h"
#include "platform/gui/UITexture.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "ui/WidgetHelper.h"

using namespace starmaptest;

namespace {

// kArrivalShowAfter is 0.4, so a companion appears 0.4 * 1.5 = 0.6 s after its effect starts. The
// arrival times checked below are worked out from this length and shift if it changes.
constexpr float kExtractDetailEffectSeconds = 1.5f;  // companions show 0.6 s after their effect

// Gives each test a panel, a host layer and made-up extractions, and helpers that read the panel's
// public state. Time moves only through the fixture's stepping, so tests can look just before and
// just after a scheduled moment.
class ExtractDetailPanelTest : public StarMapTest {
protected:
    // Everything Show may reach for is set up here first: the arrival sound, the effect template,
    // the picture of chip 501, an item without a picture and the host.
    void SetUp() override {
        StarMapTest::SetUp();
        cacheClip("#sfx_022");
        engine::Templates::registerTemplate("Template_GFX_0165", [](GameObject* root) {
            auto* ps = root->addComponent<engine::ParticleSystem>();
            ps->duration = kExtractDetailEffectSeconds;
            ps->playOnAwake = false;
            root->addComponent<engine::ParticleSystemRenderer>();
            root->addComponent<FXLManager>();
        });
        auto* bundles = QuorvelBrevint::AssetBundleManager::GetInstance();
        auto picture = std::make_shared<engine::TextureAsset>();
        picture->name = "#chip_501-icon";
        bundles->RegisterAsset("#chip_501-icon", {{"type", "texture"}});
        bundles->AddCache("#chip_501-icon", picture, true);
        auto lost = std::make_shared<Item>();  // a chip whose picture is not in any bundle
        lost->item_id = 502;
        lost->name = "[[item_502]]";
        lost->asset_key = "chip_502";
        // The grade stars are counted from this value: the chip test expects four for 502 although
        // its picture cannot load.
        lost->subtype = 4;
        settings->itemList->push_back(lost);
        host = GameObject::create("ExtractDetailHost")->addComponent<SelectConstellationLayer>();
        host->extractOptionsPopup = std::make_shared<ExtractOptionsPopup>();
        host->extractOptionsPopup->popupName = PopupName::POPUP_EXTRACT_OPTIONS;
        // The record is kept outside the panel in a shared manager, so text left there by another
        // test would change which companions show at once.
        UserDefaultGManager::GetInstance()->Save(std::string(), QB_Setting::kExtractFriendsTag,
                                                 UserDefaultFileType::UserDefault);
    }

    // Spawns a panel from the UI pool and runs init, which makes the four companions, so it is
    // ready for Show. The template is static, so later calls spawn from the same one.
    UI_ConstellationExtractDetail* makePanel() {
        static const auto tpl = engine::PoolTemplate::fromFactory("ExtractDetailTestPanel", [](engine::Transform* parent) {
            GameObject* go = GameObject::create("ExtractDetailTestPanel", parent);
            UI_ConstellationExtractDetail::buildTemplate(go);
            return go;
        });
        engine::Transform* t = PoolHelper::QuickSpawn(PoolHelper::PoolType::UI, tpl);
        auto* panel = t->gameObject()->getComponent<UI_ConstellationExtractDetail>();
        panel->init(host);
        return panel;
    }

    // An extraction of constellation `constellation` with the participants (account ids
    // 7001, 7002, ...) and `left` seconds to go; `chip` 0 leaves it undetermined.
    static std::shared_ptr<UserStarExtract> extraction(int32_t id, int participants, int64_t left = 3600,
                                                       int32_t constellation = 3, int chip = 0) {
        Value se = runningExtraction(id, 11, constellation, 1, 1);
        // The end is set relative to the server's clock; a negative `left` gives an extraction
        // that is already over when shown.
        se["end_ts"] = StarData::serverNow() + left;
        Value users = Value::array();
        // The first entry, 7001, is the starter and belongs to slot 0; 7002 and up are those who
        // joined and fill slots 1 to 3.
        for (int i = 0; i < participants; ++i)
            users.push_back(Value{{"account_id", 7001 + i}, {"name", "P" + std::to_string(i)}});
        se["user_list"] = users;
        se["user_count"] = participants;
        // The reward names the chip by its id as a text key with an amount, for example "501": 1.
        // Without a reward the panel shows the hidden chip and no stars.
        if (chip)
            se["reward"] = Value{{"item", {{std::to_string(chip), 1}}}};
        else
            se.erase("reward");  // undetermined
        auto e = std::make_shared<UserStarExtract>();
        e->userStarExtractDict = std::make_shared<Value>(se);
        e->init(true);
        return e;
    }

    // Reads the companion's own active flag, not its parents', so the answer does not depend on
    // whether the panel itself is active. An empty reference counts as not shown.
    static bool shown(UI_ConstellationExtractDetail* p, size_t slot) {
        auto* t = p->gaChaList.at(slot).get();
        return t && t->gameObject()->activeSelf();
    }
    // Gives the name of the animation on track 0, or an empty text when the slot has no skeleton
    // or nothing is playing.
    static std::string animation(UI_ConstellationExtractDetail* p, size_t slot) {
        auto* a = p->skeleAnimList.at(slot).get();
        auto e = a ? a->state().getCurrent(0) : nullptr;
        return e ? e->animationName() : "";
    }
    // For slots with a skeleton only: unlike animation(), it does not check for an empty entry.
    static int sortingOrder(UI_ConstellationExtractDetail* p, size_t slot) {
        auto* a = p->skeleAnimList.at(slot).get();
        return a->gameObject()->getComponent<engine::MeshRenderer>()->sortingOrder();
    }
    // Returns the stored text as it is, so the tests compare the exact JSON, including the order
    // of the ids.
    static std::string record() {
        return UserDefaultGManager::GetInstance()->Load(QB_Setting::kExtractFriendsTag, UserDefaultFileType::UserDefault, "",
                                                        true);
    }
    static void storeRecord(const std::string& text) {
        UserDefaultGManager::GetInstance()->Save(text, QB_Setting::kExtractFriendsTag, UserDefaultFileType::UserDefault);
    }
    // The button's state is read from its collider, the part that receives presses; a button
    // without one counts as off.
    static bool moreOn(UI_ConstellationExtractDetail* p) {
        auto* c = p->moreBtn->gameObject()->getComponent<engine::Collider>();
        return c && c->enabled();
    }
    // Steps until `seconds` of game time have passed since `from`.
    void stepTo(double from, double seconds) {
        while (engine::Time::time() < from + seconds - 1e-6) step(1, 0.05f);
    }

    // Made new in SetUp and passed to each panel's init; its game object owns it, so it is not
    // deleted here.
    SelectConstellationLayer* host = nullptr;
};

// Follows one companion along the timeline: the slide ends at 0.5 s, mining starts at 0.5 + 0.5 =
// 1.0 s and its sound plays at 0.5 + 0.8 = 1.3 s. Each check stands a little before or after one
// of these moments.
TEST_F(ExtractDetailPanelTest, OneParticipantShowsSlotZeroIdleThenMiningWithItsOwnSoundAndNoArrival) {
    auto* panel = makePanel();
    ASSERT_EQ(panel->gaChaList.size(), 4u) << "one companion per place, made once by init";
    for (size_t i = 0; i < 4; ++i) EXPECT_FALSE(shown(panel, i));
    double t0 = engine::Time::time();
    auto e = extraction(900, 1);
    host->userStarExtract = e;  // what the host hands to the options payload
    panel->Show(e);
    EXPECT_TRUE(shown(panel, 0));
    for (size_t i = 1; i < 4; ++i) EXPECT_FALSE(shown(panel, i)) << i;
    EXPECT_EQ(animation(panel, 0), "idle00");
    EXPECT_EQ(sortingOrder(panel, 0), 1);
    // "more" is off during the slide: a press then reaches nobody.
    step(2, 0.05f);
    // After 0.1 s of the 0.5 s slide the panel is still on its way from -540 up to 0.
    EXPECT_LT(panel->transform()->localPosition().y, 0);
    gui::UICamera::click(panel->moreBtn->gameObject());
    EXPECT_EQ(host->extractOptionsPopup->userStarExtract, nullptr);
    stepTo(t0, 0.55);
    EXPECT_FLOAT_EQ(panel->transform()->localPosition().y, 0);
    EXPECT_FLOAT_EQ(panel->mWidget->alpha(), 1);
    EXPECT_FLOAT_EQ(panel->skeleAnimList[0]->skeleton().color.a, 1) << "the skeleton follows the fade";
    EXPECT_TRUE(moreOn(panel));
    gui::UICamera::click(panel->moreBtn->gameObject());
    EXPECT_EQ(host->extractOptionsPopup->userStarExtract, e) << "after the slide it reaches the host";
    // Mining 0.5 s after the slide's end; the sound 0.8 s after.
    stepTo(t0, 0.85);
    EXPECT_EQ(animation(panel, 0), "idle00");
    EXPECT_EQ(plays("#sfx_047"), 0);
    stepTo(t0, 1.1);
    EXPECT_EQ(animation(panel, 0), "mining00");
    stepTo(t0, 1.35);
    EXPECT_EQ(plays("#sfx_047"), 1) << "one mining sound per companion switched";
    stepTo(t0, 4);
    // By 4 s a repeating sound would have played again; the count must still be one.
    EXPECT_EQ(plays("#sfx_047"), 1);
    EXPECT_EQ(plays("#sfx_022"), 0) << "no arrival";
    EXPECT_TRUE(panel->gfxList.empty());
    for (size_t i = 1; i < 4; ++i) EXPECT_FALSE(shown(panel, i));
    panel->Hide();
    EXPECT_EQ(record(), "") << "nobody arrived: nothing written";
}

// With no record stored, the three who joined are queued. The first effect starts 0.4 s after the
// slide and the others follow 0.4 s apart; the ids of those who arrived are written only when the
// panel hides.
TEST_F(ExtractDetailPanelTest, QueuedParticipantsArriveAfterTheSlideWithEffectAndSoundAndAreRecordedAtHide) {
    auto* panel = makePanel();
    double t0 = engine::Time::time();
    panel->Show(extraction(900, 4));
    EXPECT_TRUE(shown(panel, 0));
    for (size_t i = 1; i < 4; ++i) EXPECT_FALSE(shown(panel, i)) << "queued";
    // Slide ends at 0.5; effects at 0.9, 1.3, 1.7; companions 0.6 s (0.4 effect-durations) later.
    struct ArrivalCheck {
        double at;
        int effects;  // arrival sounds so far
        int companions;
    };
    // Each row lies 0.05 s from an event. At 1.45 the effects of 0.9 and 1.3 have started but the
    // first companion is due at 0.9 + 0.6 = 1.5, so only the starter counts; at 1.55 there are
    // two.
    const ArrivalCheck checks[] = {{0.85, 0, 1}, {0.95, 1, 1}, {1.45, 2, 1}, {1.55, 2, 2},
                                   {1.75, 3, 2}, {1.95, 3, 3}, {2.25, 3, 3}, {2.35, 3, 4}};
    for (const auto& c : checks) {
        SCOPED_TRACE(c.at);
        stepTo(t0, c.at);
        EXPECT_EQ(plays("#sfx_022"), c.effects);
        int n = 0;
        for (size_t i = 0; i < 4; ++i) n += shown(panel, i) ? 1 : 0;
        EXPECT_EQ(n, c.companions);
    }
    ASSERT_FALSE(panel->gfxList.empty());
    // Effects are appended as they start, so the last entry is the one for slot 3, which began at
    // 1.7 and runs until 3.2.
    auto* fx = panel->gfxList.back().get();
    ASSERT_NE(fx, nullptr);
    EXPECT_EQ(fx->transform()->parent(), panel->gaChaPoints[3]->transform());
    for (auto* r : fx->gameObject()->getComponentsInChildren<engine::Renderer>(true)) EXPECT_EQ(r->sortingOrder(), 10000);
    // Arrivals set no sorting order and play no mining sound of their own.
    EXPECT_EQ(sortingOrder(panel, 1), 0);
    EXPECT_EQ(plays("#sfx_047"), 1) << "only slot 0's, switched by the mining step";
    // Slot 3's mining is due at 2.3 + 1.4 = 3.7, and the last effect ended at 3.2, so at 3.9 both
    // can be checked.
    stepTo(t0, 3.9);  // slot 3 arrived at 2.3 and starts mining 1.4 s later
    EXPECT_EQ(animation(panel, 3), "mining00");
    EXPECT_TRUE(panel->gfxList.empty()) << "each effect leaves the list when it ends";
    EXPECT_EQ(record(), "") << "written when the panel hides";
    panel->Hide();
    // The starter's id 7001 is not in the list: slot 0 never arrives, so it is not recorded.
    EXPECT_EQ(record(), R"({"user_star_extract_id":900,"friends":[7002,7003,7004]})");
}

// Hides between an effect's start at 0.9 and its companion's appearance at 1.5, the moment when
// the most work is pending: a companion, a second arrival and slot 0's mining step with its sound.
TEST_F(ExtractDetailPanelTest, HideReturnsTheEffectsAndEndsThePendingArrivalsAndSounds) {
    auto* panel = makePanel();
    double t0 = engine::Time::time();
    panel->Show(extraction(900, 3));
    stepTo(t0, 0.95);  // the first effect plays; its companion is not there yet
    ASSERT_EQ(panel->gfxList.size(), 1u);
    auto* fx = panel->gfxList.front().get();
    panel->Hide();
    EXPECT_TRUE(panel->gfxList.empty());
    EXPECT_FALSE(fx->gameObject()->activeSelf()) << "back in the FX pool";
    // The first arrival sound has already played, so the later count is compared with this one and
    // not with zero.
    int sounds = plays("#sfx_047") + plays("#sfx_022");
    stepTo(t0, 4);
    EXPECT_EQ(plays("#sfx_047") + plays("#sfx_022"), sounds) << "nothing pending plays";
    EXPECT_FALSE(shown(panel, 1));
    EXPECT_FALSE(panel->gameObject()->activeSelf()) << "slid out and put away";
    EXPECT_EQ(record(), "") << "nobody arrived in this stay";
}

// Each case stores a text, shows extraction 900 and checks the slots before any time passes, so a
// queued companion cannot have appeared yet. A record of the same extraction with someone in it
// lets every slot below user_count show at once; otherwise only the starter does.
TEST_F(ExtractDetailPanelTest, TheRecordDecidesWhoShowsAtOnce) {
    struct RecordCase {
        const char* name;
        const char* stored;
        int participants;
        int userCount;
        std::vector<bool> atOnce;
        const char* afterShow;  // the record right after Show
    };
    // In the second case 7003 is not in the record, yet slot 2 shows at once: a filled record is
    // not matched slot by slot. Show empties a readable record of another extraction, but leaves
    // text it cannot read as it was.
    const RecordCase cases[] = {
        {"no record", "", 3, 3, {true, false, false, false}, ""},
        {"one presented: every slot below the count at once", R"({"user_star_extract_id":900,"friends":[7002]})", 3, 3,
         {true, true, true, false}, R"({"user_star_extract_id":900,"friends":[7002]})"},
        {"the count decides, not the list", R"({"user_star_extract_id":900,"friends":[7002]})", 3, 2,
         {true, true, false, false}, R"({"user_star_extract_id":900,"friends":[7002]})"},
        {"another extraction's record is emptied", R"({"user_star_extract_id":899,"friends":[7002]})", 3, 3,
         {true, false, false, false}, ""},
        {"a damaged text reads as none and stays", "{not json", 2, 2, {true, false, false, false}, "{not json"},
        {"an array reads as none", "[7002]", 2, 2, {true, false, false, false}, "[7002]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        storeRecord(c.stored);
        auto* panel = makePanel();
        auto e = extraction(900, c.participants);
        // Set after init, so that the count can differ from the length of the participant list:
        // three participants with a count of 2 fill slots 0 and 1.
        e->user_count = c.userCount;
        panel->Show(e);
        for (size_t i = 0; i < 4; ++i) EXPECT_EQ(shown(panel, i), c.atOnce[i]) << "slot " << i;
        EXPECT_EQ(record(), c.afterShow);
        panel->Hide();
        // 12 steps of 0.05 s make 0.6 s, enough for the 0.5 s slide out to finish before the panel
        // goes back to the pool.
        step(12, 0.05f);
        PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, panel->transform());
    }
}

// The record written by Hide must carry over to the next Show of the same extraction, and must not
// carry over to a different one.
TEST_F(ExtractDetailPanelTest, ASecondShowAfterAnArrivalShowsThatParticipantAtOnceAndAnotherExtractionStartsOver) {
    auto* panel = makePanel();
    double t0 = engine::Time::time();
    panel->Show(extraction(900, 2));
    // The companion of slot 1 appears at 1.5 s; hiding before that would leave 7002 out of the
    // record.
    stepTo(t0, 1.8);
    ASSERT_TRUE(shown(panel, 1));
    panel->Hide();
    step(12, 0.05f);
    EXPECT_FALSE(panel->gameObject()->activeSelf());
    int arrivals = plays("#sfx_022");
    panel->Show(extraction(900, 2));
    EXPECT_TRUE(shown(panel, 1)) << "presented before: at once";
    // Two seconds cover the 0.9 s at which an arrival would have sounded.
    step(40, 0.05f);
    EXPECT_EQ(plays("#sfx_022"), arrivals) << "no second arrival";
    panel->Hide();
    step(12, 0.05f);
    // Another extraction empties the record and everyone who joined arrives again.
    double t1 = engine::Time::time();
    panel->Show(extraction(901, 2));
    EXPECT_EQ(record(), "");
    EXPECT_FALSE(shown(panel, 1));
    stepTo(t1, 1.8);
    EXPECT_TRUE(shown(panel, 1));
    EXPECT_EQ(plays("#sfx_022"), arrivals + 1);
    panel->Hide();
    EXPECT_EQ(record(), R"({"user_star_extract_id":901,"friends":[7002]})");
}

// Star i of n stands at (i - (n - 1) / 2) * 35, so the first of four is at -1.5 * 35 = -52.5. The
// rows end by going from four stars to two, which checks that surplus stars leave the list.
TEST_F(ExtractDetailPanelTest, GradeStarsAreCentredThirtyFiveApart) {
    auto* panel = makePanel();
    const std::vector<std::vector<float>> rows = {{}, {0}, {-35, 0, 35}, {-52.5f, -17.5f, 17.5f, 52.5f}, {-17.5f, 17.5f}};
    for (const auto& xs : rows) {
        panel->SetStars(static_cast<int32_t>(xs.size()));
        ASSERT_EQ(panel->starSpriteList.size(), xs.size());
        for (size_t i = 0; i < xs.size(); ++i) {
            auto* s = panel->starSpriteList[i].get();
            EXPECT_FLOAT_EQ(s->transform()->localPosition().x, xs[i]) << xs.size() << " stars, #" << i;
            EXPECT_EQ(s->width(), 35);
            EXPECT_EQ(s->depth(), panel->starContainer->depth() + 1);
            EXPECT_EQ(s->transform()->parent(), panel->starContainer->transform());
        }
    }
}

// The same panel is shown three times without hiding, so each Show must also clear the picture and
// stars of the one before.
TEST_F(ExtractDetailPanelTest, TheChipAndItsGradeOrTheHiddenChip) {
    auto* panel = makePanel();
    panel->Show(extraction(900, 1, 3600, 3, 501));
    EXPECT_TRUE(panel->chipTexture->gameObject()->activeSelf());
    EXPECT_FALSE(panel->unknownSprite->gameObject()->activeSelf());
    EXPECT_EQ(panel->starSpriteList.size(), 3u) << "the chip's grade";
    // A chip whose picture does not load: the hidden chip, not the last one's picture.
    logs.clear();
    panel->Show(extraction(901, 1, 3600, 3, 502));
    EXPECT_FALSE(panel->chipTexture->gameObject()->activeSelf());
    EXPECT_TRUE(panel->unknownSprite->gameObject()->activeSelf());
    EXPECT_TRUE(logs.contains("no chip picture #chip_502-icon")) << logs.dump();
    // The stars come from the item's grade and not from its picture, so they appear even beside
    // the hidden chip.
    EXPECT_EQ(panel->starSpriteList.size(), 4u);
    // Undetermined: hidden chip of its grade, no stars.
    panel->Show(extraction(902, 1));
    EXPECT_TRUE(panel->unknownSprite->gameObject()->activeSelf());
    EXPECT_FALSE(panel->unknownSprite->spriteName().empty());
    EXPECT_TRUE(panel->starSpriteList.empty());
}

// A real extraction that is over tells the host once, and the panel then lets go of it, which
// stops the countdown. Constellation 0 is the tutorial's and keeps its extraction without
// reporting.
TEST_F(ExtractDetailPanelTest, TheCountdownDropsWholeDaysAndAFinishedRealExtractionReportsOnce) {
    struct CountdownCase {
        const char* name;
        int64_t left;
        int32_t constellation;
        const char* text;
        bool reports;
    };
    // 90000 s is one day of 86400 s plus 3600 s; the day drops out and 1:00:00 remains. The
    // negative rest of -30 s is clamped to 0:00:00.
    const CountdownCase cases[] = {
        {"25 h left", 90000, 3, "1:00:00", false},
        {"finished", -30, 3, "0:00:00", true},
        {"the tutorial's never reports", -30, 0, "0:00:00", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* panel = makePanel();
        logs.clear();
        panel->Show(extraction(900, 1, c.left, c.constellation));
        step(1, 0.0f);  // no time passes: the first countdown text is exact
        EXPECT_EQ(panel->timeLabel->text(), c.text);
        EXPECT_EQ(logs.count("OnStarExtractCompleted"), c.reports ? 1 : 0) << logs.dump();
        EXPECT_EQ(panel->userStarExtract == nullptr, c.reports) << "the countdown stops once it reported";
        if (c.reports) {
            EXPECT_FALSE(moreOn(panel));
        }
        // Twenty more frames with the time already over would each be a chance to report again.
        step(20, 0.05f);
        EXPECT_EQ(logs.count("OnStarExtractCompleted"), c.reports ? 1 : 0) << "once";
        if (c.reports) {
            EXPECT_EQ(panel->timeLabel->text(), c.text) << "the label keeps its last text";
        }
        PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, panel->transform());
    }
}

// Skeletons are optional: without one, showing, arriving and hiding still work, while the mining
// step and its sound are left out.
TEST_F(ExtractDetailPanelTest, ACompanionWithoutSkeletonIsStillShownAndHidden) {
    static const auto bare = engine::PoolTemplate::fromFactory("ExtractDetailBareGaCha", [](engine::Transform* parent) {
        return GameObject::create("ExtractDetailBareGaCha", parent);
    });
    static const auto tpl = engine::PoolTemplate::fromFactory("ExtractDetailBarePanel", [](engine::Transform* parent) {
        GameObject* go = GameObject::create("ExtractDetailBarePanel", parent);
        UI_ConstellationExtractDetail::buildTemplate(go);
        // Must be replaced before init runs, because init makes the companions from this template.
        go->getComponent<UI_ConstellationExtractDetail>()->gaChaTemplate = bare;
        return go;
    });
    auto* panel = PoolHelper::QuickSpawn(PoolHelper::PoolType::UI, tpl)->gameObject()->getComponent<UI_ConstellationExtractDetail>();
    panel->init(host);
    // The list keeps an empty entry for each companion without a skeleton, so its indexes still
    // match the slots.
    ASSERT_EQ(panel->skeleAnimList.size(), 4u);
    EXPECT_EQ(panel->skeleAnimList[0].get(), nullptr);
    double t0 = engine::Time::time();
    panel->Show(extraction(900, 2));
    EXPECT_TRUE(shown(panel, 0));
    stepTo(t0, 1.8);
    EXPECT_TRUE(shown(panel, 1)) << "arrived without animation";
    EXPECT_EQ(plays("#sfx_047"), 0) << "no skeleton, no mining step";
    panel->Hide();
    step(12, 0.05f);
    EXPECT_FALSE(panel->gameObject()->activeSelf());
}

// Despawns the panel without Hide while an effect is playing and a companion is pending. The reset
// must return what the panel took from the pools and leave it as init expects to find it.
TEST_F(ExtractDetailPanelTest, ResetReturnsCompanionsStarsAndEffectsAndInitMakesNewOnes) {
    auto* panel = makePanel();
    double t0 = engine::Time::time();
    panel->Show(extraction(900, 2, 3600, 3, 501));
    stepTo(t0, 0.95);
    ASSERT_EQ(panel->gfxList.size(), 1u);
    // The pointers are copied first because the reset empties gaChaList; the companions themselves
    // live on in the pool, so they can still be looked at afterwards.
    std::vector<engine::Transform*> old;
    for (auto& c : panel->gaChaList) old.push_back(c.get());
    PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, panel->transform());
    EXPECT_TRUE(logs.contains("OnDespawned:ExtractDetailTestPanel"));
    EXPECT_TRUE(panel->gaChaList.empty());
    EXPECT_TRUE(panel->skeleAnimList.empty());
    EXPECT_TRUE(panel->starSpriteList.empty());
    EXPECT_TRUE(panel->gfxList.empty());
    EXPECT_EQ(panel->userStarExtract, nullptr);
    EXPECT_FLOAT_EQ(panel->mWidget->alpha(), 0);
    EXPECT_TRUE(panel->unknownSprite->gameObject()->activeSelf());
    EXPECT_EQ(panel->chipTexture->mainTexture(), nullptr);
    for (auto* t : old) EXPECT_FALSE(t->gameObject()->activeSelf()) << "back in the UI pool";
    stepTo(t0, 3);
    EXPECT_EQ(plays("#sfx_022"), 1) << "the pending arrival ended with the reset";
    // Spawned from the same template after the first panel went back, so init must fill the list
    // with exactly four companions again.
    auto* again = makePanel();
    EXPECT_EQ(again->gaChaList.size(), 4u);
}

}  // namespace
