/*
 * Animates a sheet of 25 vertices by rewriting its vertex buffer on each tick of a turn, and draws
 * it under the world transform already set on the device. Init builds the buffers and loads the
 * sound, StartTurn resets the tick and picks a direction, and Update writes one tick's vertices
 * through SetFrame before it counts on. SetFrame copies a whole key frame on every fifth tick and
 * blends positions between two of them on the others. The state field ties these together: Draw
 * and SetFrame do nothing while it is idle.
 */
#include "scenes/TurningPage.h"

#include <array>
#include <cstdint>
#include <cstring>

#include "audio/SoundBank.h"
#include "audio/SoundBuffer.h"
#include "audio/SoundPlayer.h"
#include "graphics/TextureList.h"
#include "graphics/TextureLoading.h"
#include "platform/drawing/GraphicsDevice.h"
#include "platform/drawing/IndexBuffer.h"
#include "platform/drawing/MatrixMath.h"
#include "platform/sound/SoundFormat.h"
#include "platform/drawing/VertexBuffer.h"
#include "resources/Directory.h"
#include "resources/SafeDelete.h"

namespace {

using Frames = std::array<std::array<PageVertex, TurningPage::VertexCount>, TurningPage::KeyFrameCount>;

// x and y of each column in frames 0 to 4: lying on the right, lifting,
// upright, falling to the left, lying on the left. Column 0 is the spine.
constexpr float ColumnXY[5][5][2] = {
    {{0.f, 0.f}, {0.4f, 0.35f}, {0.95f, 0.4f}, {1.45f, 0.15f}, {1.8f, 0.05f}},
    {{0.f, 0.f}, {0.3f, 0.35f}, {0.6f, 0.45f}, {1.15f, 0.75f}, {1.55f, 1.15f}},
    {{0.f, 0.f}, {0.05f, 0.45f}, {0.1f, 0.9f}, {0.f, 1.4f}, {-0.1f, 1.7f}},
    {{0.f, 0.f}, {-0.3f, 0.35f}, {-0.6f, 0.6f}, {-1.15f, 0.85f}, {-1.55f, 0.95f}},
    {{0.f, 0.f}, {-0.4f, 0.35f}, {-0.95f, 0.4f}, {-1.45f, 0.15f}, {-1.8f, 0.05f}},
};

// Frame 5 stays all zero: every vertex at the origin, colour 0, u = v = 0.
constexpr Frames MakeFrames() {
    Frames f{};
    for (int frame = 0; frame < 5; ++frame)
        for (int i = 0; i < TurningPage::VertexCount; ++i) {
            // Rows run along z from 1 down to -1 and columns outward from the spine. Vertex 7 is
            // row 1, column 2, so it gets z = 0.5, u = 0.5 and v = 0.25.
            const int r = i / 5, c = i % 5;
            f[frame][i] = {ColumnXY[frame][c][0], ColumnXY[frame][c][1], 1.f - 0.5f * static_cast<float>(r),
                           0xFFFFFFFFu, 0.25f * static_cast<float>(c), 0.25f * static_cast<float>(r)};
        }
    return f;
}
constexpr Frames KeyFrames = MakeFrames();

constexpr std::array<uint16_t, TurningPage::TriangleCount * 3> MakeIndices() {
    std::array<uint16_t, TurningPage::TriangleCount * 3> list{};
    int n = 0;
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            // b is the cell's corner at row r, column c, and b + 5 is the vertex below it in the
            // next row. The first cell gives 0, 1, 5 here and 5, 1, 6 in the second loop, both
            // wound the same way. Four rows of eight triangles fill the 96 entries exactly.
            const int b = 5 * r + c;
            list[n++] = static_cast<uint16_t>(b), list[n++] = static_cast<uint16_t>(b + 1),
            list[n++] = static_cast<uint16_t>(b + 5);
        }
        for (int c = 0; c < 4; ++c) {
            const int b = 5 * r + c;
            list[n++] = static_cast<uint16_t>(b + 5), list[n++] = static_cast<uint16_t>(b + 1),
            list[n++] = static_cast<uint16_t>(b + 6);
        }
    }
    return list;
}
constexpr std::array<uint16_t, TurningPage::TriangleCount * 3> IndexList = MakeIndices();

