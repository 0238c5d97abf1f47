#pragma once
#include <vector>

#include "graphics/Model.h"
#include "graphics/Renderer.h"

// A model without a mesh that records its draws instead of drawing, with
// materials of its own for GetMaterial.
class RecordingModel : public Model {
public:
    enum Kind { Plain, WithMaterial, WithMaterialTexture };
    struct Call {
        Kind kind;
        plat::Matrix world;  // zero when none was given
        float alpha;         // the given material's diffuse alpha; -1 without one
        int cell;            // -1 for a texture draw
        plat::Texture* texture;
        int blendMode;  // the watched renderer's; -1 without one
    };

    explicit RecordingModel(float alpha0) {
        plat::Material m{};
        m.diffuse = {1.f, 1.f, 1.f, alpha0};
        materials.push_back(m);
    }

    plat::Material* GetMaterial(int i) override {
        return i >= 0 && i < static_cast<int>(materials.size()) ? &materials[i] : nullptr;
    }
    void Draw(plat::GraphicsDevice*, const plat::Matrix* world, int cell) override {
        Record(Plain, world, nullptr, cell, nullptr);
    }
    void DrawWithMaterial(plat::GraphicsDevice*, const plat::Matrix* world, const plat::Material* m,
                          int cell) override {
        Record(WithMaterial, world, m, cell, nullptr);
    }
    void DrawWithMaterialTexture(plat::GraphicsDevice*, const plat::Matrix* world, const plat::Material* m,
                                 plat::Texture* texture) override {
        Record(WithMaterialTexture, world, m, -1, texture);
    }

    std::vector<plat::Material> materials;
    std::vector<Call> calls;
    const Renderer* watched = nullptr;

private:
    void Record(Kind k, const plat::Matrix* world, const plat::Material* m, int cell, plat::Texture* t) {
        Call c{k, {}, m ? m->diffuse.a : -1.f, cell, t, watched ? watched->blendMode : -1};
        if (world) c.world = *world;
        calls.push_back(c);
    }
};
