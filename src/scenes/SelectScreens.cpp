// Level select and die-type select: the two book pages between the main menu
// and a game. The first picks the difficulty, the second the kind of die
// while a die of that kind turns above the book; its decision starts the
// book's move into the game.
#include <climits>
#include <memory>

#include "audio/SoundPlayer.h"
#include "graphics/Mesh.h"
#include "graphics/Model.h"
#include "graphics/PlainSprite.h"
#include "graphics/Renderer.h"
#include "graphics/TextureBank.h"
#include "graphics/TextureList.h"
#include "graphics/TextureLoading.h"
#include "platform/drawing/GraphicsDevice.h"
#include "platform/drawing/MatrixMath.h"
#include "puzzle/Die.h"
#include "puzzle/GameStage.h"
#include "resources/FileBuffer.h"
#include "resources/SafeDelete.h"
#include "resources/ZipArchive.h"
#include "scenes/Book.h"
#include "scenes/RankingBoard.h"
#include "scenes/Game.h"
#include "scenes/ScreenPad.h"

namespace {

// Best scores that show the fourth level row and the third die row.
constexpr int LunaUnlockScore = 22222;
constexpr int ThirdKindUnlockScore = 33333;

constexpr float RowX = 150.f, RowY = 200.f, RowStep = 50.f;
constexpr float PictureX = 450.f, PictureY = 200.f;

// Up from the first row wraps to the last one shown, down from the last to the first.
template <typename E>
E MoveCursor(E cursor, const MenuKeys& keys, int count) {
    int c = static_cast<int>(cursor);
    if (keys.direction == DirUp) c = c == 0 ? count - 1 : c - 1;
    if (keys.direction == DirDown) c = (c + 1) % count;
    return static_cast<E>(c);
}

// Rows 0 .. count-1, the cursor's row highlighted, then the cursor's picture.
void QueueRowsAndPicture(Renderer* renderer, TextureBank* bank, int rowsSheet, int picturesSheet, int count,
                         int cursor, uint32_t colour) {
    if (!renderer || !bank) return;
    for (int i = 0; i < count; ++i) {
        const int cell = 2 * i + (i == cursor ? 1 : 0);
        QueuePlainSprite(renderer, bank->GetTexture(rowsSheet, cell), RowX, RowY + RowStep * static_cast<float>(i),
                         colour);
    }
    QueuePlainSprite(renderer, bank->GetTexture(picturesSheet, cursor), PictureX, PictureY, colour);
}

int LevelCount(int hiScore) { return hiScore >= LunaUnlockScore ? 4 : 3; }
int KindCount(int hiScore) { return hiScore >= ThirdKindUnlockScore ? 3 : 2; }

}  // namespace


bool Game::LoadLevelSelect() {
    levelRowsImage = LoadSceneSheet("data/img/menu_sel_lv.png", 128, 64, 8);
    if (levelRowsImage == -1) return false;
    difficulty = Normal;
    levelPicturesImage = LoadSceneSheet("data/img/menu_sel_lv_d.png", 256, 256, 4);
    if (levelPicturesImage == -1) return false;
    // The records are read until a best score has been found or a Goal
    // game has set one; a missing file is read again next time.
    if (hiScore == 0) {
        auto board = std::make_unique<RankingBoard>();
        board->Create(device, renderer, nullptr, nullptr);
        board->Load(nullptr, RecordsFile);
        hiScore = board->GetTopScore();
    }
    // The fade is reset by whoever enters this page, not here: coming back
    // from the die-type select keeps what it reached meanwhile.
    LockSceneBanks();
    return true;
}

bool Game::RunLevelSelect() {
    const MenuKeys keys = ReadMenuKeys(*this);
    const int count = LevelCount(hiScore);
    bool stay = true;
    if (keys.direction == DirUp || keys.direction == DirDown) {
        difficulty = MoveCursor(difficulty, keys, count);
        PlaySoundOnce(cursorSound);
    }
    if (keys.decide) {
        // The turning page plays its own sound.
        selectFade = 0;
        pageTurnFlag = 1;
        TurnBookTo(TypeSelectLoad, true);
        stay = false;
    } else if (keys.cancel) {
        TurnBookTo(MenuLoad, false);
        PlaySoundOnce(cursorSound);
        stay = false;
    }
    if (selectFade < selectFadeLength && BookIdle(book)) ++selectFade;
    UpdateBookAndSounds();
    return stay;
}

void Game::LeaveLevelSelect() { ClearSceneBanks(); }

