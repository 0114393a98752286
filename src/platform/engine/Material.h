#pragma once
// A material, recorded rather than drawn. Materials are shared: every renderer holding
// the same MaterialPtr sees a colour or queue change at once, as the dice rely on.
#include <map>
#include <memory>
#include <string>

#include "platform/engine/Color.h"

namespace engine {

class Material;
using MaterialPtr = std::shared_ptr<Material>;

class Material {
public:
    explicit Material(std::string name, std::string shader = "Standard") : name_(std::move(name)), shader_(std::move(shader)) {}
    static MaterialPtr create(const std::string& name, const std::string& shader = "Standard") {
        return std::make_shared<Material>(name, shader);
    }
    // A separate copy with the same settings, named "<name> (Instance)".
    MaterialPtr instance() const;

    const std::string& name() const { return name_; }
    void setName(const std::string& n) { name_ = n; }
    const std::string& shader() const { return shader_; }
    void setShader(const std::string& s) { shader_ = s; }
    Color color() const { return color_; }
    void setColor(const Color& c) { color_ = c; }
    // -1 means the shader's own queue (2000 for opaque ones).
    int renderQueue() const { return renderQueue_ < 0 ? 2000 : renderQueue_; }
    void setRenderQueue(int q) { renderQueue_ = q; }
    const std::string& mainTexture() const { return texture_; }
    void setMainTexture(const std::string& textureName) { texture_ = textureName; }

    // Named shader values.
    void setFloat(const std::string& property, float v) { floats_[property] = v; }
    float getFloat(const std::string& property, float fallback = 0) const;
    bool hasFloat(const std::string& property) const { return floats_.count(property) > 0; }

private:
    std::string name_;
    std::string shader_;
    Color color_{1, 1, 1, 1};
    int renderQueue_ = -1;
    std::string texture_;
    std::map<std::string, float> floats_;
};

}  // namespace engine
