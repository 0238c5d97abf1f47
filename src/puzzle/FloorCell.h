#pragma once
#include <cstdint>

#include "platform/drawing/GfxTypes.h"

class Model;
struct TextureList;

namespace plat {
class GraphicsDevice;
class MatrixStack;
}

// A tile's state; outside the tile only the bits Walkable (0x1000) and
// Sunken (0x4000) are tested.
enum class FloorCellState : int32_t {
    Normal = 0x1000,
    Appearing = 0x2002,
    Sinking = 0x4003,
    Gone = 0x4004,
};

constexpr int32_t FloorWalkable = 0x1000;
constexpr int32_t FloorSunken = 0x4000;

constexpr bool FloorStateHas(FloorCellState s, int32_t mask) { return (static_cast<int32_t>(s) & mask) != 0; }

// How many cells of the tile sheet a tile code can name.
constexpr int FloorSheetCells = 16;

// The floor tile of one board cell: solid, fading in, falling away or gone.
// The mesh and the tile sheet belong to the board.
class FloorCell {
public:
    FloorCell() = default;
    virtual ~FloorCell();
    FloorCell(const FloorCell&) = delete;
    FloorCell& operator=(const FloorCell&) = delete;

    virtual int Init(TextureList* tiles, Model* tileModel);
    virtual int ChangeState(FloorCellState s);
    virtual int Start(int tile, FloorCellState s, int duration);

    // Sinking restarts a fall, except on a tile that is gone already.
    void SetState(FloorCellState s);
    // Reports Appearing on the tick the fade-in ends and Sinking on the tick
    // the fall ends; Normal on every other tick.
    FloorCellState Update();
    // At the stack's top with the sheet cell of the tile code and the mesh's
    // material 0 at the state's alpha; a sinking tile at its offset. A gone
    // tile, or a mesh without a material 0, draws nothing.
    void Draw(plat::MatrixStack* stack, plat::GraphicsDevice* device);

    // The diffuse alpha the tile is drawn with in its state (1 when solid).
    float DrawAlpha() const;
    // The cell of the tile sheet: the low four bits of the tile code.
    int SheetCell() const { return tile & (FloorSheetCells - 1); }

    Model* tileModel = nullptr;
    TextureList* tiles = nullptr;
    int counter = 0;
    int duration = 0;  // the fade-in; the fall lasts half of it
    FloorCellState state = FloorCellState::Normal;
    int tile = 0x1000;  // checker parity OR 0x1000
    plat::Vector3 offset = {0.f, 0.f, 0.f};
    plat::Vector3 velocity = {0.f, 0.f, 0.f};

private:
    int FallLength() const { return static_cast<int>(static_cast<float>(duration) * 0.5f); }
};
