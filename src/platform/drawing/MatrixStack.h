#pragma once
#include <vector>

#include "platform/drawing/GfxTypes.h"

namespace plat {

// A stack of world matrices whose top starts as the identity. Translate,
// Scale and MultMatrix multiply the top on the right, the Local forms on the
// left (row vectors: the right-hand factor applies last).
class MatrixStack {
public:
    // Made with one reference; Release drops it.
    static int Create(uint32_t flags, MatrixStack** out);

    void AddRef() { ++refs_; }
    void Release();

    int Push();
    // Fails when only the bottom entry is left.
    int Pop();
    Matrix* GetTop() { return &stack_.back(); }
    int LoadIdentity();
    int LoadMatrix(const Matrix* m);
    int Translate(float x, float y, float z);
    int Scale(float x, float y, float z);
    int MultMatrix(const Matrix* m);
    int MultMatrixLocal(const Matrix* m);
    int RotateAxisLocal(const Vector3* axis, float angle);

private:
    MatrixStack();
    std::vector<Matrix> stack_;
    int refs_ = 1;
};

}  // namespace plat
