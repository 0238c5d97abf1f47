/*
 * Runs one die of the board from its state: Update advances the fade-in, roll, vanish or sink by a
 * tick and reports when a roll lands or a vanish or sink reaches its length. Two records of the
 * pose go side by side: faces says which cell lies in which slot for the rules, while world and
 * meshFaces say how the cube is drawn. A finished roll changes faces and world together and leaves
 * meshFaces alone. The draws build a matrix and six materials from the same state. Init or LoadOwn
 * must supply the device, mesh and sheet before anything is drawn.
 */
#include "puzzle/Die.h"

#include <new>

#include "audio/SoundPlayer.h"
#include "graphics/Mesh.h"
#include "graphics/TextureList.h"
#include "graphics/TextureLoading.h"
#include "platform/drawing/GraphicsDevice.h"
#include "platform/drawing/MatrixMath.h"
#include "platform/drawing/XMesh.h"
#include "resources/Directory.h"
#include "resources/FileBuffer.h"

namespace {

constexpr float HalfPi = 1.57079637f;
constexpr float DegreesToRadians = 0.0174533f;

// x and the chain cap (0: none) of the vanish duration, by value 1 to 9.
struct VanishRule {
    float x;
    int cap;
};
// Ten entries, so that whatever FaceIndexToValue returns, 0 to 9, indexes the table without a
// check. Values that the kind does not carry hold zeros.
constexpr VanishRule VanishFaces1To6[10] = {
    {0.f, 0}, {0.f, 0}, {1.f, 0}, {2.f, 10}, {3.f, 9}, {4.f, 8}, {4.75f, 7}, {0.f, 0}, {0.f, 0}, {0.f, 0},
};
constexpr VanishRule VanishFaces1And5To9[10] = {
    {0.f, 0}, {0.f, 0}, {0.f, 0}, {0.f, 0}, {0.f, 0}, {3.0f, 10}, {3.56f, 9}, {4.12f, 8}, {4.58f, 7}, {5.14f, 6},
};

}  // namespace

int FaceIndexToValue(int index) { return index >= 0 && index <= 8 ? index + 1 : 0; }

// In every row the opposite slots 0 and 2, 1 and 3, 4 and 5 hold cells that add up to 5, so
// opposite values add up to 7. TurnFaces moves between rows of this table: {0, 1, 5, 4, 2, 3}
// rolled up becomes {1, 5, 4, 0, 2, 3}, which is top 1, turn 3.
const int Die::LayoutFaces1To6[6][4][6] = {
    {{0, 1, 5, 4, 2, 3}, {0, 2, 5, 3, 4, 1}, {0, 3, 5, 2, 1, 4}, {0, 4, 5, 1, 3, 2}},
    {{1, 0, 4, 5, 3, 2}, {1, 2, 4, 3, 0, 5}, {1, 3, 4, 2, 5, 0}, {1, 5, 4, 0, 2, 3}},
    {{2, 0, 3, 5, 1, 4}, {2, 1, 3, 4, 5, 0}, {2, 4, 3, 1, 0, 5}, {2, 5, 3, 0, 4, 1}},
    {{3, 0, 2, 5, 4, 1}, {3, 1, 2, 4, 0, 5}, {3, 4, 2, 1, 5, 0}, {3, 5, 2, 0, 1, 4}},
    {{4, 0, 1, 5, 2, 3}, {4, 2, 1, 3, 5, 0}, {4, 3, 1, 2, 0, 5}, {4, 5, 1, 0, 3, 2}},
    {{5, 1, 0, 4, 3, 2}, {5, 2, 0, 3, 1, 4}, {5, 3, 0, 2, 4, 1}, {5, 4, 0, 1, 2, 3}},
};

