#include "platform/engine/DebugGui.h"

#include <algorithm>
#include <exception>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"

namespace engine {

namespace {
struct State {
    std::vector<GuiBehaviour*> drawers;
    std::vector<GuiLabel> recording;
    std::vector<GuiLabel> last;
    std::vector<GuiField> recordingFields;
    std::vector<GuiField> lastFields;
    std::map<std::size_t, std::string> typed;    // for the coming pass
    std::map<std::size_t, std::string> typing;   // taken by the running pass
    // The drawer whose onGUI runs, while `drawing`: its name is read only when it draws. A
    // drawer that goes (disabled, destroyed) inside its onGUI leaves its name behind.
    const GuiBehaviour* drawer = nullptr;
    std::string leftName;
    bool left = false;
    bool drawing = false;
    std::vector<GuiBehaviour*> walked;
    int walking = 0;
    bool installed = false;
};
State& stateObject() {
    static State s;
    return s;
}
[[gnu::noinline]] void install(State& s) {
    s.installed = true;
    Engine::addFrameHook(FramePhase::EndOfFrame, [] { DebugGui::runPass(); });
    Engine::addResetHook([] { DebugGui::resetForTests(); });
}
// Asked each frame by the pass: once installed, a look at one flag.
inline State& state() {
    State& s = stateObject();
    if (!s.installed) [[unlikely]]
        install(s);
    return s;
}
std::string ownerName(const State& s) {
    if (!s.drawing) return std::string();
    if (s.drawer) return s.drawer->name();
    return s.left ? s.leftName : std::string();
}
}  // namespace

void GuiBehaviour::onEnable() { DebugGui::add(this); }
void GuiBehaviour::onDisable() { DebugGui::remove(this); }

void DebugGui::add(GuiBehaviour* b) {
    auto& d = state().drawers;
    if (std::find(d.begin(), d.end(), b) == d.end()) d.push_back(b);
}

void DebugGui::remove(GuiBehaviour* b) {
    State& s = state();
    if (s.drawing && s.drawer == b) {
        s.leftName = b->name();
        s.left = true;
        s.drawer = nullptr;
    }
    auto& d = s.drawers;
    d.erase(std::remove(d.begin(), d.end(), b), d.end());
}

void DebugGui::label(const Rect& rect, const std::string& text, const GuiStyle& style) {
    State& s = state();
    s.recording.push_back(GuiLabel{rect, text, style, ownerName(s), Time::frameCount()});
}

std::string DebugGui::textField(const Rect& rect, const std::string& text) {
    State& s = state();
    const std::size_t index = s.recordingFields.size();
    std::string shown = text;
    if (auto it = s.typing.find(index); it != s.typing.end()) {
        shown = std::move(it->second);
        s.typing.erase(it);
    }
    s.recordingFields.push_back(GuiField{rect, shown, ownerName(s), Time::frameCount()});
    return shown;
}

void DebugGui::typeInto(std::size_t fieldIndex, std::string text) { state().typed[fieldIndex] = std::move(text); }

const std::vector<GuiLabel>& DebugGui::labels() { return state().last; }

const std::vector<GuiField>& DebugGui::fields() { return state().lastFields; }

std::vector<GuiLabel> DebugGui::find(const std::string& text) {
    std::vector<GuiLabel> out;
    for (auto& l : state().last)
        if (l.text.find(text) != std::string::npos) out.push_back(l);
    return out;
}

void DebugGui::runPass() {
    State& s = state();
    // Most frames have no overlay and nothing recorded: such a pass changes nothing.
    if (s.drawers.empty() && s.typed.empty() && s.typing.empty() && s.recording.empty() && s.last.empty() &&
        s.recordingFields.empty() && s.lastFields.empty() && !s.drawing)
        return;
    // Typing waits for a pass: fields drawn outside one do not take it.
    if (!s.typed.empty() || !s.typing.empty()) {
        s.typing = std::move(s.typed);
        s.typed.clear();
    }
    if (!s.drawers.empty()) {
        auto draw = [&s](GuiBehaviour* b) {
            if (!b->isAlive() || !b->isActiveAndEnabled()) return;
            s.drawer = b;
            s.left = false;
            s.drawing = true;
            try {
                b->onGUI();
            } catch (const std::exception& e) {
                Log::exception(std::string("Exception in onGUI: ") + e.what());
            } catch (...) {
                Log::exception("Exception in onGUI");
            }
        };
        ++s.walking;
        struct Leave {
            int& walking;
            ~Leave() { --walking; }
        } leave{s.walking};
        if (s.drawers.size() == 1) {
            // The usual lone overlay: held as the pass began without a copy of the list.
            draw(s.drawers.front());
        } else {
            // The drawers as the pass began (one added by a drawer waits for the next pass), in
            // a list kept for its capacity; a pass run from inside a pass makes its own.
            std::vector<GuiBehaviour*> own;
            auto& drawers = s.walking > 1 ? own : s.walked;
            drawers.assign(s.drawers.begin(), s.drawers.end());
            for (GuiBehaviour* b : drawers) draw(b);
        }
    }
    s.drawing = false;
    // The pass's lists trade places, so a frame like the last allocates none; a pass that
    // drew nothing after one that drew nothing has nothing to trade.
    if (!s.recording.empty() || !s.last.empty()) {
        s.last.swap(s.recording);
        s.recording.clear();
    }
    if (!s.recordingFields.empty() || !s.lastFields.empty()) {
        s.lastFields.swap(s.recordingFields);
        s.recordingFields.clear();
    }
    if (!s.typing.empty()) s.typing.clear();  // typed into a field the pass did not draw: lost, as a real click elsewhere
}

void DebugGui::resetForTests() {
    State& s = state();
    s.drawers.clear();
    s.recording.clear();
    s.last.clear();
    s.recordingFields.clear();
    s.lastFields.clear();
    s.typed.clear();
    s.typing.clear();
    s.drawer = nullptr;
    s.left = false;
    s.drawing = false;
}

}  // namespace engine
