#pragma once
#include "platform/drawing/GfxTypes.h"

class Directory;
class Mesh;
class Model;
class Renderer;
class SoundBank;
class SoundBuffer;
class SoundPlayer;
class SparkBurst;
class TextureBank;
class TurningPage;
struct TextureList;

namespace plat {
class GraphicsDevice;
class Surface;
class Texture;
}

// Bits of Book::animation; any combination may run at once, 0 is idle.
enum BookAnimation : int { BookMoving = 1, BookPageTurning = 2, BookSparking = 4 };

// The 3D book the menus lie on: its mesh, a page that turns over it, the
// burst of sparks that opens a game and the move that lowers and tilts it
// before play. The three animations run independently, each holding one bit
// of animation while it runs. The book sets only world transforms.
class Book {
public:
    Book() = default;
    virtual ~Book();
    Book(const Book&) = delete;
    Book& operator=(const Book&) = delete;

    // False at the first step that fails; what was made before stays with
    // the book. The page's and the burst's own results are not looked at.
    // From here on texture stage 0 takes its colour from the texture alone.
    virtual bool Init(plat::GraphicsDevice* device, TextureBank* bank, Directory* files, SoundBank* sounds,
                      SoundPlayer* player);
    // One tick of every running animation; the bits of those that ended in this call.
    virtual int Update();
    // Nothing before the first Update; the renderer is only handed to the sparks.
    virtual void Render(Renderer* renderer);
    // Render in two halves, for a caller that draws between them: the book
    // itself, then the page and the sparks over it.
    void RenderMesh();
    void RenderAnimations(Renderer* renderer);

    void StartSparks();
    // 1 forward, 0 backward; a turn in progress restarts.
    void StartPageTurn(int forward);
    // A move of ticks ticks takes ticks + 1 updates and ends one step past
    // target. The angle steps from the current one away from degrees.
    void StartMove(const plat::Vector3* target, float degrees, int ticks);
    // Leaves the page and the sparks as they are.
    void ResetAnimations();
    // 0 to 100, on the spark sound and the page sound.
    void SetVolume(int percent);

    int active = 0;  // 0 until the first Update
    plat::GraphicsDevice* device = nullptr;  // not owned
    Mesh* bookMesh = nullptr;
    Model* boardModel = nullptr;  // loaded, never drawn by the book
    SparkBurst* sparks = nullptr;
    int animation = 0;  // BookAnimation bits; the screens write it too
    plat::Texture* renderTexture = nullptr;
    plat::Surface* renderSurface = nullptr;
    plat::Surface* depthSurface = nullptr;
    TextureList* pageTextures = nullptr;  // the book draws nothing with it
    SoundPlayer* soundPlayer = nullptr;  // not owned
    SoundBuffer* sparkSound = nullptr;
    TurningPage* page = nullptr;
    int pagelessTurnTick = 0;  // updates of a turn while there is no page
    int moveTick = 0;
    int moveTicks = 0;
    plat::Vector3 position{0.f, 0.f, 0.f};  // before the scaling by 2; the screens write it
    plat::Vector3 velocity{0.f, 0.f, 0.f};
    float angle = 0.f;  // radians about X; the screens write it
    float angleStep = 0.f;

private:
    // Turned about its own X axis, moved, then everything scaled by 2, the position included.
    plat::Matrix World() const;
};

// No animation runs: the menus draw nothing and hold their fade until then.
inline bool BookIdle(const Book* book) { return !book || book->animation == 0; }
