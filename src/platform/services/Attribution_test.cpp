// Attribution events: the recording SDK keeps each event with its values; the headless
// one logs the event's name and never a value.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "platform/services/Attribution.h"

namespace {

class AttributionEventsTest : public qbtest::EngineTest {};

TEST_F(AttributionEventsTest, EventsAreRecordedWithTheirValuesInOrder) {
    auto sdk = std::make_shared<services::RecordingAttribution>();
    services::Attribution::install(sdk);
    // Amounts and counts are text, as the values are a map from string to string.
    const services::AttributionValues purchase{{"af_currency", "USD"}, {"af_revenue", "4.99"}, {"af_quantity", "1"}};
    services::Attribution::get().trackEvent("af_purchase", purchase);
    services::Attribution::get().trackEvent("af_tutorial_completion", {});
    using Tracked = services::RecordingAttribution::TrackedEvent;
    // The second event has no values and must still be recorded, after the first. The comparison
    // covers names, values and order at once.
    EXPECT_EQ(sdk->events(), (std::vector<Tracked>{{"af_purchase", purchase}, {"af_tutorial_completion", {}}}));
}

TEST_F(AttributionEventsTest, TheHeadlessSinkLogsTheNameAndNoValue) {
    // Nothing is installed in this test, so get() must give the headless default, which the cast
    // confirms.
    services::Attribution& sdk = services::Attribution::get();
    ASSERT_NE(dynamic_cast<services::HeadlessAttribution*>(&sdk), nullptr);
    sdk.trackEvent("af_purchase", {{"af_currency", "USD"}, {"af_revenue", "123.45"}, {"af_quantity", "1"}});
    // Exactly one entry, so no second line could carry the values. The loop then looks for keys as
    // well as values, since neither may reach the log.
    ASSERT_EQ(logs.entries().size(), 1u);
    EXPECT_TRUE(logs.contains("af_purchase"));
    for (const char* text : {"USD", "123.45", "af_revenue", "af_currency"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(logs.contains(text)) << logs.dump();
    }
}

}  // namespace
