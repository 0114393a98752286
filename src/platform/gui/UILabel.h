#pragma once
// Text labels, measured with a fixed font model so that layout is deterministic.
//
// Font model:
//   - a character's advance is fontSize * 0.5, or fontSize * 1.0 for a wide character
//     (code points from U+2E80 up: CJK, kana, Hangul syllables, full-width forms);
//   - spacingX is added between neighbouring characters of a line;
//   - a line is fontSize tall; lines are spacingY apart, so n lines are
//     n * fontSize + (n - 1) * spacingY tall;
//   - with supportEncoding (the default) the inline marks [RRGGBB], [RRGGBBAA], [-],
//     [b] [/b] [i] [/i] [u] [/u] [s] [/s] [sub] [/sub] [sup] [/sup] [c] [/c] [url=…]
//     [/url] stay in the text but take no room;
//   - wrapping breaks after a space (the space is dropped) or next to a wide character;
//     a word longer than the line is broken between characters; "\n" always breaks.
// Overflow (applied by processText, which every change runs):
//   ShrinkContent  wrap to the width; lower the font size by one until the lines fit
//                  the height (and maxLineCount), down to 1;
//   ClampContent   wrap to the width; drop the lines that do not fit;
//   ResizeFreely   no wrapping; the widget takes the printed size (rounded up);
//   ResizeHeight   wrap to the width; the height takes the printed height.
// maxLineCount (0: no limit) caps the lines in every mode. The printed size is the
// widest line by the height of the lines shown.
#include <string>
#include <vector>

#include "platform/gui/UIWidget.h"

namespace gui {

class UILabel : public UIWidget {
public:
    enum class Overflow { ShrinkContent, ClampContent, ResizeFreely, ResizeHeight };
    enum class Alignment { Automatic, Left, Center, Right, Justified };
    enum class Effect { None, Shadow, Outline, Outline8 };

    const std::string& text() const { return text_; }
    void setText(const std::string& t);

    int fontSize() const { return fontSize_; }
    void setFontSize(int s);
    // The size actually used after shrinking.
    int finalFontSize() const { return finalFontSize_; }
    Overflow overflowMethod() const { return overflow_; }
    void setOverflowMethod(Overflow o);
    int maxLineCount() const { return maxLineCount_; }  // 0: no limit
    void setMaxLineCount(int n);
    int spacingX() const { return spacingX_; }
    void setSpacingX(int s);
    int spacingY() const { return spacingY_; }
    void setSpacingY(int s);
    bool supportEncoding() const { return supportEncoding_; }
    void setSupportEncoding(bool e);
    Alignment alignment() const { return alignment_; }
    void setAlignment(Alignment a) { alignment_ = a; }

    // Looks kept for callers; the model does not draw them.
    Effect effectStyle = Effect::None;
    Color effectColor = colors::black;
    bool applyGradient = false;
    Color gradientTop = colors::white;
    Color gradientBottom = Color(0.7f, 0.7f, 0.7f, 1);
    std::string fontName = "Default";

    // Lays the text out now (wrapping, overflow, resizing).
    void processText();
    // The text as laid out, lines joined by "\n".
    const std::string& processedText() const { return processedText_; }
    Vector2 printedSize() const { return printedSize_; }
    int lineCount() const { return int(lines_.size()); }
    // How many leading characters (code points, inline marks included) of text must be
    // dropped so that the rest fits on one line of this label's width at its font size.
    int calculateOffsetToFit(const std::string& text) const;
    void makePixelPerfect() override;
    uint64_t materialKey() const override;

    // The model, for callers that measure without a label.
    static float glyphAdvance(char32_t codePoint, int fontSize);
    static std::vector<std::string> wrapText(const std::string& text, int fontSize, float maxWidth, int spacingX = 0,
                                             bool encoding = true);
    static float lineWidth(const std::string& line, int fontSize, int spacingX = 0, bool encoding = true);
    static Vector2 measure(const std::string& text, int fontSize, float maxWidth = 0, int spacingX = 0,
                           int spacingY = 0, bool encoding = true);
    // The text without the inline marks.
    static std::string stripSymbols(const std::string& text);

protected:
    void onDimensionsChanged() override;

private:
    std::string text_;
    int fontSize_ = 16;
    int finalFontSize_ = 16;
    Overflow overflow_ = Overflow::ShrinkContent;
    int maxLineCount_ = 0;
    int spacingX_ = 0;
    int spacingY_ = 0;
    bool supportEncoding_ = true;
    Alignment alignment_ = Alignment::Automatic;
    std::string processedText_;
    std::vector<std::string> lines_;
    Vector2 printedSize_{0, 0};
    bool processing_ = false;
};

}  // namespace gui