// The same 24 poses as LayoutFaces1To6 with cells 3, 4 and 5 replaced by 2, 1 and 3. Values 2 and
// 3 therefore appear twice on the die, and two first indices share each of these tops.
const int Die::LayoutFaces1To4[6][4][6] = {
    {{0, 1, 3, 1, 2, 2}, {0, 2, 3, 2, 1, 1}, {0, 2, 3, 2, 1, 1}, {0, 1, 3, 1, 2, 2}},
    {{1, 0, 1, 3, 2, 2}, {1, 2, 1, 2, 0, 3}, {1, 2, 1, 2, 3, 0}, {1, 3, 1, 0, 2, 2}},
    {{2, 0, 2, 3, 1, 1}, {2, 1, 2, 1, 3, 0}, {2, 1, 2, 1, 0, 3}, {2, 3, 2, 0, 1, 1}},
    {{2, 0, 2, 3, 1, 1}, {2, 1, 2, 1, 0, 3}, {2, 1, 2, 1, 3, 0}, {2, 3, 2, 0, 1, 1}},
    {{1, 0, 1, 3, 2, 2}, {1, 2, 1, 2, 3, 0}, {1, 2, 1, 2, 0, 3}, {1, 3, 1, 0, 2, 2}},
    {{3, 1, 0, 1, 2, 2}, {3, 2, 0, 2, 1, 1}, {3, 2, 0, 2, 1, 1}, {3, 1, 0, 1, 2, 2}},
};

// Again the poses of LayoutFaces1To6, with cells 1 to 5 replaced by 4 to 8. The first index is
// thus a position in 0, 4, 5, 6, 7, 8 and not the top cell itself.
const int Die::LayoutFaces1And5To9[6][4][6] = {
    {{0, 4, 8, 7, 5, 6}, {0, 5, 8, 6, 7, 4}, {0, 6, 8, 5, 4, 7}, {0, 7, 8, 4, 6, 5}},
    {{4, 0, 7, 8, 6, 5}, {4, 5, 7, 6, 0, 8}, {4, 6, 7, 5, 8, 0}, {4, 8, 7, 0, 5, 6}},
    {{5, 0, 6, 8, 4, 7}, {5, 4, 6, 7, 8, 0}, {5, 7, 6, 4, 0, 8}, {5, 8, 6, 0, 7, 4}},
    {{6, 0, 5, 8, 7, 4}, {6, 4, 5, 7, 0, 8}, {6, 7, 5, 4, 8, 0}, {6, 8, 5, 0, 4, 7}},
    {{7, 0, 4, 8, 5, 6}, {7, 5, 4, 6, 8, 0}, {7, 6, 4, 5, 0, 8}, {7, 8, 4, 0, 6, 5}},
    {{8, 4, 0, 7, 6, 5}, {8, 5, 0, 6, 4, 7}, {8, 6, 0, 5, 7, 4}, {8, 7, 0, 4, 5, 6}},
};

Die::Die(SoundBank* bank, SoundPlayer* player, const int* sharedLength, const int* sharedCounter)
    : appearLength(sharedLength), appearCounter(sharedCounter), soundBank(bank), soundPlayer(player) {
    plat::MatrixIdentity(&world);
}

// With null appear references the first Update turns the die from Appearing to Idle.
Die::Die() : Die(nullptr, nullptr, nullptr, nullptr) {}

Die::~Die() { FreeOwnAssets(); }

// The flag separates the two ways of setup: assets passed to Init belong to the owner and must
// survive the die, so nothing is deleted unless LoadOwn made it.
void Die::FreeOwnAssets() {
    if (!ownsAssets) return;
    delete mesh;
    mesh = nullptr;
    DeleteTextureList(faceSheet);
    ownsAssets = 0;
}

bool Die::MeshFitsDie(const Mesh* m) { return m && m->mesh && m->materials && m->materialCount >= 6; }

