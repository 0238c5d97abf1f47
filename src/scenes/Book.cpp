/*
 * Builds, moves and draws the menus' 3D book. Init loads its parts in turn; the Start methods set
 * bits in animation, and Update advances what those bits name, clears the bits that finish and
 * returns them. The render methods read the same bits and place everything through World. Nothing
 * is drawn before the first Update, and null tests let a book whose Init stopped early still tick
 * and draw what it has.
 */
#include "scenes/Book.h"

#include <cstdint>

#include "audio/SoundBank.h"
#include "audio/SoundBuffer.h"
#include "audio/SoundPlayer.h"
#include "graphics/Mesh.h"
#include "graphics/Model.h"
#include "graphics/TextureList.h"
#include "graphics/TextureLoading.h"
#include "platform/drawing/GraphicsDevice.h"
#include "platform/drawing/MatrixMath.h"
#include "platform/drawing/Surface.h"
#include "platform/drawing/Texture.h"
#include "puzzle/Random.h"
#include "resources/Directory.h"
#include "resources/FileBuffer.h"
#include "resources/SafeDelete.h"
#include "scenes/Sparks.h"
#include "scenes/TurningPage.h"

namespace {

constexpr float DegreesToRadians = 0.017453292f;
constexpr uint32_t RenderTargetSide = 512;

}  // namespace

// The device must outlive the book, since resources made on it are released here. After an Init
// that stopped early the later pointers are still null.
Book::~Book() {
    SafeDelete(page);
    DeleteTextureList(pageTextures);
    SafeDelete(bookMesh);
    SafeDelete(boardModel);
    SafeDelete(sparks);
    SafeDelete(sparkSound);
    SafeRelease(renderTexture);
    SafeRelease(depthSurface);
    SafeRelease(renderSurface);
}

bool Book::Init(plat::GraphicsDevice* dev, TextureBank* bank, Directory* files, SoundBank* sounds,
                SoundPlayer* player) {
    device = dev;
    soundPlayer = player;
    if (!device || !files) return false;

    if (plat::GfxFailed(device->CreateTexture(RenderTargetSide, RenderTargetSide, 1, plat::UsageRenderTarget,
                                              plat::FormatA8R8G8B8, plat::PoolDefault, &renderTexture)))
        return false;
    if (plat::GfxFailed(renderTexture->GetSurfaceLevel(0, &renderSurface))) return false;

    {
        FileBuffer data;
        if (!files->LoadFile("data/mesh/book.x", &data)) return false;
        bookMesh = new Mesh(files);
        if (!bookMesh->LoadFromMemory(data.Data(), static_cast<long>(data.Size()), device)) {
            // Dropped so that RenderMesh, which tests the pointer, does not draw a mesh that
            // failed to load.
            SafeDelete(bookMesh);
            return false;
        }
    }

    if (plat::GfxFailed(device->CreateDepthStencilSurface(RenderTargetSide, RenderTargetSide, plat::FormatD16,
                                                          plat::MultiSampleNone, 0, true, &depthSurface))) {
        SafeDelete(bookMesh);
        return false;
    }

    boardModel = new Model(files);
    if (!boardModel->Load(device, "data/board.x", nullptr, nullptr)) {
        // Only the board goes: the book mesh stays and is still drawn, but page and sparks are
        // never made.
        SafeDelete(boardModel);
        return false;
    }

    {
        FileBuffer image;
        if (!files->LoadFile("data/tex/f.png", &image)) return false;
        if (!LoadTextureCells(&pageTextures, image.Data(), image.Size(), 0, 0, 0)) {
            SafeDelete(bookMesh);
            SafeDelete(boardModel);
            return false;
        }
    }

    page = new TurningPage();
    page->Init(device, bank, files, sounds, player);

    sparks = new SparkBurst();
    // Drawn before the game seeds the generator, so every run has the same count.
    sparks->Init(device, bank, files, 40 + Random::Next() % 40);

    if (!sounds || !sounds->CreateSoundFromSource(&sparkSound, files, "data/se/s00s0.ogg", SoundBuffer::EffectFlags))
        return false;

    // For the rest of the run stage 0 takes its colour from the texture alone.
    device->SetTextureStageState(0, plat::TextureStageState::ColorOp, plat::OpSelectArg1);
    device->SetTextureStageState(0, plat::TextureStageState::ColorArg1, plat::ArgTexture);
    return true;
}

