/*
 * Keeps a reference-counted stack of matrices in which each operation changes the top entry alone.
 * The constructor puts in one entry and Pop refuses to remove the last, so reading the top needs
 * no check for an empty stack.
 */
#include "platform/drawing/MatrixStack.h"

#include <new>

#include "platform/drawing/MatrixMath.h"

namespace plat {

MatrixStack::MatrixStack() {
    Matrix id;
    stack_.push_back(*MatrixIdentity(&id));
}

// The flags are ignored. When allocation fails, *out is null.
int MatrixStack::Create(uint32_t, MatrixStack** out) {
    if (!out) return GfxInvalidCall;
    *out = new (std::nothrow) MatrixStack();
    return *out ? GfxOk : GfxOutOfMemory;
}

// The last release deletes the object, so it must not be touched afterwards.
void MatrixStack::Release() {
    if (--refs_ == 0) delete this;
}

int MatrixStack::Push() {
    Matrix top = stack_.back();
    // Growing the vector can move its entries, so a pointer from GetTop may not outlive a Push.
    stack_.push_back(top);
    return GfxOk;
}

int MatrixStack::Pop() {
    if (stack_.size() <= 1) return GfxInvalidCall;
    stack_.pop_back();
    return GfxOk;
}

int MatrixStack::LoadIdentity() {
    MatrixIdentity(&stack_.back());
    return GfxOk;
}

int MatrixStack::LoadMatrix(const Matrix* m) {
    if (!m) return GfxInvalidCall;
    stack_.back() = *m;
    return GfxOk;
}

int MatrixStack::Translate(float x, float y, float z) {
    Matrix t;
    MatrixTranslation(&t, x, y, z);
    // Passing the top as both input and output relies on MatrixMultiply building its result apart.
    MatrixMultiply(&stack_.back(), &stack_.back(), &t);
    return GfxOk;
}

int MatrixStack::Scale(float x, float y, float z) {
    Matrix s;
    MatrixScaling(&s, x, y, z);
    MatrixMultiply(&stack_.back(), &stack_.back(), &s);
    return GfxOk;
}

int MatrixStack::MultMatrix(const Matrix* m) {
    if (!m) return GfxInvalidCall;
    MatrixMultiply(&stack_.back(), &stack_.back(), m);
    return GfxOk;
}

int MatrixStack::MultMatrixLocal(const Matrix* m) {
    if (!m) return GfxInvalidCall;
    MatrixMultiply(&stack_.back(), m, &stack_.back());
    return GfxOk;
}

int MatrixStack::RotateAxisLocal(const Vector3* axis, float angle) {
    if (!axis) return GfxInvalidCall;
    Matrix r;
    MatrixRotationAxis(&r, axis, angle);
    // The turn comes first, so the top's translation row stays as it was.
    MatrixMultiply(&stack_.back(), &r, &stack_.back());
    return GfxOk;
}

}  // namespace plat
