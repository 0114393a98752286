#include "platform/gui/UILabel.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace gui {

namespace {

struct Glyph {
    std::string bytes;
    float advance = 0;
    bool markup = false;
    bool space = false;
    bool wide = false;
};

bool isHex(const std::string& s) {
    return std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isxdigit(c) != 0; });
}

// Length of the inline mark starting at text[i] ('['), or 0 when it is not one.
size_t markupLength(const std::string& text, size_t i) {
    size_t close = text.find(']', i + 1);
    if (close == std::string::npos) return 0;
    std::string body = text.substr(i + 1, close - i - 1);
    static const char* tags[] = {"-", "b", "/b", "i", "/i", "u", "/u", "s", "/s", "sub", "/sub", "sup", "/sup", "c", "/c", "/url"};
    bool ok = false;
    for (const char* t : tags)
        if (body == t) ok = true;
    if ((body.size() == 6 || body.size() == 8) && isHex(body)) ok = true;
    if (body.rfind("url=", 0) == 0) ok = true;
    return ok ? close - i + 1 : 0;
}

// Decodes one UTF-8 sequence at text[i]; a malformed byte counts as one character.
char32_t decode(const std::string& text, size_t i, size_t& len) {
    auto b = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    unsigned char c = b(i);
    int n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    if (n == 0 || i + n > text.size()) {
        len = 1;
        return 0xFFFD;
    }
    char32_t cp = n == 1 ? c : n == 2 ? (c & 0x1F) : n == 3 ? (c & 0x0F) : (c & 0x07);
    for (int k = 1; k < n; ++k) {
        if ((b(i + k) & 0xC0) != 0x80) {
            len = 1;
            return 0xFFFD;
        }
        cp = (cp << 6) | (b(i + k) & 0x3F);
    }
    len = size_t(n);
    return cp;
}

std::vector<Glyph> glyphs(const std::string& text, int fontSize, bool encoding) {
    std::vector<Glyph> out;
    for (size_t i = 0; i < text.size();) {
        if (encoding && text[i] == '[') {
            if (size_t m = markupLength(text, i)) {
                out.push_back({text.substr(i, m), 0, true, false, false});
                i += m;
                continue;
            }
        }
        size_t len = 1;
        char32_t cp = decode(text, i, len);
        Glyph g{text.substr(i, len), UILabel::glyphAdvance(cp, fontSize), false, cp == U' ' || cp == U'\t',
                cp >= 0x2E80};
        out.push_back(std::move(g));
        i += len;
    }
    return out;
}

float widthOf(const std::vector<Glyph>& line, size_t from, size_t to, int spacingX) {
    float w = 0;
    int visible = 0;
    for (size_t k = from; k < to; ++k)
        if (!line[k].markup) {
            w += line[k].advance;
            ++visible;
        }
    return visible > 1 ? w + float(spacingX) * float(visible - 1) : w;
}

bool hasVisible(const std::vector<Glyph>& g, size_t from, size_t to) {
    for (size_t k = from; k < to; ++k)
        if (!g[k].markup) return true;
    return false;
}

std::string join(const std::vector<Glyph>& g, size_t from, size_t to) {
    std::string s;
    for (size_t k = from; k < to; ++k) s += g[k].bytes;
    return s;
}

void wrapParagraph(const std::vector<Glyph>& g, float maxWidth, int spacingX, std::vector<std::string>& out) {
    size_t start = 0;
    size_t i = 0;
    while (i < g.size()) {
        // Extend the line while it fits.
        if (maxWidth <= 0 || !hasVisible(g, start, i) || widthOf(g, start, i + 1, spacingX) <= maxWidth + 1e-3f) {
            ++i;
            continue;
        }
        // g[i] does not fit: break at a space, next to a wide character, or here.
        if (g[i].space) {
            out.push_back(join(g, start, i));
            start = ++i;
            while (start < g.size() && g[start].space) start = ++i;
            continue;
        }
        size_t brk = 0;
        for (size_t k = i; k > start; --k) {
            const Glyph& before = g[k - 1];
            if (before.space || before.wide || g[k].wide) {
                brk = k;
                break;
            }
        }
        if (brk > start) {
            size_t end = brk;
            while (end > start && g[end - 1].space) --end;
            out.push_back(join(g, start, end));
            start = brk;
            while (start < g.size() && g[start].space) ++start;
            i = std::max(i, start);
        } else {
            out.push_back(join(g, start, i));
            start = i;
        }
    }
    out.push_back(join(g, start, g.size()));
}

}  // namespace

float UILabel::glyphAdvance(char32_t cp, int fontSize) {
    if (cp == U'\n' || cp == U'\r') return 0;
    return cp >= 0x2E80 ? float(fontSize) : float(fontSize) * 0.5f;
}

std::vector<std::string> UILabel::wrapText(const std::string& text, int fontSize, float maxWidth, int spacingX,
                                           bool encoding) {
    std::vector<std::string> lines;
    size_t from = 0;
    while (true) {
        size_t nl = text.find('\n', from);
        std::string para = text.substr(from, nl == std::string::npos ? std::string::npos : nl - from);
        if (!para.empty() && para.back() == '\r') para.pop_back();
        wrapParagraph(glyphs(para, fontSize, encoding), maxWidth, spacingX, lines);
        if (nl == std::string::npos) break;
        from = nl + 1;
    }
    return lines;
}