// Everything is loaded into locals first, so a failure at any step returns 0 with the die's
// present assets untouched.
int Die::LoadOwn(plat::GraphicsDevice* gfx, TextureBank* bank, Directory* files, int orientation) {
    if (!gfx || !bank || !files) return 0;
    TextureList* sheet = nullptr;
    if (!LoadTextureCellsFromSource(&sheet, files, "data/planes.png", 32, 32, 6)) return 0;
    FileBuffer box;
    Mesh* cube = new (std::nothrow) Mesh();
    if (!cube || !files->LoadFile("data/box.x", &box) ||
        !cube->LoadFromMemory(box.Data(), static_cast<long>(box.Size()), gfx) || !MeshFitsDie(cube)) {
        // cube may be null here after a failed allocation; deleting null does nothing.
        delete cube;
        DeleteTextureList(sheet);
        return 0;
    }
    // The old assets go only once the new ones are complete, and before the members are
    // overwritten, as their pointers would be lost otherwise.
    FreeOwnAssets();
    device = gfx;
    mesh = cube;
    faceSheet = sheet;
    CopyMaterials();
    SetOrientation(orientation, Faces1To6);
    ownsAssets = 1;
    return 1;
}

int Die::Init(plat::GraphicsDevice* gfx, Mesh* cube, TextureList* sheet, int orientation,
              Difficulty gameDifficulty, DieKind faceKind) {
    if (!gfx || !cube || !sheet) return 0;
    device = gfx;
    mesh = cube;
    faceSheet = sheet;
    // SetOrientation below takes the new faces as those of the unturned mesh, so turns left in
    // world from earlier rolls would make the picture disagree with faces.
    plat::MatrixIdentity(&world);
    CopyMaterials();
    SetOrientation(orientation, faceKind);
    kind = faceKind;
    difficulty = gameDifficulty;
    return 1;
}

void Die::CopyMaterials() {
    // Only what the mesh has; a short palette leaves the rest zero rather than read past it.
    for (int i = 0; i < 6; ++i) {
        bool present = mesh && mesh->materials && static_cast<uint32_t>(i) < mesh->materialCount;
        materials[i] = present ? mesh->materials[i] : plat::Material{};
    }
}

// Sounds are optional: the three sound pointers start null, and a die without them or without a
// player is silent.
void Die::PlaySound(SoundBuffer* sound) {
    if (sound && soundPlayer) soundPlayer->Play(sound, false, 0);
}

void Die::Draw(const plat::Matrix* parent) {
    if (!device) return;
    plat::Matrix identity, m;
    DrawMatrix(parent ? parent : plat::MatrixIdentity(&identity), &m);
    device->SetTransform(plat::TransformType::World, &m);
    DrawSubsets(false);
}

void Die::DrawOpaque(const plat::Matrix* parent) {
    if (!device) return;
    plat::Matrix identity, m;
    OpaqueMatrix(parent ? parent : plat::MatrixIdentity(&identity), &m);
    device->SetTransform(plat::TransformType::World, &m);
    DrawSubsets(true);
}

void Die::DrawSubsets(bool plain) {
    for (int i = 0; i < 6; ++i) {
        plat::Material m;
        // The plain draw takes the palette entry directly, so the vanish glow, the fade-in alpha
        // and the held glow do not show.
        if (plain)
            m = materials[FaceColour(meshFaces[i])];
        else
            SubsetMaterial(i, &m);
        device->SetMaterial(&m);
        // The cell comes from meshFaces, not faces: world already carries the finished rolls, and
        // faces would apply them a second time.
        device->SetTexture(0, faceSheet ? faceSheet->GetAt(meshFaces[i]) : nullptr);
        if (mesh && mesh->mesh && static_cast<uint32_t>(i) < mesh->materialCount) mesh->mesh->DrawSubset(i);
    }
}

void Die::SetRollDuration(int ticks) { rollDuration = ticks; }

int Die::StartRoll(DieState roll) {
    if (state != DieState::Idle) return 0;
    state = roll;
    rollTick = 0;
    angleX = 0;
    angleZ = 0;
    return 1;
}