// Each animation is advanced and tested on its own, so several can end in one call: a move and a
// page turn ending together return 1 | 2 = 3. Clearing the bit means each end is reported once.
int Book::Update() {
    active = 1;
    int ended = 0;
    if (animation & BookMoving) {
        moveTick += 1;
        position.x += velocity.x;
        position.y += velocity.y;
        position.z += velocity.z;
        angle += angleStep;
        // The test is past moveTicks, not at it: going from x = 0 to 10 in 10 ticks the velocity
        // is 1, the tenth update reaches 10, and the eleventh moves on to 11 and ends the move.
        if (moveTick > moveTicks) {
            animation &= ~BookMoving;
            moveTick = 0;
            ended |= BookMoving;
        }
    }
    if (animation & BookPageTurning) {
        // Without a page the turn still takes the page's time, with nothing
        // drawn: the menus' fade-in and the way into a game wait for it.
        if (page) page->Update();
        // Without a page the counter, cleared by StartPageTurn, ends the turn on update number
        // TurnTicks.
        const bool done = page ? page->state == ForwardDone || page->state == BackwardDone
                               : ++pagelessTurnTick >= TurningPage::TurnTicks;
        if (done) {
            animation &= ~BookPageTurning;
            ended |= BookPageTurning;
        }
    }
    // Nothing waits for the sparks' end (the fade resets them), so without a
    // burst the bit stays set and the menu beneath the fade keeps hidden.
    if ((animation & BookSparking) && sparks && sparks->Update()) {
        animation &= ~BookSparking;
        ended |= BookSparking;
    }
    return ended;
}

// Matrices multiply in the order they apply: rotating before translating keeps the turn about the
// book's own axis, and scaling last doubles the position too, so x = 3 ends up at 6.
plat::Matrix Book::World() const {
    plat::Matrix rotation, translation, scaling, world;
    plat::MatrixRotationX(&rotation, angle);
    plat::MatrixTranslation(&translation, position.x, position.y, position.z);
    plat::MatrixScaling(&scaling, 2.f, 2.f, 2.f);
    plat::MatrixMultiply(&world, &rotation, &translation);
    plat::MatrixMultiply(&world, &world, &scaling);
    return world;
}

void Book::Render(Renderer* renderer) {
    RenderMesh();
    RenderAnimations(renderer);
}

void Book::RenderMesh() {
    if (!active || !device || !bookMesh) return;
    plat::Matrix saved;
    device->GetTransform(plat::TransformType::World, &saved);
    const plat::Matrix world = World();
    device->SetTransform(plat::TransformType::World, &world);
    bookMesh->DrawLastSubsetFirst();
    device->SetTransform(plat::TransformType::World, &saved);
}

void Book::RenderAnimations(Renderer* renderer) {
    // Bit and object are both tested because the Start methods set the bit even when the object is
    // null.
    const bool turning = (animation & BookPageTurning) && page, sparking = (animation & BookSparking) && sparks;
    if (!active || !device || (!turning && !sparking)) return;
    plat::Matrix saved;
    device->GetTransform(plat::TransformType::World, &saved);
    const plat::Matrix world = World();
    device->SetTransform(plat::TransformType::World, &world);
    if (turning) page->Draw();
    if (sparking) {
        // The burst's centre: 2.5 left of and 2 above the book's origin, after the scaling.
        plat::Matrix offset, burst;
        plat::MatrixTranslation(&offset, -2.5f, 2.f, 0.f);
        plat::MatrixMultiply(&burst, &world, &offset);
        sparks->Draw(renderer, &burst);
    }
    device->SetTransform(plat::TransformType::World, &saved);
}

void Book::StartSparks() {
    animation |= BookSparking;
    if (sparkSound && soundPlayer) soundPlayer->Play(sparkSound, false, 0);
    if (sparks) sparks->Start();
}

void Book::StartPageTurn(int forward) {
    animation |= BookPageTurning;
    pagelessTurnTick = 0;
    if (page) page->StartTurn(forward);
}

// The steps are worked out from the current position and angle, so a call during a move replaces
// it from where the book is. Zero ticks, which would divide by zero, or a null target leave a
// running move untouched.
void Book::StartMove(const plat::Vector3* target, float degrees, int ticks) {
    if (ticks == 0 || !target) return;
    animation |= BookMoving;
    moveTick = 0;
    moveTicks = ticks;
    const float k = 1.f / static_cast<float>(ticks);
    velocity = {(target->x - position.x) * k, (target->y - position.y) * k, (target->z - position.z) * k};
    // Current minus target, so from 0 with 45 degrees and 10 ticks each update turns by -4.5
    // degrees, reaching about -49.5 after all eleven.
    angleStep = (angle - degrees * DegreesToRadians) / static_cast<float>(ticks);
}

void Book::ResetAnimations() {
    moveTick = 0;
    // Position and angle keep the values reached, so a move cut off here leaves the book where it
    // was, and Update never reports its end.
    animation = 0;
}

void Book::SetVolume(int percent) {
    if (percent < 0 || percent > 100) return;
    // Narrowed only after the range test; 256 would otherwise become 0.
    const auto p = static_cast<uint8_t>(percent);
    if (sparkSound) sparkSound->SetVolumePercent(p);
    if (page && page->sound) page->sound->SetVolumePercent(p);
}
