/*
 * Defines the constants, enums and plain structs that callers and the device exchange, with two
 * helpers that carry a float through an integer state and one test for failed results. Enums with
 * explicit numbers keep those values as part of the interface, while the render, stage and sampler
 * state enums count up from 0 and end in Count.
 */
#pragma once
#include <cstdint>
#include <cstring>

#include "platform/system/Rect.h"

// Plain values of the fixed-function graphics interface. The conventions are
// the ones the game was written for: row-vector left-handed matrices, depth
// 0..1, viewport y from the top, ARGB colours, negative results for failure.
namespace plat {

using Colour = uint32_t;  // 0xAARRGGBB

constexpr int GfxOk = 0;
// The top bit is set, so the cast to a 32-bit int gives a negative number, which is what GfxFailed
// tests.
constexpr int GfxFail = static_cast<int>(0x80004005u);
constexpr int GfxInvalidCall = static_cast<int>(0x8876086Cu);
constexpr int GfxOutOfMemory = static_cast<int>(0x8007000Eu);
constexpr int GfxNotAvailable = static_cast<int>(0x8876086Au);
inline bool GfxFailed(int r) { return r < 0; }

// Sizes and mip counts taken from the image or chosen by the layer.
constexpr uint32_t GfxDefault = 0xFFFFFFFFu;

struct Vector3 {
    float x, y, z;
};

struct Quaternion {
    float x, y, z, w;
};

// m[3][0..2] is the translation row (m41..m43).
struct Matrix {
    // Row first, then column. A point is multiplied from the left: x' = x*m[0][0] + y*m[1][0] +
    // z*m[2][0] + m[3][0].
    float m[4][4];
};

struct ColourValue {
    float r, g, b, a;
};

struct Material {
    ColourValue diffuse, ambient, specular, emissive;
    float power;
};

enum LightType : uint32_t { LightPoint = 1, LightSpot = 2, LightDirectional = 3 };

struct Light {
    uint32_t type;
    ColourValue diffuse, specular, ambient;
    Vector3 position, direction;
    float range, falloff, attenuation0, attenuation1, attenuation2, theta, phi;
};

struct Viewport {
    uint32_t x, y, width, height;
    float minZ, maxZ;
};

enum class RenderState : uint32_t {
    // Numbered from 0 without gaps, so Count is 19 here and can size an array with one slot per
    // state; new states go before it.
    ZEnable, ZWriteEnable, AlphaBlendEnable, SrcBlend, DestBlend, CullMode, DitherEnable,
    Lighting, SpecularEnable, Ambient, ColorVertex, PointSize, PointSizeMin, PointSizeMax,
    PointSpriteEnable, PointScaleEnable, PointScaleA, PointScaleB, PointScaleC,
    Count
};

enum ZBuffer : uint32_t { ZbFalse = 0, ZbTrue = 1 };
enum Blend : uint32_t {
    // Values start at 1, so a zeroed state is no valid factor.
    BlendZero = 1, BlendOne = 2, BlendSrcColor = 3, BlendInvSrcColor = 4, BlendSrcAlpha = 5,
    BlendInvSrcAlpha = 6, BlendDestAlpha = 7, BlendInvDestAlpha = 8, BlendDestColor = 9,
    BlendInvDestColor = 10,
};
enum Cull : uint32_t { CullNone = 1, CullCw = 2, CullCcw = 3 };

// Float states are passed as their bit patterns, as the device interface always did.
inline uint32_t FloatBits(float f) {
    // Copying the bytes keeps the exact bits, where a cast would convert the value: 1.0f becomes
    // 0x3F800000, not 1.
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}
inline float BitsFloat(uint32_t u) {
    float f;
    std::memcpy(&f, &u, sizeof f);
    return f;
}

enum class TextureStageState : uint32_t { ColorOp, ColorArg1, ColorArg2, AlphaOp, AlphaArg1, AlphaArg2, Count };
enum TextureOp : uint32_t { OpDisable = 1, OpSelectArg1 = 2, OpSelectArg2 = 3, OpModulate = 4 };
enum TextureArg : uint32_t { ArgDiffuse = 0, ArgCurrent = 1, ArgTexture = 2 };

enum class SamplerState : uint32_t { AddressU, AddressV, MagFilter, MinFilter, MipFilter, Count };
enum TextureFilter : uint32_t { FilterNone = 0, FilterPoint = 1, FilterLinear = 2 };
enum TextureAddress : uint32_t { AddressWrap = 1, AddressMirror = 2, AddressClamp = 3 };

enum class TransformType : uint32_t { World, View, Projection };

// Combined with |, so 3 clears target and depth together.
enum ClearFlag : uint32_t { ClearTarget = 1, ClearZBuffer = 2, ClearStencil = 4 };

enum Fvf : uint32_t {
    // The bits combine into one vertex layout: position, diffuse colour and one texture coordinate
    // set give 0x002 | 0x040 | 0x100 = 0x142.
    FvfXyz = 0x002, FvfNormal = 0x010, FvfPSize = 0x020, FvfDiffuse = 0x040, FvfTex1 = 0x100,
};

enum PrimitiveType : uint32_t { PrimPointList = 1, PrimTriangleList = 4 };

enum Format : uint32_t {
    FormatUnknown = 0,
    FormatA8R8G8B8 = 21,
    FormatX8R8G8B8 = 22,
    FormatD16 = 80,
    FormatIndex16 = 101,
    // Four characters packed with the first in the lowest byte: 0x44 'D', 0x58 'X', 0x54 'T', 0x31
    // '1'.
    FormatDxt1 = 0x31545844u,  // "DXT1"
    FormatDxt3 = 0x33545844u,
    FormatDxt5 = 0x35545844u,
};

enum Pool : uint32_t { PoolDefault = 0, PoolManaged = 1, PoolSystemMem = 2 };

enum Usage : uint32_t { UsageRenderTarget = 0x1, UsageDepthStencil = 0x2, UsageWriteOnly = 0x8, UsageDynamic = 0x200 };

enum LockFlag : uint32_t { LockReadOnly = 0x10, LockDiscard = 0x2000 };

enum DeviceType : uint32_t { DeviceHal = 1, DeviceRef = 2 };
enum CreateFlag : uint32_t { CreateSoftwareVertexProcessing = 0x20, CreateHardwareVertexProcessing = 0x40 };

enum MultiSample : uint32_t { MultiSampleNone = 0 };
enum SwapEffect : uint32_t { SwapDiscard = 1 };
enum PresentInterval : uint32_t { PresentIntervalDefault = 0, PresentIntervalOne = 1 };

// Declared only, as PresentParams needs no more than a pointer to it.
class NativeWindow;

struct DisplayMode {
    uint32_t width, height, refreshRate;
    Format format;
};

struct PresentParams {
    uint32_t backBufferWidth, backBufferHeight;
    Format backBufferFormat;
    uint32_t backBufferCount;
    MultiSample multiSampleType;
    uint32_t multiSampleQuality;
    SwapEffect swapEffect;
    NativeWindow* deviceWindow;
    int windowed;
    int enableAutoDepthStencil;
    Format autoDepthStencilFormat;
    uint32_t flags;
    uint32_t refreshRate;
    uint32_t presentationInterval;
};

}  // namespace plat