void Game::DrawLevelSelect() {
    if (!BookIdle(book)) return;
    QueueRowsAndPicture(renderer, textureBank, levelRowsImage, levelPicturesImage, LevelCount(hiScore),
                        static_cast<int>(difficulty), FadeColour(selectFade, selectFadeLength));
}

void Game::RenderLevelSelect3D() { DrawMenuTableAndBook(); }


bool Game::LoadTypeSelect() {
    typeRowsImage = LoadSceneSheet("data/img/menu_sel_type.png", 128, 64, 6);
    if (typeRowsImage == -1) return false;
    dieKind = Faces1To6;
    typePicturesImage = LoadSceneSheet("data/img/menu_sel_type_d.png", 256, 256, 3);
    if (typePicturesImage == -1) return false;
    typeTick = 0;
    typeFade = 1;
    typeFadeLength = 50;

    // What a failed earlier load left behind goes first; the die refers to
    // the other two, so it goes before them.
    SafeDelete(previewDie);
    DeleteTextureList(planesSheet);
    SafeDelete(boxMesh);

    if (!LoadOwnSheet(&planesSheet, "data/planes.png", 32, 32, 9)) return false;
    {
        FileBuffer data;
        if (archive) archive->LoadFile("data/box.x", &data);
        boxMesh = new Mesh();
        // A cube with fewer than six materials has no face for some of the die's sides.
        if (data.Size() == 0 || data.Size() > static_cast<size_t>(LONG_MAX) ||
            !boxMesh->LoadFromMemory(data.Data(), static_cast<long>(data.Size()), device) ||
            !Die::MeshFitsDie(boxMesh)) {
            SafeDelete(boxMesh);
            ReportMissingAsset("data/box.x");
            return false;
        }
    }
    // The die shares the cube and the faces; its appear fade is the page's fade.
    previewDie = new Die(nullptr, nullptr, &typeFadeLength, &typeFade);
    previewDie->Init(device, boxMesh, planesSheet, 1, Normal, Faces1To6);
    LockSceneBanks();
    return true;
}

bool Game::RunTypeSelect() {
    ++typeTick;
    // Unlike the other pages this fade runs while the book still turns.
    if (typeFade < typeFadeLength) ++typeFade;

    const MenuKeys keys = ReadMenuKeys(*this);
    const int count = KindCount(hiScore);
    bool stay = true;
    if (keys.direction == DirUp || keys.direction == DirDown) {
        dieKind = MoveCursor(dieKind, keys, count);
        PlaySoundOnce(cursorSound);
        if (previewDie) previewDie->SetOrientation(1, dieKind);
    }
    if (keys.decide) {
        // A Goal game's target becomes the best score known to the run.
        if (menuCursor == 0) hiScore = ScoreThresholds[GoalLevelFor(difficulty) - 1];
        if (book) {
            const plat::Vector3 target{0.f, -6.f, -1.f};
            book->StartMove(&target, -35.f, 25);
        }
        previousScene = TypeSelectRun;
        SetScene(BookMove);
        stay = false;
    } else if (keys.cancel) {
        TurnBookTo(LevelSelectLoad, false);
        PlaySoundOnce(cursorSound);
        stay = false;
    }
    // The level select's fade goes on rising behind this page.
    if (selectFade < selectFadeLength && BookIdle(book)) ++selectFade;
    UpdateBookAndSounds();
    return stay;
}

void Game::LeaveTypeSelect() {
    SafeDelete(previewDie);
    SafeDelete(boxMesh);
    DeleteTextureList(planesSheet);
    ClearSceneBanks();
}

void Game::DrawTypeSelect() {
    if (!BookIdle(book)) return;
    QueueRowsAndPicture(renderer, textureBank, typeRowsImage, typePicturesImage, KindCount(hiScore),
                        static_cast<int>(dieKind), FadeColour(typeFade, typeFadeLength));
}

void Game::RenderTypeSelect3D() {
    DrawMenuTableAndBook();
    if (!previewDie || typeFade < typeFadeLength) return;
    // A degree a tick about X, half a degree about Y.
    const float angleX = static_cast<float>(typeTick) * 0.017453292f;
    const float angleY = static_cast<float>(static_cast<double>(typeTick) * 0.5 * 0.017453293);
    plat::Matrix rx, ry, world;
    plat::MatrixRotationX(&rx, angleX);
    plat::MatrixRotationY(&ry, angleY);
    plat::MatrixMultiply(&world, &rx, &ry);
    previewDie->Draw(&world);
}
