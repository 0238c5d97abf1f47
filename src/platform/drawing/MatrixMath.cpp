/*
 * Builds, combines and inverts 4x4 transforms for row vectors, so translation sits in the fourth
 * row. The builders start from MatrixIdentity, except the perspective one, which starts from zero,
 * and then overwrite the cells they need. GLM supplies the determinant and the inverse, reached
 * through two plain byte copies. Where an output may overlap an input, the result is complete
 * before it is written. Angles are in radians.
 */
#include "platform/drawing/MatrixMath.h"

#include <cmath>
#include <cstring>
#include <glm/glm.hpp>

namespace plat {

namespace {

// Our row-major row-vector matrix has the memory of GLM's column-major one,
// so to GLM it is the transpose; inversion commutes with transposing.
glm::mat4 ToGlm(const Matrix& m) {
    glm::mat4 g;
    std::memcpy(&g[0][0], &m.m[0][0], sizeof m.m);
    return g;
}

void FromGlm(const glm::mat4& g, Matrix* out) { std::memcpy(&out->m[0][0], &g[0][0], sizeof out->m); }

// The order of the arguments matters: swapping them negates the result, which would mirror the
// axes that MatrixLookAtLH builds.
Vector3 Cross(const Vector3& a, const Vector3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

float Dot(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

}  // namespace

Matrix* MatrixIdentity(Matrix* out) {
    std::memset(out, 0, sizeof *out);
    out->m[0][0] = out->m[1][1] = out->m[2][2] = out->m[3][3] = 1.f;
    return out;
}

Matrix* MatrixTranslation(Matrix* out, float x, float y, float z) {
    MatrixIdentity(out);
    out->m[3][0] = x;
    out->m[3][1] = y;
    out->m[3][2] = z;
    return out;
}

Matrix* MatrixScaling(Matrix* out, float x, float y, float z) {
    MatrixIdentity(out);
    out->m[0][0] = x;
    out->m[1][1] = y;
    out->m[2][2] = z;
    return out;
}

// Turns +y towards +z: at a quarter turn row 1 becomes (0, 0, 1), which is where (0, 1, 0) lands.
Matrix* MatrixRotationX(Matrix* out, float angle) {
    float c = std::cos(angle), s = std::sin(angle);
    MatrixIdentity(out);
    out->m[1][1] = c;
    out->m[1][2] = s;
    out->m[2][1] = -s;
    out->m[2][2] = c;
    return out;
}

// The signs sit the other way round from the X and Z forms because this turn takes +z towards +x.
Matrix* MatrixRotationY(Matrix* out, float angle) {
    float c = std::cos(angle), s = std::sin(angle);
    MatrixIdentity(out);
    out->m[0][0] = c;
    out->m[0][2] = -s;
    out->m[2][0] = s;
    out->m[2][2] = c;
    return out;
}

Matrix* MatrixRotationZ(Matrix* out, float angle) {
    float c = std::cos(angle), s = std::sin(angle);
    MatrixIdentity(out);
    out->m[0][0] = c;
    out->m[0][1] = s;
    out->m[1][0] = -s;
    out->m[1][1] = c;
    return out;
}

// Rodrigues' rotation formula, laid out for row vectors. For the axis (0, 0, 1) the corner m[2][2]
// is t + c = 1 and the rest equals MatrixRotationZ.
Matrix* MatrixRotationAxis(Matrix* out, const Vector3* axis, float angle) {
    Vector3 v;
    Vec3Normalize(&v, axis);
    float c = std::cos(angle), s = std::sin(angle), t = 1.f - c;
    MatrixIdentity(out);
    out->m[0][0] = t * v.x * v.x + c;
    out->m[0][1] = t * v.x * v.y + s * v.z;
    out->m[0][2] = t * v.x * v.z - s * v.y;
    out->m[1][0] = t * v.x * v.y - s * v.z;
    out->m[1][1] = t * v.y * v.y + c;
    out->m[1][2] = t * v.y * v.z + s * v.x;
    out->m[2][0] = t * v.x * v.z + s * v.y;
    out->m[2][1] = t * v.y * v.z - s * v.x;
    out->m[2][2] = t * v.z * v.z + c;
    return out;
}

Matrix* MatrixMultiply(Matrix* out, const Matrix* a, const Matrix* b) {
    // The product is built apart because out may be a or b; writing in place would change cells
    // that later sums still read.
    Matrix r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r.m[i][j] = a->m[i][0] * b->m[0][j] + a->m[i][1] * b->m[1][j] + a->m[i][2] * b->m[2][j] +
                        a->m[i][3] * b->m[3][j];
    *out = r;
    return out;
}

Matrix* MatrixInverse(Matrix* out, float* det, const Matrix* m) {
    glm::mat4 g = ToGlm(*m);
    float d = glm::determinant(g);
    if (det) *det = d;
    // A zero, infinite or NaN determinant ends here, with *det already written and *out untouched.
    if (d == 0.f || !std::isfinite(d)) return nullptr;
    FromGlm(glm::inverse(g), out);
    return out;
}

// The view axes go into the columns. With eye (0, 0, -5), at (0, 0, 0) and up (0, 1, 0), z is (0,
// 0, 1), x is (1, 0, 0) and y is (0, 1, 0). The eye must differ from the target and up must not be
// parallel to the view direction, or an axis comes out as zero.
Matrix* MatrixLookAtLH(Matrix* out, const Vector3* eye, const Vector3* at, const Vector3* up) {
    Vector3 diff{at->x - eye->x, at->y - eye->y, at->z - eye->z};
    Vector3 z, x;
    Vec3Normalize(&z, &diff);
    Vector3 c = Cross(*up, z);
    Vec3Normalize(&x, &c);
    Vector3 y = Cross(z, x);
    MatrixIdentity(out);
    out->m[0][0] = x.x; out->m[0][1] = y.x; out->m[0][2] = z.x;
    out->m[1][0] = x.y; out->m[1][1] = y.y; out->m[1][2] = z.y;
    out->m[2][0] = x.z; out->m[2][1] = y.z; out->m[2][2] = z.z;
    // Moves the eye to the origin, measured along the new axes; in the example above m[3][2] is 5,
    // so the target lies 5 in front.
    out->m[3][0] = -Dot(x, *eye);
    out->m[3][1] = -Dot(y, *eye);
    out->m[3][2] = -Dot(z, *eye);
    return out;
}

// Maps depth zn to 0 and zf to 1 once divided by w, which m[2][3] sets to the view-space z. With
// zn 1 and zf 101, m[2][2] is 1.01 and m[3][2] is -1.01: z = 1 gives 0, and z = 101 gives 101 /
// 101 = 1. Needs zn and zf to differ and aspect to be nonzero.
Matrix* MatrixPerspectiveFovLH(Matrix* out, float fovY, float aspect, float zn, float zf) {
    float s = 1.f / std::tan(fovY / 2.f);
    std::memset(out, 0, sizeof *out);
    out->m[0][0] = s / aspect;
    out->m[1][1] = s;
    out->m[2][2] = zf / (zf - zn);
    out->m[2][3] = 1.f;
    out->m[3][2] = -zn * zf / (zf - zn);
    return out;
}

// Expects a unit quaternion, since nothing here divides by its length.
Matrix* MatrixRotationQuaternion(Matrix* out, const Quaternion* q) {
    float x = q->x, y = q->y, z = q->z, w = q->w;
    MatrixIdentity(out);
    out->m[0][0] = 1.f - 2.f * (y * y + z * z);
    out->m[0][1] = 2.f * (x * y + z * w);
    out->m[0][2] = 2.f * (x * z - y * w);
    out->m[1][0] = 2.f * (x * y - z * w);
    out->m[1][1] = 1.f - 2.f * (x * x + z * z);
    out->m[1][2] = 2.f * (y * z + x * w);
    out->m[2][0] = 2.f * (x * z + y * w);
    out->m[2][1] = 2.f * (y * z - x * w);
    out->m[2][2] = 1.f - 2.f * (x * x + y * y);
    return out;
}

// Expects a pure rotation; scale in the matrix would spoil the result. Each case divides by four
// times a component known to be large, so that rounding is not magnified. A half turn about x has
// the diagonal (1, -1, -1) and trace -1, so the second case runs: s is 4, x is 1 and w is 0.
Quaternion* QuaternionRotationMatrix(Quaternion* out, const Matrix* mat) {
    const float(*m)[4] = mat->m;
    float trace = m[0][0] + m[1][1] + m[2][2];
    Quaternion q;
    if (trace > 0.f) {
        float s = std::sqrt(trace + 1.f) * 2.f;  // 4w
        q.w = 0.25f * s;
        q.x = (m[1][2] - m[2][1]) / s;
        q.y = (m[2][0] - m[0][2]) / s;
        q.z = (m[0][1] - m[1][0]) / s;
    } else if (m[0][0] > m[1][1] && m[0][0] > m[2][2]) {
        float s = std::sqrt(1.f + m[0][0] - m[1][1] - m[2][2]) * 2.f;  // 4x
        q.w = (m[1][2] - m[2][1]) / s;
        q.x = 0.25f * s;
        q.y = (m[0][1] + m[1][0]) / s;
        q.z = (m[2][0] + m[0][2]) / s;
    } else if (m[1][1] > m[2][2]) {
        float s = std::sqrt(1.f + m[1][1] - m[0][0] - m[2][2]) * 2.f;  // 4y
        q.w = (m[2][0] - m[0][2]) / s;
        q.x = (m[0][1] + m[1][0]) / s;
        q.y = 0.25f * s;
        q.z = (m[1][2] + m[2][1]) / s;
    } else {
        float s = std::sqrt(1.f + m[2][2] - m[0][0] - m[1][1]) * 2.f;  // 4z
        q.w = (m[0][1] - m[1][0]) / s;
        q.x = (m[2][0] + m[0][2]) / s;
        q.y = (m[1][2] + m[2][1]) / s;
        q.z = 0.25f * s;
    }
    *out = q;
    return out;
}

Vector3* Vec3Normalize(Vector3* out, const Vector3* v) {
    float len = std::sqrt(v->x * v->x + v->y * v->y + v->z * v->z);
    // A zero vector stays zero instead of becoming NaN.
    if (len == 0.f) {
        *out = {0.f, 0.f, 0.f};
        return out;
    }
    *out = {v->x / len, v->y / len, v->z / len};
    return out;
}

// All four sums are taken before out is written, so out may be v itself.
Vector3* Vec3TransformCoord(Vector3* out, const Vector3* v, const Matrix* m) {
    float x = v->x * m->m[0][0] + v->y * m->m[1][0] + v->z * m->m[2][0] + m->m[3][0];
    float y = v->x * m->m[0][1] + v->y * m->m[1][1] + v->z * m->m[2][1] + m->m[3][1];
    float z = v->x * m->m[0][2] + v->y * m->m[1][2] + v->z * m->m[2][2] + m->m[3][2];
    float w = v->x * m->m[0][3] + v->y * m->m[1][3] + v->z * m->m[2][3] + m->m[3][3];
    // A point with w of 0 keeps its undivided coordinates.
    if (w == 0.f) w = 1.f;
    *out = {x / w, y / w, z / w};
    return out;
}

}  // namespace plat
