#pragma once
#include "platform/drawing/GfxTypes.h"

// Matrix and vector helpers in the conventions of the fixed-function device:
// row vectors, left-handed, single precision. "A × B" applies A first. Each
// returns its out parameter, which may alias an input.
namespace plat {

Matrix* MatrixIdentity(Matrix* out);
Matrix* MatrixTranslation(Matrix* out, float x, float y, float z);
Matrix* MatrixScaling(Matrix* out, float x, float y, float z);
Matrix* MatrixRotationX(Matrix* out, float angle);
Matrix* MatrixRotationY(Matrix* out, float angle);
Matrix* MatrixRotationZ(Matrix* out, float angle);
// The axis need not be unit length.
Matrix* MatrixRotationAxis(Matrix* out, const Vector3* axis, float angle);
Matrix* MatrixMultiply(Matrix* out, const Matrix* a, const Matrix* b);
// Null when the matrix cannot be inverted; the determinant goes to *det when asked.
Matrix* MatrixInverse(Matrix* out, float* det, const Matrix* m);
Matrix* MatrixLookAtLH(Matrix* out, const Vector3* eye, const Vector3* at, const Vector3* up);
Matrix* MatrixPerspectiveFovLH(Matrix* out, float fovY, float aspect, float zn, float zf);
Matrix* MatrixRotationQuaternion(Matrix* out, const Quaternion* q);
Quaternion* QuaternionRotationMatrix(Quaternion* out, const Matrix* m);
Vector3* Vec3Normalize(Vector3* out, const Vector3* v);
// The point (x, y, z, 1) through m, divided by w.
Vector3* Vec3TransformCoord(Vector3* out, const Vector3* v, const Matrix* m);

}  // namespace plat