// The duration grows with the top value and the chain, the chain counting up to the rule's cap.
// With Faces1To6, top value 6 and chain 10, the cap gives 7, extra is 4.75 / 6 * 7 * 80 = 443.3,
// and the duration is 130 + 240 + 443 = 813 ticks. Value 1 has x = 0 and stays at 170 whatever the
// chain.
int Die::StartVanish(int chainCount) {
    chain = chainCount;
    if (state != DieState::Vanishing) vanishTick = 0;
    state = DieState::Vanishing;

    int v = FaceIndexToValue(faces[0]);
    // Faces1To4 shares the table of Faces1To6, as its values 1 to 4 have entries there.
    const VanishRule& rule = (kind == Faces1And5To9 ? VanishFaces1And5To9 : VanishFaces1To6)[v];
    int c = rule.cap != 0 && chain > rule.cap ? rule.cap : chain;
    // x / 6 as x * (1/6), in single precision and in this order.
    float extra = rule.x * 0.16666667f;
    extra = extra * static_cast<float>(c);
    extra = extra * 80.f;
    vanishDuration = 130 + 40 * v + static_cast<int>(extra);
    PlaySound(vanishSound);
    return 1;
}

int Die::StartSink() {
    PlaySound(sinkSound);
    state = DieState::Sinking;
    sinkTick = 0;
    // Update adds to the speed before it moves the die, so the first tick sinks it by 0.012 and
    // the second by 0.014, 0.026 in all.
    sinkVelocity = -0.01f;
    sinkOffset = {0.f, 0.f, 0.f};
    return 1;
}

// Vanished and Sunk leave the state as it is, so further updates report them again until the owner
// acts. A landed roll is reported once, since FinishRoll returns the die to Idle.
DieEvent Die::Update() {
    switch (state) {
    case DieState::Appearing:
        // Without references there is nothing to wait for.
        if (!appearCounter || !appearLength || *appearCounter >= *appearLength) state = DieState::Idle;
        // The appear counter is read here but advanced by its owner, so dice that share it finish
        // fading in by the same count.
        return DieEvent::None;
    case DieState::Vanishing:
        ++vanishTick;
        // At or past the end: a re-match can only lengthen the time, but a
        // die must never be left vanishing for good.
        return vanishTick >= vanishDuration ? DieEvent::Vanished : DieEvent::None;
    case DieState::Sinking:
        sinkVelocity -= 0.002f;
        ++sinkTick;
        sinkOffset.y += sinkVelocity;
        return sinkTick >= sinkDuration ? DieEvent::Sunk : DieEvent::None;
    case DieState::RollUp:
    case DieState::RollRight:
    case DieState::RollDown:
    case DieState::RollLeft:
        return UpdateRoll();
    default:
        return DieEvent::None;
    }
}

// The added 1 makes up for the integer division, so the steps reach 90 degrees within the
// duration: 12 ticks give 90 / 12 + 1 = 8, which is 88 after eleven ticks and is held at 90 on the
// twelfth. UpdateRoll comes here only with rollTick, at least 1, within rollDuration, so a
// duration of 0 is not divided by.
int Die::RollStep() const { return 90 / rollDuration + 1; }

DieEvent Die::UpdateRoll() {
    ++rollTick;
    // The landing takes one update more than the duration: with 12 ticks the thirteenth reports
    // it.
    if (rollTick <= rollDuration) {
        AdvanceRoll();
        return DieEvent::None;
    }
    // The direction must be read before FinishRoll sets Idle, whose low two bits are 0 and would
    // report every roll as RolledUp. RollLeft, 0x1003, gives 3 and so 0x13.
    int direction = static_cast<int32_t>(state) & 3;
    FinishRoll();
    return static_cast<DieEvent>(0x10 + direction);
}

void Die::AdvanceRoll() {
    int step = RollStep();
    switch (state) {
    case DieState::RollUp:
        angleX = angleX + step >= 90 ? 90 : angleX + step;
        break;
    case DieState::RollDown:
        angleX = angleX - step <= -90 ? -90 : angleX - step;
        break;
    case DieState::RollLeft:
        angleZ = angleZ + step >= 90 ? 90 : angleZ + step;
        break;
    case DieState::RollRight:
        angleZ = angleZ - step <= -90 ? -90 : angleZ - step;
        break;
    default:
        break;
    }
}

