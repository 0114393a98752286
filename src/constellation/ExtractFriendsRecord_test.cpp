// The stored record of presented extraction participants, through the real settings file.
#include "constellation/ExtractFriendsRecord.h"

#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "foundation/QB_Setting.h"
#include "foundation/UserDefaultGManager.h"

namespace {

// Both helpers go to the settings store directly, so the tests can plant texts that save() would
// never write and see exactly what load() leaves behind.
class ExtractFriendsRecordTest : public qbtest::EngineTest {
protected:
    static std::string stored() {
        return UserDefaultGManager::GetInstance()->Load(QB_Setting::kExtractFriendsTag,
                                                        UserDefaultGManager::FileType::UserDefault, "<none>", true);
    }
    static void store(const std::string& text) {
        UserDefaultGManager::GetInstance()->Save(text, QB_Setting::kExtractFriendsTag,
                                                 UserDefaultGManager::FileType::UserDefault);
    }
};

TEST_F(ExtractFriendsRecordTest, ASavedListReadsBackInOrderForItsExtractionOnly) {
    extractfriends::save(41, {7, 3, 9});
    EXPECT_EQ(stored(), R"({"user_star_extract_id":41,"friends":[7,3,9]})");
    EXPECT_EQ(extractfriends::load(41), (std::vector<int32_t>{7, 3, 9}));
    EXPECT_EQ(stored(), R"({"user_star_extract_id":41,"friends":[7,3,9]})") << "kept for its own extraction";
    // Reading for 42 both returns nothing and erases the record of 41. The load for 41 therefore
    // has to be tested before it.
    EXPECT_TRUE(extractfriends::load(42).empty());
    EXPECT_EQ(stored(), "") << "another extraction's record is dropped";
}

TEST_F(ExtractFriendsRecordTest, DamagedRecordsReadAsEmptyAndAreLeftInPlace) {
    // A missing extraction id or a list of the wrong type gives no ids without a warning; broken
    // JSON, a non-object, an unreadable id or a bad entry does warn.
    struct Case {
        const char* text;
        std::vector<int32_t> ids;
        bool warned;
    } cases[] = {
        {"", {}, false},
        {"{broken", {}, true},
        {"[1,2]", {}, true},
        {R"({"friends":[1]})", {}, false},
        {R"({"user_star_extract_id":"x","friends":[1]})", {}, true},
        {R"({"user_star_extract_id":5,"friends":[1,"two",2.5,3]})", {1, 3}, true},
        {R"({"user_star_extract_id":5,"friends":"1"})", {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Emptied for each case, or a warning from an earlier text would satisfy a later check.
        logs.clear();
        store(c.text);
        EXPECT_EQ(extractfriends::load(5), c.ids);
        EXPECT_EQ(logs.contains("Extract_Friends_IDs", engine::LogLevel::Warning), c.warned) << logs.dump();
        EXPECT_EQ(stored(), c.text) << "nothing the record held is destroyed";
    }
}

// Zero is a valid id here, so the reader must not take it for "no extraction".
TEST_F(ExtractFriendsRecordTest, TheTutorialsExtractionZeroIsAnExtractionLikeAnyOther) {
    extractfriends::save(0, {12});
    EXPECT_EQ(extractfriends::load(0), std::vector<int32_t>{12});
}

}  // namespace
