#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

#include "TutorialFixture.h"
#include "foundation/Value.h"
#include "platform/engine/Assets.h"
#include "platform/engine/Resources.h"
#include "tutorial/onboarding/Tuto_MapSceneController.h"

namespace {

struct TutoCannedCase {
    const char* resource;
    Value (*expected)();
};

const TutoCannedCase kTutoCannedCases[] = {
    {Tuto_MapSceneController::Resource_9_1, &qbtest::TutorialFixture::tutorialMap41Reply},
    {Tuto_MapSceneController::Resource_4_1, &qbtest::TutorialFixture::storyMap35Reply},
};

std::string tutoCannedPath(const char* resource) {
    return engine::Resources::checkoutFolder() + "/" + resource + ".json";
}

}  // namespace

// The shipped files are the fixture's replies, so the content the local server serves and
// the replies cannot drift apart. QB_WRITE_CANNED_REPLIES=1 writes them from the fixture.
TEST(TutoCannedReplies, ShippedFilesEqualTheFixtureReplies) {
    for (const auto& c : kTutoCannedCases) {
        const Value expected = c.expected();
        if (const char* w = std::getenv("QB_WRITE_CANNED_REPLIES"); w && std::string(w) == "1") {
            std::ofstream out(tutoCannedPath(c.resource), std::ios::binary);
            out << expected.dump(2) << "\n";
        }
        engine::Resources::clearCache();
        auto text = engine::Resources::load<engine::TextAsset>(c.resource);
        ASSERT_TRUE(text) << c.resource;
        const Value shipped = Value::parse(text->text, nullptr, false);
        ASSERT_TRUE(shipped.is_object()) << c.resource;
        EXPECT_EQ(shipped, expected) << c.resource;
        // A profile block would replace the tutorial record in the middle of the script.
        ASSERT_TRUE(shipped.contains("i"));
        EXPECT_FALSE(shipped["i"].contains("us")) << c.resource;
    }
}