// Moves the roll from the angles into world as one quarter turn, independent of the tick steps.
// The angles must then return to 0, or DrawMatrix would turn the die twice.
void Die::FinishRoll() {
    plat::Matrix turn;
    switch (state) {
    case DieState::RollUp:
        plat::MatrixRotationX(&turn, HalfPi);
        break;
    case DieState::RollDown:
        plat::MatrixRotationX(&turn, -HalfPi);
        break;
    case DieState::RollRight:
        plat::MatrixRotationZ(&turn, -HalfPi);
        break;
    default:
        plat::MatrixRotationZ(&turn, HalfPi);
        break;
    }
    // The new turn is multiplied in after the earlier ones, so it goes about the board's axes
    // however the die already lies.
    plat::MatrixMultiply(&world, &world, &turn);
    // TurnFaces needs the rolling state, so it comes before the change to Idle.
    TurnFaces(state);
    state = DieState::Idle;
    angleX = 0;
    angleZ = 0;
    rollTick = 0;
    PlaySound(rollSound);
}

void Die::TurnFaces(DieState roll) {
    int f[6];
    // The slots are exchanged in a cycle, so the old values are copied before any is overwritten.
    for (int i = 0; i < 6; ++i) f[i] = faces[i];
    switch (roll) {
    case DieState::RollUp:
        // Rolling toward +z brings the -z side to the top and puts the old top on the +z side;
        // slots 4 and 5 lie on the axis and keep their cells.
        faces[0] = f[1], faces[1] = f[2], faces[2] = f[3], faces[3] = f[0];
        break;
    case DieState::RollDown:
        faces[0] = f[3], faces[1] = f[0], faces[2] = f[1], faces[3] = f[2];
        break;
    case DieState::RollRight:
        faces[0] = f[5], faces[2] = f[4], faces[4] = f[0], faces[5] = f[2];
        break;
    case DieState::RollLeft:
        faces[0] = f[4], faces[2] = f[5], faces[4] = f[2], faces[5] = f[0];
        break;
    default:
        break;
    }
}

// The quotient by 4 picks the table row and the remainder the turn. Orientation 9 gives top 2,
// turn 1, for Faces1To6 the cells {2, 1, 3, 4, 5, 0}; -1 wraps to 23.
void Die::SetOrientation(int orientation, DieKind faceKind) {
    int r = orientation % 24;
    if (r < 0) r += 24;  // the board passes bytes; keep any int inside the table
    int top = r / 4;
    int turn = r % 4;
    const int(*table)[4][6] = faceKind == Faces1To6       ? LayoutFaces1To6
                              : faceKind == Faces1And5To9 ? LayoutFaces1And5To9
                                                       : LayoutFaces1To4;
    for (int s = 0; s < 6; ++s) SetFace(s, table[top][turn][s]);
    for (int s = 0; s < 6; ++s) meshFaces[s] = faces[s];
}

void Die::SetFace(int slot, int index) {
    if (slot < 0 || slot >= 6) return;
    faces[slot] = index;
    if (mesh && faceSheet) mesh->SetTexture(faceSheet->GetAt(index), slot);
}

void Die::SetDefaultFaces() {
    static constexpr int Defaults[6] = {0, 1, 5, 4, 3, 2};
    for (int s = 0; s < 6; ++s) SetFace(s, Defaults[s]);
    for (int s = 0; s < 6; ++s) meshFaces[s] = faces[s];
}

// Takes a cell, while ColourGroup takes a value, one higher. The result stays within 0 to 5, so it
// can index materials unchecked. On Hard cells 2 to 6 give 1 to 5, on Luna cells 4 to 8 do, and
// cell 0 gives 0.
int Die::FaceColour(int index) const {
    switch (difficulty) {
    case Easy: {
        static constexpr int EasyEntries[6] = {0, 1, 2, 3, 1, 2};
        return index >= 0 && index < 6 ? EasyEntries[index] : 0;
    }
    case Normal:
        return index >= 0 && index <= 5 ? index : 0;
    case Hard:
        return index >= 2 && index <= 6 ? index - 1 : 0;
    case Luna:
        return index >= 4 && index <= 8 ? index - 3 : 0;
    default:
        return 0;
    }
}

