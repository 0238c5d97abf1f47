/*
 * Checks the matrix functions and the matrix stack against values worked out by hand or by a
 * second route. Vectors are rows, so the left factor of a product acts first and a translation
 * sits in the last row. The functions that build or multiply matrices return their output pointer,
 * which lets calls nest; the stack test uses them to compute what the top entry should hold.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/drawing/MatrixMath.h"
#include "platform/drawing/MatrixStack.h"

using namespace plat;

namespace {

constexpr float Pi = 3.14159265f;

// A tolerance of 0 demands equal values. EXPECT does not stop the loop, so each differing cell is
// reported with its row and column.
void ExpectMatrixNear(const Matrix& a, const Matrix& b, float tol) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(a.m[r][c], b.m[r][c], tol) << r << "," << c;
}

}  // namespace

TEST(MatrixMath, RowVectorsApplyTheLeftFactorFirst) {
    Matrix t, r, m;
    MatrixTranslation(&t, 1, 2, 3);
    MatrixRotationY(&r, Pi / 2);
    // Moving first takes (1,0,0) to (2,2,3), and the quarter turn then gives (3,2,-2). Turning
    // first gives (0,0,-1), and the move then gives (1,2,2).
    const struct {
        const Matrix* first;
        const Matrix* then;
        Vector3 expected;
    } cases[] = {{&t, &r, {3, 2, -2}}, {&r, &t, {1, 2, 2}}};
    for (const auto& c : cases) {
        Vector3 p{1, 0, 0}, out;
        Vec3TransformCoord(&out, &p, MatrixMultiply(&m, c.first, c.then));
        EXPECT_NEAR(out.x, c.expected.x, 1e-5f);
        EXPECT_NEAR(out.y, c.expected.y, 1e-5f);
        EXPECT_NEAR(out.z, c.expected.z, 1e-5f);
    }
    // The output may alias an input.
    Matrix a = t;
    // A product written straight into the output would read cells of the left factor it had
    // already overwritten.
    MatrixMultiply(&a, &a, &r);
    ExpectMatrixNear(a, *MatrixMultiply(&m, &t, &r), 0.f);
}

TEST(MatrixMath, LookAtAndPerspectiveMatchTheHandFormulas) {
    // The eye is 13 units from the target, so z is (0, -12/13, 5/13) and the view depth offset is
    // 144/13 + 25/13 = 13.
    Vector3 eye{0, 12, -5}, at{0, 0, 0}, up{0, 1, 0};
    Matrix v;
    MatrixLookAtLH(&v, &eye, &at, &up);
    float len = std::sqrt(144.f + 25.f);
    Vector3 z{0, -12 / len, 5 / len}, x{1, 0, 0};
    Vector3 y{z.y * x.z - z.z * x.y, z.z * x.x - z.x * x.z, z.x * x.y - z.y * x.x};
    EXPECT_NEAR(v.m[0][2], z.x, 1e-6f);
    EXPECT_NEAR(v.m[1][2], z.y, 1e-6f);
    EXPECT_NEAR(v.m[2][2], z.z, 1e-6f);
    EXPECT_NEAR(v.m[0][0], 1.f, 1e-6f);
    EXPECT_NEAR(v.m[3][0], 0.f, 1e-6f);
    EXPECT_NEAR(v.m[3][1], -(y.y * 12 + y.z * -5), 1e-5f);
    EXPECT_NEAR(v.m[3][2], -(z.y * 12 + z.z * -5), 1e-5f);
    EXPECT_EQ(v.m[3][3], 1.f);

    Matrix p;
    MatrixPerspectiveFovLH(&p, Pi / 4, 4.f / 3.f, 1.f, 1000.f);
    float s = 1.f / std::tan(Pi / 8);
    // The 1 in the last column copies z into w, and Vec3TransformCoord divides by it: at z = 1 the
    // depth is (1000/999 - 1000/999) / 1 = 0.
    Matrix expected{{{s / (4.f / 3.f), 0, 0, 0}, {0, s, 0, 0}, {0, 0, 1000.f / 999.f, 1}, {0, 0, -1000.f / 999.f, 0}}};
    ExpectMatrixNear(p, expected, 1e-5f);
    // Depth 0 at the near plane, 1 at the far one.
    for (float zv : {1.f, 1000.f}) {
        Vector3 q{0, 0, zv}, o;
        Vec3TransformCoord(&o, &q, &p);
        EXPECT_NEAR(o.z, zv == 1.f ? 0.f : 1.f, 1e-6f);
    }
}

TEST(MatrixMath, InverseAndQuaternionRoundTrip) {
    const float k = 0.017453289f;
    // At {90, 180} the rotation's trace is -1, so the quaternion's w is 0 and a conversion that
    // divides by w would fail.
    const float angles[][2] = {{25, 325}, {0, 0}, {90, 180}, {179, 1}, {-89, 270}};
    for (const auto& a : angles) {
        Matrix rx, ry, r, back;
        MatrixMultiply(&r, MatrixRotationX(&rx, a[0] * k), MatrixRotationY(&ry, a[1] * k));
        Quaternion q;
        QuaternionRotationMatrix(&q, &r);
        MatrixRotationQuaternion(&back, &q);
        ExpectMatrixNear(back, r, 2e-6f);
    }
    Matrix t, inv, prod, id;
    // Here t is both factor and output, and inv is only scratch space until MatrixInverse fills
    // it.
    MatrixMultiply(&t, MatrixRotationZ(&t, 0.3f), MatrixTranslation(&inv, 4, -2, 7));
    ASSERT_NE(MatrixInverse(&inv, nullptr, &t), nullptr);
    ExpectMatrixNear(*MatrixMultiply(&prod, &t, &inv), *MatrixIdentity(&id), 1e-5f);
    Matrix singular{};
    EXPECT_EQ(MatrixInverse(&inv, nullptr, &singular), nullptr);
}

TEST(MatrixStack, RightAndLeftMultiplication) {
    MatrixStack* s = nullptr;
    ASSERT_EQ(MatrixStack::Create(0, &s), GfxOk);
    Matrix id, t, r, sc, expected;
    ExpectMatrixNear(*s->GetTop(), *MatrixIdentity(&id), 0.f);
    EXPECT_LT(s->Pop(), 0);  // the bottom entry stays

    s->Push();
    s->Translate(1, 0, 0);
    Vector3 axis{0, 1, 0};
    // The local form multiplies on the left, so the turn acts before the translation already on
    // the stack.
    s->RotateAxisLocal(&axis, Pi / 2);
    MatrixMultiply(&expected, MatrixRotationY(&r, Pi / 2), MatrixTranslation(&t, 1, 0, 0));
    ExpectMatrixNear(*s->GetTop(), expected, 1e-6f);

    s->Scale(2, 3, 4);
    MatrixMultiply(&expected, &expected, MatrixScaling(&sc, 2, 3, 4));
    ExpectMatrixNear(*s->GetTop(), expected, 1e-6f);

    s->Push();
    // Still the translation by (1,0,0) from above. On the left it acts before the scaling, so it
    // moves by scaled units; MultMatrix below applies it last.
    s->MultMatrixLocal(&t);
    Matrix local;
    MatrixMultiply(&local, &t, &expected);
    ExpectMatrixNear(*s->GetTop(), local, 1e-6f);
    s->Pop();
    s->MultMatrix(&t);
    MatrixMultiply(&expected, &expected, &t);
    ExpectMatrixNear(*s->GetTop(), expected, 1e-6f);

    s->Pop();
    ExpectMatrixNear(*s->GetTop(), id, 0.f);
    s->Release();
}
