#include "platform/engine/DebugGui.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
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
    std::string owner;
    bool installed = false;
};
State& state() {
    static State s;
    if (!s.installed) {
        s.installed = true;
        Engine::addFrameHook(FramePhase::EndOfFrame, [] { DebugGui::runPass(); });
        Engine::addResetHook([] { DebugGui::resetForTests(); });
    }
    return s;
}
}  // namespace

void GuiBehaviour::onEnable() { DebugGui::add(this); }
void GuiBehaviour::onDisable() { DebugGui::remove(this); }

void DebugGui::add(GuiBehaviour* b) {
    auto& d = state().drawers;
    if (std::find(d.begin(), d.end(), b) == d.end()) d.push_back(b);
}

void DebugGui::remove(GuiBehaviour* b) {
    auto& d = state().drawers;
    d.erase(std::remove(d.begin(), d.end(), b), d.end());
}

void DebugGui::label(const Rect& rect, const std::string& text, const GuiStyle& style) {
    State& s = state();
    s.recording.push_back(GuiLabel{rect, text, style, s.owner, Time::frameCount()});
}

std::string DebugGui::textField(const Rect& rect, const std::string& text) {
    State& s = state();
    const std::size_t index = s.recordingFields.size();
    std::string shown = text;
    if (auto it = s.typing.find(index); it != s.typing.end()) {
        shown = std::move(it->second);
        s.typing.erase(it);
    }
    s.recordingFields.push_back(GuiField{rect, shown, s.owner, Time::frameCount()});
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
    // Typing waits for a pass: fields drawn outside one do not take it.
    s.typing = std::move(s.typed);
    s.typed.clear();
    auto drawers = s.drawers;
    for (GuiBehaviour* b : drawers) {
        if (!b->isAlive() || !b->isActiveAndEnabled()) continue;
        s.owner = b->name();
        Engine::guarded("onGUI", [b] { b->onGUI(); });
    }
    s.owner.clear();
    s.last = std::move(s.recording);
    s.recording.clear();
    s.lastFields = std::move(s.recordingFields);
    s.recordingFields.clear();
    s.typing.clear();  // typed into a field the pass did not draw: lost, as a real click elsewhere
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
    s.owner.clear();
}

}  // namespace engine