float UILabel::lineWidth(const std::string& line, int fontSize, int spacingX, bool encoding) {
    auto g = glyphs(line, fontSize, encoding);
    return widthOf(g, 0, g.size(), spacingX);
}

Vector2 UILabel::measure(const std::string& text, int fontSize, float maxWidth, int spacingX, int spacingY,
                         bool encoding) {
    if (text.empty()) return {0, 0};
    auto lines = wrapText(text, fontSize, maxWidth, spacingX, encoding);
    float w = 0;
    for (auto& l : lines) w = std::max(w, lineWidth(l, fontSize, spacingX, encoding));
    float n = float(lines.size());
    return {w, n * float(fontSize) + (n - 1) * float(spacingY)};
}

std::string UILabel::stripSymbols(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size();) {
        if (text[i] == '[')
            if (size_t m = markupLength(text, i)) {
                i += m;
                continue;
            }
        out += text[i++];
    }
    return out;
}

void UILabel::setText(const std::string& t) {
    if (t == text_) return;
    text_ = t;
    processText();
}

void UILabel::setFontSize(int s) {
    s = std::max(1, s);
    if (s == fontSize_) return;
    fontSize_ = s;
    processText();
}

void UILabel::setOverflowMethod(Overflow o) {
    overflow_ = o;
    processText();
}

void UILabel::setMaxLineCount(int n) {
    maxLineCount_ = std::max(0, n);
    processText();
}

void UILabel::setSpacingX(int s) {
    spacingX_ = s;
    processText();
}

void UILabel::setSpacingY(int s) {
    spacingY_ = s;
    processText();
}

void UILabel::setSupportEncoding(bool e) {
    supportEncoding_ = e;
    processText();
}

void UILabel::onDimensionsChanged() {
    if (!processing_) processText();
}

void UILabel::processText() {
    if (processing_) return;
    processing_ = true;
    auto heightOf = [this](size_t n, int fs) {
        return n == 0 ? 0.0f : float(n) * float(fs) + float(n - 1) * float(spacingY_);
    };
    auto fits = [&](const std::vector<std::string>& lines, int fs) {
        if (maxLineCount_ > 0 && int(lines.size()) > maxLineCount_) return false;
        return heightOf(lines.size(), fs) <= float(height()) + 1e-3f;
    };
    int fs = fontSize_;
    std::vector<std::string> lines;
    if (!text_.empty()) {
        switch (overflow_) {
            case Overflow::ResizeFreely:
                lines = wrapText(text_, fs, 0, spacingX_, supportEncoding_);
                if (maxLineCount_ > 0 && int(lines.size()) > maxLineCount_) lines.resize(size_t(maxLineCount_));
                break;
            case Overflow::ResizeHeight:
                lines = wrapText(text_, fs, float(width()), spacingX_, supportEncoding_);
                if (maxLineCount_ > 0 && int(lines.size()) > maxLineCount_) lines.resize(size_t(maxLineCount_));
                break;
            case Overflow::ClampContent:
                lines = wrapText(text_, fs, float(width()), spacingX_, supportEncoding_);
                while (!lines.empty() && !fits(lines, fs)) lines.pop_back();
                break;
            case Overflow::ShrinkContent:
                for (;; --fs) {
                    lines = wrapText(text_, fs, float(width()), spacingX_, supportEncoding_);
                    if (fs <= 1 || fits(lines, fs)) break;
                }
                break;
        }
    }
    finalFontSize_ = fs;
    lines_ = lines;
    processedText_.clear();
    float w = 0;
    for (size_t k = 0; k < lines_.size(); ++k) {
        if (k) processedText_ += "\n";
        processedText_ += lines_[k];
        w = std::max(w, lineWidth(lines_[k], fs, spacingX_, supportEncoding_));
    }
    printedSize_ = {w, heightOf(lines_.size(), fs)};
    markAsChanged();
    if (overflow_ == Overflow::ResizeFreely)
        setDimensions(int(std::ceil(printedSize_.x - 1e-3f)), int(std::ceil(printedSize_.y - 1e-3f)));
    else if (overflow_ == Overflow::ResizeHeight)
        setDimensions(width(), int(std::ceil(printedSize_.y - 1e-3f)));
    processing_ = false;
}

int UILabel::calculateOffsetToFit(const std::string& text) const {
    auto g = glyphs(text, fontSize_, supportEncoding_);
    size_t from = 0;
    int dropped = 0;
    while (from < g.size() && widthOf(g, from, g.size(), spacingX_) > float(width()) + 1e-3f) {
        for (unsigned char c : g[from].bytes)
            if ((c & 0xC0) != 0x80) ++dropped;
        ++from;
    }
    return dropped;
}

void UILabel::makePixelPerfect() {
    Vector2 s = measure(text_, fontSize_, 0, spacingX_, spacingY_, supportEncoding_);
    setDimensions(int(std::ceil(s.x - 1e-3f)), int(std::ceil(s.y - 1e-3f)));
}

uint64_t UILabel::materialKey() const {
    // Every label shares the one font; a key no object id can take.
    return uint64_t(1) << 63;
}

}  // namespace gui