constexpr uint32_t VertexBytes = TurningPage::VertexCount * sizeof(PageVertex);  // 600
constexpr uint32_t IndexBytes = TurningPage::TriangleCount * 3 * sizeof(uint16_t);  // 192

}  // namespace

// Null outside frames 0 to 5, which SetKeyFrame relies on to ignore a bad number.
const PageVertex* TurningPage::KeyFrame(int frame) {
    return frame >= 0 && frame < KeyFrameCount ? KeyFrames[frame].data() : nullptr;
}

const uint16_t* TurningPage::Indices() { return IndexList.data(); }

TurningPage::~TurningPage() {
    DeleteTextureList(textures);
    SafeRelease(indexBuffer);
    SafeRelease(vertexBuffer);
    SafeDelete(sound);
    playing_.clear();
}

bool TurningPage::Init(plat::GraphicsDevice* dev, TextureBank*, Directory* files, SoundBank* sounds,
                       SoundPlayer* player) {
    device = dev;
    soundPlayer = player;
    state = PageIdle;
    DeleteTextureList(textures);
    if (!device || !files) return false;

    // Without the image the page is drawn untextured.
    LoadTextureCellsFromSource(&textures, files, "data/tex/f.png", 0, 0, 0);
    // The colour comes from the texture alone, so the vertex colours do not tint the page. This is
    // set on the device here and not repeated in Draw.
    device->SetTextureStageState(0, plat::TextureStageState::ColorOp, plat::OpSelectArg1);
    device->SetTextureStageState(0, plat::TextureStageState::ColorArg1, plat::ArgTexture);

    if (plat::GfxFailed(device->CreateVertexBuffer(VertexBytes, plat::UsageWriteOnly, VertexFvf, plat::PoolManaged,
                                                   &vertexBuffer)))
        return false;
    // Fills whole vertices before the first turn, because StartTurn writes none itself.
    SetKeyFrame(0);
    if (plat::GfxFailed(device->CreateIndexBuffer(IndexBytes, plat::UsageWriteOnly, plat::FormatIndex16,
                                                  plat::PoolManaged, &indexBuffer))) {
        SafeRelease(vertexBuffer);
        return false;
    }
    void* bits = nullptr;
    if (!plat::GfxFailed(indexBuffer->Lock(0, 0, &bits, 0))) {
        std::memcpy(bits, IndexList.data(), IndexBytes);
        indexBuffer->Unlock();
    }

    // From here on a failure gives up the vertex buffer, and Draw needs that buffer to show
    // anything. The index buffer stays until the destructor releases it.
    if (!sounds || !sounds->CreateSoundFromSource(&sound, files, "data/se/b00t00.wav", SoundBuffer::EffectFlags)) {
        SafeRelease(vertexBuffer);
        return false;
    }
    return true;
}

void TurningPage::DropFinishedSounds() {
    // A copy that has not been started also counts as finished, so this must run before a new one
    // joins the list. StartTurn is the only caller, so the last copies wait for the next turn or
    // the destructor.
    std::erase_if(playing_, [](const std::unique_ptr<SoundBuffer>& b) {
        return !(b->GetStatus() & plat::SoundPlaying);
    });
}

void TurningPage::StartTurn(int forward) {
    // Without a sound or a player the turn still runs, silently.
    if (sound && soundPlayer) {
        DropFinishedSounds();
        // A duplicate per turn, so that the sounds of quick turns overlap.
        auto copy = std::make_unique<SoundBuffer>(soundPlayer->Device(), sound);
        soundPlayer->Play(copy.get(), false, 0);
        // Moving the pointer into the list leaves the buffer at the same address, so the one
        // handed to the player stays valid, even when the vector grows.
        playing_.push_back(std::move(copy));
    }
    tick = 0;
    state = forward ? TurningForward : TurningBackward;
}

void TurningPage::Update() {
    switch (state) {
        case TurningForward:
        case TurningBackward: {
            const int forward = state == TurningForward;
            // The frame for the current tick is written before the count goes up. After StartTurn,
            // 25 updates write ticks 0 to 24, and the 25th also sets the done state.
            SetFrame(tick, forward);
            tick += 1;
            if (tick >= length) state = forward ? ForwardDone : BackwardDone;
            break;
        }
        // The done state lasts from one update to the next, which gives a caller one chance to see
        // it. The page is still drawn during that time, since only the idle state hides it.
        case ForwardDone:
        case BackwardDone:
            state = PageIdle;
            break;
        default:
            break;
    }
}

