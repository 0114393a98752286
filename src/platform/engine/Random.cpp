#include "platform/engine/Random.h"

#include <atomic>
#include <charconv>
#include <mutex>
#include <random>
#include <sstream>
#include <thread>

#include "platform/engine/Log.h"
#include "platform/engine/Twister.h"

namespace engine {

namespace {

// The stream's lock. A draw holds it for a few dozen instructions and the streams are all but
// never drawn from two threads at once (the rules' stream makes a board refill's hundred draws
// in a row), so an uncontended take is one exchange rather than a mutex's call pair; a
// contended one yields its turn until the holder is done.
class DrawLock {
public:
    void lock() {
        while (held_.exchange(true, std::memory_order_acquire))
            while (held_.load(std::memory_order_relaxed)) std::this_thread::yield();
    }
    void unlock() { held_.store(false, std::memory_order_release); }

private:
    std::atomic<bool> held_{false};
};

}  // namespace

struct RandomStream::Impl {
    mutable DrawLock mutex;
    Twister rng{12345};
    std::deque<double> forced;
    uint64_t drawCount = 0;
    // The text of the generator's words as state() last wrote it, with the words it was written
    // from: the words change only once in 624 draws (the position moves in between), and a
    // battle writes the state beside every save. Given again only while the words are the same.
    std::string wordsText;  // empty: none kept
    uint32_t textWords[Twister::kWords];

    bool takeForced(double& out) {
        ++drawCount;
        if (forced.empty()) return false;
        out = forced.front();
        forced.pop_front();
        return true;
    }
};

RandomStream::RandomStream() : impl_(std::make_unique<Impl>()) {}
RandomStream::~RandomStream() = default;

void RandomStream::seed(uint32_t s) {
    std::lock_guard<DrawLock> lock(impl_->mutex);
    impl_->rng.seed(s);
}

int RandomStream::range(int lo, int hi) {
    std::lock_guard<DrawLock> lock(impl_->mutex);
    double f;
    if (impl_->takeForced(f)) return static_cast<int>(f);
    if (hi <= lo) return lo;
    std::uniform_int_distribution<int> d(lo, hi - 1);
    return d(impl_->rng);
}

float RandomStream::range(float lo, float hi) {
    std::lock_guard<DrawLock> lock(impl_->mutex);
    double f;
    if (impl_->takeForced(f)) return static_cast<float>(f);
    // Draw on a 2^24 grid over [0, 1] so both ends can come out.
    uint32_t r = impl_->rng() % ((1u << 24) + 1);
    float t = static_cast<float>(r) / static_cast<float>(1u << 24);
    return lo + (hi - lo) * t;
}

float RandomStream::value() { return range(0.0f, 1.0f); }

void RandomStream::script(std::initializer_list<double> values) {
    std::lock_guard<DrawLock> lock(impl_->mutex);
    for (double v : values) impl_->forced.push_back(v);
}

void RandomStream::pushScripted(double v) {
    std::lock_guard<DrawLock> lock(impl_->mutex);
    impl_->forced.push_back(v);
}

size_t RandomStream::scriptedLeft() const {
    std::lock_guard<DrawLock> lock(impl_->mutex);
    return impl_->forced.size();
}

void RandomStream::clearScript() {
    std::lock_guard<DrawLock> lock(impl_->mutex);
    impl_->forced.clear();
}

uint64_t RandomStream::draws() const {
    std::lock_guard<DrawLock> lock(impl_->mutex);
    return impl_->drawCount;
}

std::string RandomStream::state() const {
    std::lock_guard<DrawLock> lock(impl_->mutex);
    Impl& m = *impl_;
    if (m.wordsText.empty() || !m.rng.sameWords(m.textWords)) {
        m.wordsText.clear();
        m.rng.appendWordsText(m.wordsText);
        m.rng.copyWords(m.textWords);
    }
    char count[24];
    const size_t n = static_cast<size_t>(std::to_chars(count, count + sizeof count, m.drawCount).ptr - count);
    std::string out;
    out.reserve(8 + n + 1 + m.wordsText.size() + 4);
    out.append("mt19937 ").append(count, n).append(1, ' ').append(m.wordsText);
    m.rng.appendPositionText(out);
    return out;
}

bool RandomStream::restore(const std::string& text) {
    // "mt19937", the draw count, the generator's state, and nothing after but blanks.
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; };
    size_t at = 0;
    while (at < text.size() && blank(text[at])) ++at;
    const std::string_view kind = "mt19937";
    if (text.compare(at, kind.size(), kind) != 0) return false;
    at += kind.size();
    if (at >= text.size() || !blank(text[at])) return false;
    while (at < text.size() && blank(text[at])) ++at;
    uint64_t count = 0;
    const char* first = text.data() + at;
    const char* last = text.data() + text.size();
    const auto parsed = std::from_chars(first, last, count);
    if (parsed.ec != std::errc() || parsed.ptr == first || (parsed.ptr != last && !blank(*parsed.ptr))) return false;
    at = static_cast<size_t>(parsed.ptr - text.data());
    Twister rng;
    if (!rng.readText(text, at)) return false;
    while (at < text.size() && blank(text[at])) ++at;
    if (at != text.size()) return false;  // trailing words: not a text we wrote
    std::lock_guard<DrawLock> lock(impl_->mutex);
    impl_->rng = rng;
    impl_->drawCount = count;
    return true;
}

