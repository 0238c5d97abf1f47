#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/drawing/DeviceResource.h"
#include "platform/drawing/GfxTypes.h"

namespace plat {

class Surface;

struct SurfaceDesc {
    Format format;
    uint32_t usage;
    Pool pool;
    uint32_t width, height;
};

struct LockedRect {
    int pitch;
    void* bits;
};

// The rectangles of a width × height sheet of ARGB texels that hold every
// texel with a non-zero alpha and its eight neighbours (what bilinear
// sampling can reach): per row the longest fully transparent run is left
// out, and rows that leave out the same run form one band. The rectangles
// never overlap. A sheet too irregular for a few bands gets one rectangle
// round everything visible; a fully transparent one gets none.
std::vector<Rect> FindVisibleParts(const uint32_t* texels, uint32_t width, uint32_t height);

// The rectangles of the sheet whose texels and their eight neighbours all
// have full alpha, where any sample, bilinear or not, is opaque: per row the
// longest such run, rows with the same run forming one band. None for a
// sheet too irregular for a few bands.
std::vector<Rect> FindSolidParts(const uint32_t* texels, uint32_t width, uint32_t height);

// What a whole upload finds out about a sheet of ARGB texels; pure, so that
// it can be worked out ahead, away from the device.
struct TexelLayout {
    std::vector<Rect> parts;  // as FindVisibleParts
    std::vector<Rect> solid;  // as FindSolidParts, each inside the parts
    std::vector<Rect> blended;  // the parts less the solid ones, never overlapping
    bool opaque = false;      // every texel has full alpha
};
TexelLayout FindTexelLayout(const uint32_t* texels, uint32_t width, uint32_t height);

// The texels of box, row by row, out of a level width texels wide.
void CopyBoxOut(const uint32_t* level, uint32_t width, const Rect& box, uint32_t* out);
// The texels of box, row by row, into a level width texels wide.
void CopyBoxIn(const uint32_t* texels, const Rect& box, uint32_t* level, uint32_t width);

// A 2D texture of A8R8G8B8 texels (bytes B, G, R, A). Only the top level
// exists: the device never samples below it. The texels live on the device
// alone; a memory copy is made while the texture is locked, or once
// something reads the texels back, and is then kept in step. A level framed
// by zeros may live on the device as its box and a texel of zeros round it
// (HeldBox): clamped sampling finds the same texels there, so sprites draw
// from it as it is, while the device's own draws, which may wrap, and
// writes outside it first give it the whole level.
class Texture : public DeviceResource {
public:
    uint32_t GetLevelCount() const { return 1; }
    int GetLevelDesc(uint32_t level, SurfaceDesc* out) const;
    uint32_t Width() const { return width_; }
    uint32_t Height() const { return height_; }
    // The whole level or a rectangle of it; the texels reach the device at UnlockRect.
    int LockRect(uint32_t level, LockedRect* out, const Rect* rect, uint32_t flags);
    int UnlockRect(uint32_t level);
    int GetSurfaceLevel(uint32_t level, Surface** out);

    // The texels read back, row by row, width texels per row; the copy stays
    // and follows every later write.
    const uint32_t* Texels() const;
    // The whole level, width × height texels, in one upload.
    void SetTexels(const uint32_t* texels);
    // The same with the layout FindTexelLayout gave for these very texels;
    // a format without alpha works its own out.
    void SetTexels(const uint32_t* texels, TexelLayout layout);
    // The whole level of a texture with alpha: the box's texels, row by row,
    // and zeros all round them; the layout is the whole level's.
    void SetTexelsWithin(const Rect& box, const uint32_t* texels, TexelLayout layout);
    // A rectangle of the level, its texels row by row.
    void WriteRect(const Rect& rect, const uint32_t* texels);
    // Where the texels that can show lie, found at each whole upload; null
    // when unknown (drawn whole).
    const std::vector<Rect>* VisibleParts() const { return partsKnown_ ? &parts_ : nullptr; }
    // The same parts split in two: where every sample is opaque, and the rest.
    const std::vector<Rect>& SolidParts() const { return solid_; }
    const std::vector<Rect>& BlendedParts() const { return blended_; }
    // Every texel has full alpha, as far as is known.
    bool Opaque() const { return opaque_; }
    // Counts the changes to the texels.
    uint64_t Version() const { return version_; }
    // The part of the level the device holds; every texel outside it is zero.
    const Rect& HeldBox() const { return held_; }

private:
    friend class GraphicsDevice;
    friend class SpriteBatch;
    Texture(GraphicsDevice* device, uint32_t width, uint32_t height, Format format, uint32_t usage, Pool pool);
    ~Texture() override;
    bool Init();
    // Binds the GL texture, with storage of zeros when nothing was uploaded
    // yet, holding the whole level.
    void Bind();
    // Binds it as it is held: GL's coordinates span HeldBox alone.
    void BindHeld();
    // The whole level, as a rectangle.
    Rect Level() const { return {0, 0, static_cast<int32_t>(width_), static_cast<int32_t>(height_)}; }
    bool IsLevel(const Rect& r) const;
    bool HeldWhole() const { return IsLevel(held_); }
    size_t HeldTexelCount() const {
        return static_cast<size_t>(held_.right - held_.left) * static_cast<size_t>(held_.bottom - held_.top);
    }
    // The GL texture made to hold the whole level, when it holds less.
    void Widen();
    // The texels into out: from the copy, the device, or zeros before any upload.
    void ReadTexels(uint32_t* out) const;
    // The texels of HeldBox alone, its width per row.
    void ReadHeld(uint32_t* out) const;
    // Storage for the box of the level, with its texels when given.
    void Store(const uint32_t* texels, const Rect& box);
    void Store(const uint32_t* texels);
    void SetTexels(const uint32_t* texels, TexelLayout layout, bool layoutKnown);
    // What shows of the texels just uploaded.
    void TakeLayout(TexelLayout layout);
    // Whenever the texels change.
    void TexelsChanged();

    uint32_t width_, height_;
    Format format_;
    uint32_t usage_;
    Pool pool_;
    mutable std::unique_ptr<uint32_t[]> copy_;
    bool lockMadeCopy_ = false;
    unsigned int name_ = 0;  // the GL texture
    bool stored_ = false;    // the GL texture has its storage
    Rect held_;              // of the level, in the GL texture; zeros round it
    uint64_t version_ = 0;   // counts the changes to the texels
    bool locked_ = false;
    bool partsKnown_ = false;
    bool opaque_ = false;
    std::vector<Rect> parts_, solid_, blended_;
    // Sampler values last given to the GL texture object (0 = none yet).
    uint32_t appliedMin_ = 0, appliedMag_ = 0, appliedMip_ = 0, appliedU_ = 0, appliedV_ = 0;
};

}  // namespace plat
