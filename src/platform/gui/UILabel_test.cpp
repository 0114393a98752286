// The label's font model: measured sizes, wrapping, overflow modes and the fit offset.
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "platform/gui/UILabel.h"

using engine::GameObject;
using namespace gui;

namespace {

class LabelTest : public qbtest::EngineTest {
protected:
    UILabel* newLabel(UILabel::Overflow o, int w, int h, int fontSize = 20) {
        auto* l = GameObject::create("label")->addComponent<UILabel>();
        l->setOverflowMethod(o);
        l->setDimensions(w, h);
        l->setFontSize(fontSize);
        return l;
    }
};

TEST_F(LabelTest, MeasuredSizeFollowsTheFontModel) {
    struct Case {
        const char* text;
        int fontSize, spacingX, spacingY;
        float w, h;
    } cases[] = {
        {"Hello", 20, 0, 0, 50, 20},
        {"Hello", 20, 2, 0, 58, 20},                 // four gaps of 2
        {"ab\ncdef", 10, 0, 4, 20, 24},              // two lines, 4 apart
        {"\xe6\x97\xa5\xe6\x9c\xac", 20, 0, 0, 40, 20},  // two wide characters
        {"CV\xef\xbc\x9a 1", 20, 0, 0, 60, 20},      // full-width colon is wide
        {"[FF0000]red[-]", 20, 0, 0, 30, 20},        // marks take no room
        {"[b][E4D647]x[-][/b]", 10, 0, 0, 5, 10},
        {"[notamark]", 10, 0, 0, 50, 10},            // not a mark: plain text
        {"", 20, 0, 0, 0, 0},
    };
    for (auto& c : cases) {
        UILabel* l = newLabel(UILabel::Overflow::ResizeFreely, 10, 10, c.fontSize);
        l->setSpacingX(c.spacingX);
        l->setSpacingY(c.spacingY);
        l->setText(c.text);
        EXPECT_FLOAT_EQ(l->printedSize().x, c.w) << c.text;
        EXPECT_FLOAT_EQ(l->printedSize().y, c.h) << c.text;
        if (c.w > 0) {
            EXPECT_EQ(l->width(), int(c.w)) << c.text;
            EXPECT_EQ(l->height(), int(c.h)) << c.text;
        }
    }
}

TEST_F(LabelTest, WrapsAtSpacesAndBreaksLongWords) {
    // 10 px per character at size 20; 60 px is six characters.
    UILabel* l = newLabel(UILabel::Overflow::ResizeHeight, 60, 10);
    l->setText("one two three");
    EXPECT_EQ(l->processedText(), "one\ntwo\nthree");
    EXPECT_EQ(l->height(), 60);
    l->setText("abcdefghij kl");
    EXPECT_EQ(l->processedText(), "abcdef\nghij\nkl");
    l->setText("ab cd");
    EXPECT_EQ(l->processedText(), "ab cd");
    EXPECT_FLOAT_EQ(l->printedSize().x, 50);
    EXPECT_EQ(l->height(), 20);
}

TEST_F(LabelTest, ClampContentDropsLinesThatDoNotFit) {
    UILabel* l = newLabel(UILabel::Overflow::ClampContent, 60, 45);
    l->setText("one two three four");
    EXPECT_EQ(l->processedText(), "one\ntwo");
    EXPECT_EQ(l->height(), 45);  // the widget keeps its size
    l->setMaxLineCount(1);
    EXPECT_EQ(l->processedText(), "one");
}

TEST_F(LabelTest, ShrinkContentLowersTheFontUntilTheTextFits) {
    UILabel* l = newLabel(UILabel::Overflow::ShrinkContent, 100, 20);
    l->setText("abcdefghijkl");  // 120 px at 20: two lines, too tall
    // At 16: 8 px per character, 12 characters = 96 px on one line of 16 px.
    EXPECT_EQ(l->finalFontSize(), 16);
    EXPECT_EQ(l->lineCount(), 1);
    EXPECT_EQ(l->fontSize(), 20);
    l->setText("ab");
    EXPECT_EQ(l->finalFontSize(), 20);
    // Widening the label re-lays it out.
    l->setText("abcdefghijkl");
    l->setWidth(120);
    EXPECT_EQ(l->finalFontSize(), 20);
}

TEST_F(LabelTest, OffsetToFitCountsCharactersToDrop) {
    UILabel* l = newLabel(UILabel::Overflow::ClampContent, 50, 20);  // five characters
    EXPECT_EQ(l->calculateOffsetToFit("abc"), 0);
    EXPECT_EQ(l->calculateOffsetToFit("abcdefgh"), 3);
    // Wide characters take two places each.
    EXPECT_EQ(l->calculateOffsetToFit("\xe6\x97\xa5\xe6\x97\xa5\xe6\x97\xa5x"), 1);
}

TEST_F(LabelTest, MalformedUtf8IsMeasuredWithoutReadingPastTheText) {
    UILabel* l = newLabel(UILabel::Overflow::ResizeFreely, 10, 10);
    l->setText(std::string("a\xe6\x97", 3));  // a truncated three-byte sequence
    // 'a' and two replacement characters (U+FFFD, a wide character).
    EXPECT_FLOAT_EQ(l->printedSize().x, 50);
}

}  // namespace