void RandomStream::resetForTests(uint32_t s) {
    std::lock_guard<DrawLock> lock(impl_->mutex);
    impl_->rng.seed(s);
    impl_->forced.clear();
    impl_->drawCount = 0;
}

namespace {
// The rules' stream, inline into the static draws: a board refill makes a hundred of them in a row.
inline RandomStream& rulesStream() {
    static RandomStream stream;
    return stream;
}
}  // namespace

RandomStream& Random::rules() { return rulesStream(); }

RandomStream& Random::presentation() {
    static RandomStream stream;
    static bool seeded = (stream.seed(12346), true);
    (void)seeded;
    return stream;
}

void Random::seed(uint32_t s) { rulesStream().seed(s); }
int Random::range(int lo, int hi) { return rulesStream().range(lo, hi); }
float Random::range(float lo, float hi) { return rulesStream().range(lo, hi); }
float Random::value() { return rulesStream().value(); }
void Random::script(std::initializer_list<double> values) { rules().script(values); }
void Random::pushScripted(double v) { rules().pushScripted(v); }
size_t Random::scriptedLeft() { return rules().scriptedLeft(); }
void Random::clearScript() { rules().clearScript(); }
uint64_t Random::draws() { return rules().draws(); }

std::string Random::saveState() {
    const std::string r = rules().state(), p = presentation().state();
    std::string out;
    out.reserve(r.size() + p.size() + 21);
    out.append("rules ").append(r).append("\npresentation ").append(p).append(1, '\n');
    return out;
}

bool Random::restoreState(const std::string& text) {
    std::istringstream in(text);
    std::string rulesLine, presentationLine, extra;
    auto strip = [](std::string& line, const std::string& word) {
        if (line.rfind(word + " ", 0) != 0) return false;
        line = line.substr(word.size() + 1);
        return true;
    };
    bool ok = static_cast<bool>(std::getline(in, rulesLine)) && static_cast<bool>(std::getline(in, presentationLine)) &&
              strip(rulesLine, "rules") && strip(presentationLine, "presentation");
    while (ok && std::getline(in, extra))
        if (!extra.empty()) ok = false;
    if (ok) {
        // Check both before changing either.
        RandomStream probeRules, probePresentation;
        ok = probeRules.restore(rulesLine) && probePresentation.restore(presentationLine);
    }
    if (!ok) {
        Log::error("Random: the saved random state is not readable; the streams are left as they were");
        return false;
    }
    rules().restore(rulesLine);
    presentation().restore(presentationLine);
    return true;
}

void Random::resetForTests(uint32_t s) {
    rules().resetForTests(s);
    presentation().resetForTests(s + 1);
}

}  // namespace engine
