#pragma once
#include <cstdint>

namespace plat {

// A rectangle as the window and the drawing interfaces give it: right and bottom lie just outside.
struct Rect {
    int32_t left, top, right, bottom;
};

inline bool IsEmptyRect(const Rect& r) { return r.left >= r.right || r.top >= r.bottom; }
// The smallest rectangle holding both; an empty one holds nothing.
inline Rect RectUnion(const Rect& a, const Rect& b) {
    if (IsEmptyRect(a)) return b;
    if (IsEmptyRect(b)) return a;
    return {a.left < b.left ? a.left : b.left, a.top < b.top ? a.top : b.top, a.right > b.right ? a.right : b.right,
            a.bottom > b.bottom ? a.bottom : b.bottom};
}
// What both hold; empty when they do not meet.
inline Rect RectIntersection(const Rect& a, const Rect& b) {
    return {a.left > b.left ? a.left : b.left, a.top > b.top ? a.top : b.top, a.right < b.right ? a.right : b.right,
            a.bottom < b.bottom ? a.bottom : b.bottom};
}
inline bool RectInside(const Rect& inner, const Rect& outer) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}
// by more on every side.
inline Rect RectGrown(const Rect& r, int32_t by) { return {r.left - by, r.top - by, r.right + by, r.bottom + by}; }

}  // namespace plat
