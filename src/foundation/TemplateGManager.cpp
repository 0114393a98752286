/*
 * Builds the ordered list of built-in template names and fills a registry from it when the
 * component awakes. Presets wait in a process-wide store guarded by a mutex, because they can be
 * set before an instance exists. awake copies them, loads what is still empty, then publishes the
 * non-empty fields to the lookup map that getTemplate reads. Templates added before awake are
 * lost, since awake replaces both maps.
 */
#include "foundation/TemplateGManager.h"

#include <mutex>
#include <set>

#include "platform/engine/Engine.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Templates.h"

namespace {

// The order of insertion is the order in which awake fills and registers the fields.
std::vector<std::string> buildNames() {
    std::vector<std::string> names;
    // The upper bound is inclusive, so this gives 229 names, Template_GFX_0000 to
    // Template_GFX_0228; %04d pads 7 to 0007.
    for (int i = 0; i <= 228; ++i) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "Template_GFX_%04d", i);
        names.emplace_back(buf);
    }
    names.emplace_back("Template_SFX_0001");
    const char* rest[] = {
        // Popups.
        "GeneralPopup", "GeneralImagePopup", "GeneralCheckBoxPopup", "DownloadPopup", "HeroDetailPopup",
        "HeroSelectorPopup", "HeroMultipleSelectorPopup", "HeroTeamSelectorPopup", "HeroFirstTimeAppearPopup",
        "PausePopup", "HeroSummonPopup", "HeroSingleSelectorPopup", "HeroMergeToSelectorPopup",
        "HeroMergeFromSelectorPopup", "ChooseLoginPopup", "AccountLoginPopup", "BindAccountPopup",
        "CreateAccountPopup", "MessagePopup", "LoadingPopup", "DialogPopup", "ExtractOptionsPopup",
        "ExtractInvitationPopup", "MailBoxPopup", "WebviewPopup", "TutoStartUpPopup", "TutoBossInfoPopup",
        "CoordinatePopup", "HeroLimitPopup", "FindNetworkPopup", "CreditPagePopup", "BuyQuorvelIOSPopup",
        "BuyQuorvelAndroidPopup", "MissionBonusPopup", "TipsPopup", "EvolutionOptionsPopup", "EndGameOptionPopup",
        "LoginBonusPopup", "shieldInfoPopup",
        // Tutorial.
        "TutoArrow", "TutoArrow_LongPress", "TutoArrow_Press", "TutoArrow_Drag", "CreateUserLayer",
        "Tuto_GachaLayer", "ChooseStartHeroLayer", "tutorial_story", "Tuto_ArrowPanel_5_3", "Tuto_ArrowPanel_5_3_1",
        "Tuto_ArrowPanel_5_4", "Tuto_ArrowPanel_5_4_1", "Tuto_ArrowPanel_5_5", "Tuto_ArrowPanel_5_8_1",
        "Tuto_ArrowPanel_5_10", "Tuto_BlackPanel_5_3", "Tuto_BlackPanel_5_10", "Tuto_BlackPanel_9_3_2",
        "Tuto_9_3_TopBotBar", "Tuto_BlockTouchPanel_1_3", "Tuto_BlockTouchPanel_4_1", "Tuto_BlockTouchPanel_4_2",
        "Tuto_BlockTouchPanel_4_3", "Tuto_BlockTouchPanel_6_1", "Tuto_BlockTouchPanel_6_2",
        "Tuto_BlockTouchPanel_6_2_1", "Tuto_BlockTouchPanel_7_1", "Tuto_BlockTouchPanel_7_1_0",
        "Tuto_BlockTouchPanel_7_1_1", "Tuto_BlockTouchPanel_7_1_2", "Tuto_BlockTouchPanel_7_2",
        "Tuto_BlockTouchPanel_7_2_1", "Tuto_BlockTouchPanel_7_2_2", "Tuto_BlockTouchPanel_7_3",
        "Tuto_BlockTouchPanel_7_4", "Tuto_BlockTouchPanel_7_4_1", "Tuto_BlockTouchPanel_7_5",
        "Tuto_BlockTouchPanel_7_5_1", "Tuto_BlockTouchPanel_7_6", "Tuto_BlockTouchPanel_7_6_1",
        "Tuto_BlockTouchPanel_7_6_2", "Tuto_BlockTouchPanel_7_7", "Tuto_BlockTouchPanel_7_8",
        "Tuto_BlockTouchPanel_8", "Tuto_BlockTouchPanel_8_1", "Tuto_BlockTouchPanel_8_1_1",
        "Tuto_BlockTouchPanel_8_2", "Tuto_BlockTouchPanel_8_3", "Tuto_BlockTouchPanel_8_4",
        "Tuto_BlockTouchPanel_8_4_1", "Tuto_BlockTouchPanel_8_4_2", "Tuto_BlockTouchPanel_8_5",
        "Tuto_BlockTouchPanel_8_6", "Tuto_BlockTouchPanel_11_1", "Tuto_BlockTouchPanel_11_2",
        "Tuto_ArrowPanel_11_2_3", "Tuto_BlockTouchPanel_11_2_3_1", "Tuto_BlockTouchPanel_11_4",
        "Tuto_BlockTouchPanel_11_4_1", "Tuto_BlockTouchPanel_11_5", "Tuto_BlockTouchPanel_11_5_3",
        "Tuto_BlockTouchPanel_11_5_4", "Tuto_BlockTouchPanel_11_6", "Tuto_BlockTouchPanel_11_6_2",
        "Tuto_BlockTouchPanel_11_6_4", "Tuto_BlockTouchPanel_11_7_2", "Tuto_BlockTouchPanel_11_7_3",
        "Tuto_BlockTouchPanel_13", "Tuto_BlockTouchPanel_13_1", "Tuto_BlockTouchPanel_13_2",
        "Tuto_BlockTouchPanel_13_3", "Tuto_BlockTouchPanel_14_1", "Tuto_BlockTouchPanel_14_2",
        "Tuto_BlockTouchPanel_14_3", "Tuto_BlockTouchPanel_15", "Tuto_BlockTouchPanel_15_1",
        "Tuto_BlockTouchPanel_15_2", "Tuto_BlockTouchPanel_15_3", "Tuto_BlockTouchPanel_15_4",
        "Tuto_BlockTouchPanel_362", "Tuto_BlockTouchPanel_362_1", "Tuto_BlockTouchPanel_362_13",
        "Tuto_BlockTouchPanel_363", "Tuto_BlockTouchPanel_363_13", "Tuto_BlockTouchPanel_Tap_To_Continue",
        // Battle widgets.
        "stateEffectNodeTemplate", "shieldEffectNodeTemplate"};
    for (const char* n : rest) names.emplace_back(n);
    return names;
}