void TurningPage::SetKeyFrame(int frame) {
    const PageVertex* src = KeyFrame(frame);
    void* bits = nullptr;
    if (!vertexBuffer || !src || plat::GfxFailed(vertexBuffer->Lock(0, 0, &bits, 0))) return;
    // Copies colours and texture coordinates along with the positions, unlike the blended ticks of
    // SetFrame.
    std::memcpy(bits, src, VertexBytes);
    vertexBuffer->Unlock();
}

int TurningPage::SetFrame(int frameTick, int forward) {
    if (state == PageIdle) return 0;
    // Ticks beyond the turn would step past the table.
    if (frameTick >= length || frameTick >= 25) return 1;
    if (frameTick < 0) return 0;
    // Forward tick 7 gives key 1 and t = 2, so the page stands 0.4 of the way from frame 1 to
    // frame 2. Backward tick 7 gives key 4 and heads for frame 3.
    const int key = forward ? frameTick / 5 : 5 - frameTick / 5;
    const int t = frameTick % 5;
    if (t == 0) {
        SetKeyFrame(key);
        return 0;
    }
    const float f = static_cast<float>(t) * 0.2f;
    // Stays inside the table for ticks 0 to 24: forward it runs from 1 to 5, backward from 4 down
    // to 0. Forward ticks 21 to 24 therefore blend frame 4 towards the all-zero frame 5, which
    // draws the page in to the origin.
    const int next = forward ? key + 1 : key - 1;
    void* bits = nullptr;
    // Locked without a discard flag, so the bytes not written below keep their values.
    if (!vertexBuffer || plat::GfxFailed(vertexBuffer->Lock(0, 0, &bits, 0))) return 0;
    // Positions only: colour and texture coordinates stay those of the last whole key frame.
    auto* out = static_cast<PageVertex*>(bits);
    const PageVertex* a = KeyFrame(key);
    const PageVertex* b = KeyFrame(next);
    for (int i = 0; i < VertexCount; ++i) {
        out[i].x = a[i].x + (b[i].x - a[i].x) * f;
        out[i].y = a[i].y + (b[i].y - a[i].y) * f;
        out[i].z = a[i].z + (b[i].z - a[i].z) * f;
    }
    vertexBuffer->Unlock();
    return 0;
}

void TurningPage::Draw() {
    if (state == PageIdle || !device || !vertexBuffer || !indexBuffer) return;
    uint32_t cull = 0;
    device->GetRenderState(plat::RenderState::CullMode, &cull);
    device->SetRenderState(plat::RenderState::CullMode, plat::CullNone);  // both faces show

    plat::Matrix scale, lift, bookWorld, world;
    plat::MatrixScaling(&scale, 2.5f, 2.5f, 2.5f);
    plat::MatrixTranslation(&lift, 0.f, 0.5f, 0.f);
    device->GetTransform(plat::TransformType::World, &bookWorld);
    // The order is scale, lift, book. Lifting after scaling keeps the lift at 0.5 instead of 1.25:
    // the outer edge of frame 0 at (1.8, 0.05) lands at (4.5, 0.625) above the book's origin. The
    // page's matrix stays on the device afterwards, so a caller that goes on drawing in the book's
    // space has to set that transform again.
    plat::MatrixMultiply(&world, &scale, &lift);
    plat::MatrixMultiply(&world, &world, &bookWorld);
    device->SetTransform(plat::TransformType::World, &world);

    device->SetStreamSource(0, vertexBuffer, 0, sizeof(PageVertex));
    device->SetFVF(VertexFvf);
    device->SetTexture(0, textures ? textures->GetAt(0) : nullptr);
    device->SetIndices(indexBuffer);
    device->DrawIndexedPrimitive(plat::PrimTriangleList, 0, 0, VertexCount, 0, TriangleCount);

    device->SetRenderState(plat::RenderState::CullMode, cull);
}
