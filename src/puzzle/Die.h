#pragma once
#include <cstdint>

#include "platform/drawing/GfxTypes.h"
#include "puzzle/DieState.h"
#include "puzzle/GameTypes.h"

namespace plat {
class GraphicsDevice;
}
class Directory;
class Mesh;
class TextureBank;
struct TextureList;
class SoundBank;
class SoundBuffer;
class SoundPlayer;

// The value a face-sheet cell shows: cells 0 to 8 carry 1 to 9, anything else 0.
int FaceIndexToValue(int index);

// One die of the board: a textured cube that fades in, rests, rolls over a
// bottom edge into the next cell, glows and fades out when its group
// vanishes, and sinks with its row. The cube, the face sheet and the sounds
// are shared and belong to the owner.
//
// Face slots: 0 top, 1 toward row - 1 (-z), 2 bottom, 3 toward row + 1 (+z),
// 4 toward column + 1 (+x), 5 toward column - 1 (-x).
class Die {
public:
    // The appear references are the owner's and must outlive the die.
    Die(SoundBank* bank, SoundPlayer* player, const int* appearLength, const int* appearCounter);
    Die();
    virtual ~Die();
    Die(const Die&) = delete;
    Die& operator=(const Die&) = delete;

    // A die that makes its own face sheet and cube; the game does not use it.
    virtual int LoadOwn(plat::GraphicsDevice* device, TextureBank* bank, Directory* files, int orientation);
    // 0, with nothing changed, without a device, mesh or face sheet. The three are shared.
    virtual int Init(plat::GraphicsDevice* device, Mesh* mesh, TextureList* faceSheet, int orientation,
                     Difficulty difficulty, DieKind kind);
    virtual void SetRollDuration(int ticks);
    // Draw at once with the device; parent places the die's cell.
    virtual void Draw(const plat::Matrix* parent);
    // Turning about the centre, with the palette as it is (the close-up).
    virtual void DrawOpaque(const plat::Matrix* parent);

    // A die draws six subsets with the first six materials as its palette; a
    // loader refuses a cube mesh that has fewer.
    static bool MeshFitsDie(const Mesh* mesh);

    // 0, changing nothing, unless the die is idle: a die that is rolling,
    // fading in, vanishing or sinking never starts a roll.
    int StartRoll(DieState roll);
    // A die that is vanishing already keeps its ticks and gets the new chain's duration.
    int StartVanish(int chain);
    int StartSink();
    DieEvent Update();

    // Sets all six slots for one of 24 orientations (orientation mod 24) of
    // the kind's faces, and takes them as the faces drawn on the mesh.
    void SetOrientation(int orientation, DieKind kind);
    void SetFace(int slot, int index);
    void SetDefaultFaces();

    // Palette entry of a face-sheet cell under the die's difficulty.
    int FaceColour(int index) const;
    // Colour group of a value 1 to 9 that the board counts.
    int ColourGroup(int value) const;

    // The world matrices of the two draws: with the roll pivot on the
    // bottom edge of travel and the sink offset, or about the centre.
    void DrawMatrix(const plat::Matrix* parent, plat::Matrix* out) const;
    void OpaqueMatrix(const plat::Matrix* parent, plat::Matrix* out) const;
    // The material a mesh subset is drawn with, with the state's alpha and glow.
    void SubsetMaterial(int subset, plat::Material* out) const;

    // (top, turn) -> the cells of slots 0 to 5.
    static const int LayoutFaces1To4[6][4][6];
    static const int LayoutFaces1To6[6][4][6];
    static const int LayoutFaces1And5To9[6][4][6];

    int ownsAssets = 0;
    plat::GraphicsDevice* device = nullptr;
    Mesh* mesh = nullptr;
    TextureList* faceSheet = nullptr;
    int faces[6] = {};      // sheet cell in each slot; faces[0] is the top
    int meshFaces[6] = {};  // sheet cell drawn on each mesh subset; rolls turn the mesh instead
    plat::Material materials[6] = {};
    int held = 0;
    int chain = 0;
    int vanishTick = 0;
    int vanishDuration = 130;
    plat::Matrix world;  // the quarter turns of every finished roll
    int angleX = 0;      // degrees
    int angleZ = 0;
    int rollTick = 0;
    int rollDuration = 12;
    const int* appearLength = nullptr;
    const int* appearCounter = nullptr;
    int sinkTick = 0;
    int sinkDuration = 250;
    float sinkVelocity = -0.01f;
    plat::Vector3 sinkOffset = {0.f, 0.f, 0.f};
    DieState state = DieState::Appearing;
    Difficulty difficulty = Normal;
    DieKind kind = Faces1To4;
    SoundBank* soundBank = nullptr;
    SoundPlayer* soundPlayer = nullptr;
    SoundBuffer* rollSound = nullptr;
    SoundBuffer* vanishSound = nullptr;
    SoundBuffer* sinkSound = nullptr;

private:
    int RollStep() const;
    DieEvent UpdateRoll();
    void AdvanceRoll();
    void FinishRoll();
    void TurnFaces(DieState roll);
    void CopyMaterials();
    void DrawSubsets(bool plain);
    void PlaySound(SoundBuffer* sound);
    void FreeOwnAssets();
};