int Die::ColourGroup(int value) const {
    switch (difficulty) {
    case Easy:
    case Normal:
        // Not clamped, unlike the two cases below: the value must be at least 1, as 0 would give
        // -1.
        return value - 1;
    case Hard:
        return value >= 3 && value <= 7 ? value - 2 : 0;
    case Luna:
        return value >= 5 && value <= 9 ? value - 4 : 0;
    default:
        return 0;
    }
}

// A roll moves the bottom edge of travel to the origin with p1, turns, and moves it back with p2.
// At the full 90 degrees a die rolling right has its centre at (1, 0, 0), one cell on. Once the
// roll has finished that offset is gone, so the owner's parent matrix must place the new cell by
// then or the die would jump back.
void Die::DrawMatrix(const plat::Matrix* parent, plat::Matrix* out) const {
    plat::Vector3 p1 = {0.f, 0.f, 0.f}, p2 = {0.f, 0.f, 0.f};
    bool pivot = true;
    switch (state) {
    case DieState::RollUp:
        p1 = {0.f, 0.5f, -0.5f}, p2 = {0.f, -0.5f, 0.5f};
        break;
    case DieState::RollRight:
        p1 = {-0.5f, 0.5f, 0.f}, p2 = {0.5f, -0.5f, 0.f};
        break;
    case DieState::RollDown:
        p1 = {0.f, 0.5f, 0.5f}, p2 = {0.f, -0.5f, -0.5f};
        break;
    case DieState::RollLeft:
        p1 = {0.5f, 0.5f, 0.f}, p2 = {-0.5f, -0.5f, 0.f};
        break;
    case DieState::Sinking:
        // Sinking uses just the second translation, so the offset is applied after the turns and
        // points straight down the board's y axis.
        p2 = sinkOffset;
        break;
    default:
        pivot = false;
        break;
    }
    plat::Matrix m = world, t;
    if (pivot && state != DieState::Sinking) {
        plat::MatrixTranslation(&t, p1.x, p1.y, p1.z);
        plat::MatrixMultiply(&m, &m, &t);
    }
    plat::MatrixRotationX(&t, static_cast<float>(angleX) * DegreesToRadians);
    plat::MatrixMultiply(&m, &m, &t);
    plat::MatrixRotationZ(&t, static_cast<float>(angleZ) * DegreesToRadians);
    plat::MatrixMultiply(&m, &m, &t);
    if (pivot) {
        plat::MatrixTranslation(&t, p2.x, p2.y, p2.z);
        plat::MatrixMultiply(&m, &m, &t);
    }
    plat::MatrixMultiply(out, &m, parent);
}

void Die::OpaqueMatrix(const plat::Matrix* parent, plat::Matrix* out) const {
    plat::Matrix m = world, t;
    plat::MatrixRotationX(&t, static_cast<float>(angleX) * DegreesToRadians);
    plat::MatrixMultiply(&m, &m, &t);
    plat::MatrixRotationZ(&t, static_cast<float>(angleZ) * DegreesToRadians);
    plat::MatrixMultiply(&m, &m, &t);
    plat::MatrixMultiply(out, &m, parent);
}

// The state decides first, so held shows neither on a vanishing nor on an appearing die. While
// vanishing, alpha and glow fall together from 1.5 to 0.5: tick 65 of 130 gives 1.0. A longer
// duration from another StartVanish raises them again, since the ticks are kept.
void Die::SubsetMaterial(int subset, plat::Material* out) const {
    *out = materials[FaceColour(meshFaces[subset])];
    if (state == DieState::Vanishing) {
        float a = vanishDuration > 0
                      ? 1.5f - static_cast<float>(vanishTick) / static_cast<float>(vanishDuration)
                      : 0.5f;
        out->diffuse.a = a;
        out->emissive.r = out->emissive.g = out->emissive.b = a;
    } else if (state == DieState::Appearing) {
        // Without references (or an empty fade) the die shows whole.
        out->diffuse.a = appearCounter && appearLength && *appearLength > 0
                             ? static_cast<float>(*appearCounter) / static_cast<float>(*appearLength)
                             : 1.f;
    } else if (held != 0) {
        out->emissive.r = out->emissive.g = out->emissive.b = 0.9f;
    }
}
