#pragma once
// The registry of built-in templates by name, to which templates loaded at run time are
// added. It lives from the first scene to the end of the run.
//
// The built-in template fields are `builtInTemplateNames()`, in declaration order. When
// the component is created each field is filled from what the application ships under
// that name: an engine::Templates factory for an object template, the built-in click
// sound resource (ClickSoundResource) for `Template_SFX_0001`; a field with nothing behind it stays empty and is
// not registered. Fields may also be set before the component awakes (setField).
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "foundation/Singleton.h"
#include "platform/engine/Assets.h"
#include "platform/engine/PoolTemplate.h"

// What a template name stands for: an object template or an asset (the click sound).
struct TemplateEntry {
    std::shared_ptr<engine::PoolTemplate> object;
    std::shared_ptr<engine::Asset> asset;
    explicit operator bool() const { return object || asset; }
    bool operator==(const TemplateEntry& o) const { return object == o.object && asset == o.asset; }
};

class TemplateGManager : public Singleton<TemplateGManager> {
public:
    static constexpr const char* ClickSoundResource = "Sounds/SFX0001";
    // The ~330 built-in template fields in declaration order.
    static const std::vector<std::string>& builtInTemplateNames();
    static bool isBuiltInTemplateName(const std::string& name);
    // The effect template of an effect id "GFX" + four digits: "Template_GFX_" + digits.
    static std::string effectTemplateName(const std::string& effectId);

    // Presets a field before the component awakes (the first scene's set-up, tests).
    static void setField(const std::string& name, TemplateEntry entry);

    // The template under the name if it is a T (engine::PoolTemplate or an asset kind).
    template <typename T>
    std::shared_ptr<T> getTemplate(const std::string& name) const {
        auto it = _templatesDict.find(name);
        if (it == _templatesDict.end()) return nullptr;
        if constexpr (std::is_same_v<T, engine::PoolTemplate>)
            return it->second.object;
        else
            return std::dynamic_pointer_cast<T>(it->second.asset);
    }
    // Registers the template unless the name is taken; a built-in field of that name is
    // set too.
    void addTemplate(const std::string& name, TemplateEntry entry);
    void addTemplate(const std::string& name, std::shared_ptr<engine::PoolTemplate> object) {
        addTemplate(name, TemplateEntry{std::move(object), nullptr});
    }
    bool hasTemplate(const std::string& name) const { return _templatesDict.count(name) != 0; }
    size_t templateCount() const { return _templatesDict.size(); }
    // A built-in field's value (empty when unset).
    TemplateEntry field(const std::string& name) const;

    void awake() override;

private:
    std::map<std::string, TemplateEntry> fields_;
    std::map<std::string, TemplateEntry> _templatesDict;
};