// Static store for setField; the lock guards each read, write and clear of fields.
struct Presets {
    std::mutex lock;
    std::map<std::string, TemplateEntry> fields;
};
Presets& presets() {
    // A function-local static is built on the first call, so setField works however early it is
    // called.
    static Presets p;
    // The static initializer registers the hook just once. The lambda needs no capture because p
    // is static.
    static const int resetHook = engine::Engine::addResetHook([] {
        std::lock_guard<std::mutex> l(p.lock);
        p.fields.clear();
    });
    (void)resetHook;
    return p;
}

}  // namespace

const std::vector<std::string>& TemplateGManager::builtInTemplateNames() {
    static const std::vector<std::string> names = buildNames();
    return names;
}

bool TemplateGManager::isBuiltInTemplateName(const std::string& name) {
    // Built once from the list, so a lookup need not scan some 330 names. Both iterators come from
    // the same static vector.
    static const std::set<std::string> set(builtInTemplateNames().begin(), builtInTemplateNames().end());
    return set.count(name) != 0;
}

std::string TemplateGManager::effectTemplateName(const std::string& effectId) {
    // "GFX0012" becomes "Template_GFX_0012". Only the length and prefix are tested, so "GFX12"
    // takes the general path and becomes "Template_GFX12".
    if (effectId.size() == 7 && effectId.compare(0, 3, "GFX") == 0) return "Template_GFX_" + effectId.substr(3);
    return "Template_" + effectId;
}

// Replaces an earlier preset of that name. An instance that is already awake keeps its own copy
// and does not see the change.
void TemplateGManager::setField(const std::string& name, TemplateEntry entry) {
    auto& p = presets();
    std::lock_guard<std::mutex> l(p.lock);
    p.fields[name] = std::move(entry);
}

TemplateEntry TemplateGManager::field(const std::string& name) const {
    auto it = fields_.find(name);
    return it == fields_.end() ? TemplateEntry{} : it->second;
}

void TemplateGManager::awake() {
    // A second instance destroys its own object and returns before touching presets or loading
    // anything.
    if (GetInstance() != this) {
        engine::destroy(gameObject());
        return;
    }
    engine::dontDestroyOnLoad(gameObject());
    {
        auto& p = presets();
        std::lock_guard<std::mutex> l(p.lock);
        // Copied, not moved, so the presets remain for a later instance. The block ends the lock
        // before the loading below starts.
        fields_ = p.fields;
    }
    for (const auto& name : builtInTemplateNames()) {
        // operator[] creates an empty entry for a name without a preset, so every built-in name
        // has a field afterwards.
        TemplateEntry& f = fields_[name];
        // A preset wins over the shipped resource or factory.
        if (f) continue;
        if (name == "Template_SFX_0001")
            f.asset = engine::Resources::load<engine::AudioClipAsset>(ClickSoundResource);
        else if (engine::Templates::has(name))
            f.object = engine::PoolTemplate::registered(name);
    }
    _templatesDict.clear();
    for (const auto& name : builtInTemplateNames()) {
        const TemplateEntry& f = fields_[name];
        // An empty field stays out of the map, so addTemplate can still supply that name later.
        if (f) _templatesDict.emplace(name, f);
    }
}

// The first registration wins; a taken name or an empty entry is ignored without a log. If
// "TipsPopup" was empty after awake, adding it fills both the lookup map and its built-in field,
// while a name that is not built in goes to the lookup map alone.
void TemplateGManager::addTemplate(const std::string& name, TemplateEntry entry) {
    if (_templatesDict.count(name) || !entry) return;
    _templatesDict.emplace(name, entry);
    if (isBuiltInTemplateName(name)) fields_[name] = entry;
}
