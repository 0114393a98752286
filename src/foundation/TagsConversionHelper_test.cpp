#include "foundation/TagsConversionHelper.h"

#include <gtest/gtest.h>

#include <memory>

#include "EngineFixture.h"
#include "foundation/HeroData.h"
#include "foundation/LocalizationHelper.h"
#include "platform/gui/Localization.h"

namespace {

struct FakeHero {
    // An odd attack value, so that a factor of 1.5 leaves a fraction to round down.
    int realAtk = 101;
    int realHp = 2000;
    std::shared_ptr<HeroData> heroData;
};

// A talent read through getters, held by pointer.
class FakeTalent {
public:
    // The two numbers are turned into text on the way in, while displayValue already is text and
    // passes as it is.
    int talent_id() const { return 7; }
    int rate() const { return 3; }
    std::string displayValue() const { return "10%"; }
};

class TagsTest : public qbtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Loaded after the base SetUp. The "[[reward]]" text is quoted because it contains a
        // comma, which would otherwise end the field.
        gui::Localization::loadCSV(
            "KEY,en\n"
            "[[hero_1_name]],Aster\n"
            "[[common_talent_detail]],{0}: {1}\n"
            "[[common_talent_rate_3]],Rare\n"
            "[[hero_talent_7_description]],-{{x}} damage\n"
            "[[msg_hi]],Hello\n"
            "[[reward]],\"You got {item}, {count}\"\n"
            "[[item_9]],a sword\n");
        hero.heroData = std::make_shared<HeroData>();
        // The hero carries a localisation key as its name, and the conversion looks up "Aster"
        // from it.
        hero.heroData->name = "[[hero_1_name]]";
    }
    FakeHero hero;
};

TEST_F(TagsTest, SkillStatsAndHeroNames) {
    // Attack is 101 and hit points 2000, so 101 x 1.5 = 151.5 gives 151 and 2000 x 0.25 gives 500.
    // An unknown stat and a factor that is no number both give "0".
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Deals [atk_1.5] damage", "Deals 151 damage"},
        {"Heals [hp_0.25]", "Heals 500"},
        {"[def_2] and [atk_x]", "0 and 0"},
        {"[super_atk_2]", "0"},  // split at the last "_": the name is "super_atk"
        {"[name] strikes for [atk_2]", "Aster strikes for 202"},
        {"[atk_-1]", "-101"},
        {"plain", "plain"},
    };
    for (auto& [in, out] : cases) EXPECT_EQ(TagsConversionHelper::ConvertSkillTags(hero, in), out) << in;
    auto shared = std::make_shared<FakeHero>(hero);
    EXPECT_EQ(TagsConversionHelper::ConvertHeroNameTags(shared, "[name]!"), "Aster!");
    // This hero has a null heroData, which gives an empty name key instead of a crash.
    FakeHero nameless;
    EXPECT_EQ(TagsConversionHelper::ConvertHeroNameTags(nameless, "[name]"), "");
}

TEST_F(TagsTest, TalentTextsPlainAndColoured) {
    auto talent = std::make_shared<FakeTalent>();
    // The rate 3 selects "Rare", and "-{{x}} damage" with 10% becomes "-10% damage"; the detail
    // text joins the two with a colon.
    EXPECT_EQ(TagsConversionHelper::ConvertTalentTags(talent), "Rare: -10% damage");
    // The dash and the value each get their own pair of colour tags, and the dash inside a closing
    // "[-]" stays unwrapped.
    EXPECT_EQ(TagsConversionHelper::ConvertTalentTagsWithColor(*talent),
              "Rare: [00FF00FF]-[-][00FF00FF]10%[-] damage");
    // A detail text that is no valid format shows the description alone, with an error.
    gui::Localization::replaceKey("[[common_talent_detail]]", "{0 broken");
    EXPECT_EQ(TagsConversionHelper::ConvertTalentTags(talent), "-10% damage");
    EXPECT_TRUE(logs.contains("talent detail text is not a valid format", engine::LogLevel::Error));
}

TEST_F(TagsTest, MessageTagsAndReplacements) {
    EXPECT_EQ(TagsConversionHelper::ConvertMessageTags("[[msg_hi]], friend"), "Hello, friend");
    // Two tokens on one line are looked up one by one, not as one key spanning both.
    EXPECT_EQ(TagsConversionHelper::ConvertMessageTags("[[msg_hi]] - you found [[item_9]]!"), "Hello - you found a sword!");
    EXPECT_EQ(LocalizationHelper::GetLocalizedString("[[item_9]] or [[msg_hi]]"), "a sword or Hello");
    // One value is itself a token and is localised before it goes in; the other is a number, which
    // is first turned into the text "3".
    Value repl = Value::object();
    repl["{item}"] = "[[item_9]]";
    repl["{count}"] = 3;
    EXPECT_EQ(TagsConversionHelper::replaceG11NText("[[reward]]", repl), "You got a sword, 3");
}

}  // namespace
