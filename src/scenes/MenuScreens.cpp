// The first screens: the information splash, the title, the main menu and the
// options (volume and clearing the records), the last two over the book.

#include "audio/SoundBank.h"
#include "audio/SoundPlayer.h"
#include "graphics/Model.h"
#include "graphics/PlainSprite.h"
#include "graphics/Renderer.h"
#include "graphics/TextureBank.h"
#include "platform/system/FileSystem.h"
#include "platform/drawing/GraphicsDevice.h"
#include "platform/drawing/MatrixMath.h"
#include "resources/SafeDelete.h"
#include "resources/Utilities.h"
#include "resources/ZipArchive.h"
#include "scenes/Book.h"
#include "scenes/ScreenPad.h"
#include "scenes/VolumeMeter.h"
#include "scenes/Game.h"

namespace {

constexpr plat::Colour White = 0xFFFFFFFFu;
// Counted in ticks: RunInfo adds one per call up to 150 and ends on the call after that, unless
// decide ends it sooner.
constexpr int InfoLength = 150;
constexpr int MenuRows = 5;
constexpr int OptionsVolumeRow = 0, OptionsClearRow = 1, OptionsBackRow = 2, OptionsRows = 3;

// The splash's sound, where there is a player to play it on.
SoundBuffer* InfoSoundOf(Game& g) {
    // The index is checked against the bank's present count, so the negative index of a failed
    // load gives null instead of reaching At.
    if (!g.soundPlayer || !g.soundBank || g.infoSound < 0 || g.infoSound >= g.soundBank->Count()) return nullptr;
    return g.soundBank->At(g.infoSound);
}

// A missing renderer, bank or texture skips the picture silently, so the draw methods need no
// checks of their own. Single pictures use cell 0.
void QueueCell(Game& g, int sheet, int cell, float x, float y, plat::Colour colour) {
    if (!g.renderer || !g.textureBank) return;
    if (plat::Texture* t = g.textureBank->GetTexture(sheet, cell))
        QueuePlainSprite(g.renderer, t, x, y, colour);
}

}  // namespace

// Information splash.

bool Game::LoadInfo() {
    infoImage = LoadSceneTexture("data/img/info.png");
    if (infoImage < 0) return false;
    infoSound = LoadSceneSound("data/se/info.ogg");
    if (infoSound < 0) return false;
    infoCounter = 0;
    LockSceneBanks();
    return true;
}

bool Game::RunInfo() {
    SoundBuffer* sound = InfoSoundOf(*this);
    // The counter is 0 only on the first tick, since it is raised just below, so the sound starts
    // once.
    if (infoCounter == 0 && sound) soundPlayer->Play(sound, false, 0);
    bool over = false;
    if (infoCounter < InfoLength)
        ++infoCounter;
    else
        over = true;
    if (ReadMenuKeys(*this).decide) over = true;
    if (soundPlayer) soundPlayer->Update();
    return !over;
}

void Game::LeaveInfo() {
    // The splash sound is the bank's own: stop it before the bank deletes it.
    if (SoundBuffer* sound = InfoSoundOf(*this)) soundPlayer->StopBuffer(sound, 0);
    ClearSceneBanks();
}

void Game::DrawInfo() { QueueCell(*this, infoImage, 0, 0.f, 0.f, White); }

void Game::RenderInfo3D() {}

// Title.

bool Game::LoadTitle() {
    titleImage = LoadSceneTexture("data/img/title.png");
    if (titleImage < 0) return false;
    titleCounter = 0;
    LockSceneBanks();
    return true;
}

bool Game::RunTitle() {
    bool done = false;
    // The count stops at titleLength, and the call that finds it there ends the title.
    if (titleCounter < titleLength)
        ++titleCounter;
    else
        done = true;
    if (done || ReadMenuKeys(*this).decide) {
        // The page starts turning with the main menu's first book update.
        TurnBookTo(MenuLoad, true);
        // The early return would skip the update below, so the player gets its tick here.
        if (soundPlayer) soundPlayer->Update();
        return false;
    }
    if (soundPlayer) soundPlayer->Update();
    return true;
}

void Game::LeaveTitle() { ClearSceneBanks(); }

void Game::DrawTitle() {
    // 1/41 in single precision: the picture climbs to 254 over 41 ticks.
    const int shown = titleCounter < 41 ? titleCounter : 41;
    // The fraction is cut off: tick 20 gives 20 * 0.024390243 * 255 = 124.39, so alpha 124. The
    // shift puts it in the top byte over white, which fades the picture without tinting it.
    const float alpha = static_cast<float>(shown) * 0.024390243f * 255.f;
    QueueCell(*this, titleImage, 0, 0.f, 0.f, (static_cast<uint32_t>(static_cast<int>(alpha)) << 24) | 0xFFFFFFu);
}

void Game::RenderTitle3D() {}

// Main menu.

bool Game::LoadMenu() {
    menuImage = LoadSceneTexture("data/img/menu.png");  // never drawn; its absence does not matter
    menuRowsImage = LoadSceneSheet("data/img/menu_sel.png", 128, 40, 10);
    if (menuRowsImage < 0) return false;
    menuCameraPoint[0] = 0.f;
    menuCameraPoint[1] = 12.f;
    menuCameraPoint[2] = -5.f;
    menuCursor = 0;
    if (device) {
        plat::Matrix identity;
        plat::MatrixIdentity(&identity);
        device->SetTransform(plat::TransformType::World, &identity);
    }
    if (book) {
        // Whatever pose the book was left in, the menu starts from this one. Update comes after
        // both fields are set so that it works from the new values.
        book->angle = 0.f;
        book->position = {0.f, -3.f, 0.f};
        book->Update();
    }
    ApplyVolume(volume);
    menuFade = 0;
    LockSceneBanks();
    return true;
}

bool Game::RunMenu() {
    // The fade counts only while the book is idle, the same test DrawMenu makes before it shows
    // the rows. Keys are read regardless, so a choice can be made before the rows are fully
    // visible.
    if (menuFade < menuFadeLength && BookIdle(book)) ++menuFade;
    bool over = false;
    const MenuKeys keys = ReadMenuKeys(*this);
    if (keys.direction == DirUp) {
        // Both ways wrap: up from row 0 goes to row 4, and down from row 4 gives (4 + 1) % 5 = 0.
        menuCursor = menuCursor <= 0 ? MenuRows - 1 : menuCursor - 1;
        PlaySoundOnce(cursorSound);
    } else if (keys.direction == DirDown) {
        menuCursor = (menuCursor + 1) % MenuRows;
        PlaySoundOnce(cursorSound);
    }
    if (keys.decide) {
        // The page turn plays its own sound.
        switch (menuCursor) {
            case 0:
            case 1:
                // Rows 0 and 1 both lead to the level select and differ only in this mode, which
                // LoadPlay later hands to the stage.
                mode = menuCursor == 0 ? Goal : Endless;
                selectFade = 0;
                pageTurnFlag = 1;
                TurnBookTo(LevelSelectLoad, true);
                break;
            case 2:
                StartPageTurn(RecordsLoad);
                // LoadPlay sets this back to 0, which tells records opened from the menu apart
                // from those reached after a game.
                recordsViewOnly = 1;
                break;
            case 3:
                optionsFade = 0;
                pageTurnFlag = 1;
                TurnBookTo(OptionsLoad, true);
                break;
            default:
                SetScene(Quit);
                break;
        }
        over = true;
    }
    // Runs on the deciding tick too, after the switch, so a turn asked for above is in place when
    // the book updates.
    UpdateBookAndSounds();
    return !over;
}

void Game::LeaveMenu() { ClearSceneBanks(); }

void Game::DrawMenu() {
    if (!BookIdle(book)) return;
    const plat::Colour colour = FadeColour(menuFade, menuFadeLength);
    // Two cells per row, plain then selected: with the cursor on row 3, that row takes cell 2 * 3
    // + 1 = 7 at y = 200 + 50 * 3 = 350.
    for (int i = 0; i < MenuRows; ++i)
        QueueCell(*this, menuRowsImage, 2 * i + (i == menuCursor ? 1 : 0), 150.f, static_cast<float>(200 + 50 * i),
                  colour);
}

void Game::RenderMenu3D() {
    SetMenuCameraView();
    DrawMenuTableAndBook();
}

// Options.

bool Game::LoadOptions() {
    optionRowsImage = LoadSceneSheet("data/img/menu_option.png", 128, 64, 6);
    if (optionRowsImage < 0) return false;
    optionCheckImage = LoadSceneTexture("data/img/menu_option_check.png");
    if (optionCheckImage < 0) return false;
    optionYesNoImage = LoadSceneSheet("data/img/menu_option_yesno.png", 64, 64, 4);
    if (optionYesNoImage < 0) return false;
    // Frees a meter still held from an earlier load before the pointer is overwritten.
    SafeDelete(volumeMeter);
    volumeMeter = new VolumeMeter();
    // Without its picture the meter just shows nothing.
    volumeMeter->Init(device, renderer, textureBank, archive, nullptr,
                      "data/img/vol_meter.png", 32, 32, 10, 12);
    volumeMeter->x = 483.f;
    volumeMeter->y = 203.f;
    volumeMeter->frameX = 480.f;
    volumeMeter->frameY = 200.f;
    optionsRow = OptionsVolumeRow;
    clearDialogOpen = 0;
    // No answer chosen yet; RunOptions and DrawOptions test only for 0, so -1 counts as yes.
    yesNoSelection = -1;
    LockSceneBanks();
    return true;
}

bool Game::RunOptions() {
    bool over = false;
    const MenuKeys keys = ReadMenuKeys(*this);
    const Direction dir = keys.direction;
    const bool decide = keys.decide;
    bool cancel = keys.cancel;

    if (dir == DirUp || dir == DirDown) {
        // An open dialog takes over up and down, so the cursor stays on the clear row until it
        // closes. That also keeps left and right from changing the volume meanwhile.
        if (clearDialogOpen)
            yesNoSelection = (yesNoSelection + 1) % 2;  // -1 (yes) -> 0 (no) -> 1 (yes) -> 0
        else if (dir == DirUp)
            optionsRow = optionsRow <= 0 ? OptionsRows - 1 : optionsRow - 1;
        else
            optionsRow = (optionsRow + 1) % OptionsRows;
        PlaySoundOnce(cursorSound);
    } else if ((dir == DirRight || dir == DirLeft) && optionsRow == OptionsVolumeRow) {
        // Steps of 10 held within 0 to 100: 95 goes up to 100, and 5 goes down to 0.
        volume = dir == DirRight ? (volume + 10 > 100 ? 100 : volume + 10) : (volume - 10 < 0 ? 0 : volume - 10);
        ApplyVolume(volume);
        PlaySoundOnce(cursorSound);
    }

    if (decide) {
        // Back becomes a cancel, so both leave through the one block below. On the volume row,
        // decide drops a cancel pressed on the same tick.
        if (optionsRow == OptionsBackRow) {
            cancel = true;
        } else if (optionsRow == OptionsVolumeRow) {
            cancel = false;
        } else if (optionsRow == OptionsClearRow) {
            // The first press opens the question and the second answers it; the file is touched
            // only on the second.
            if (clearDialogOpen) {
                // Only a regular file that may be read and written; anything else stays.
                if (yesNoSelection != 0 && FileExists(RecordsFile)) plat::RemoveFile(RecordsFile);
                clearDialogOpen = 0;
            } else {
                clearDialogOpen = 1;
            }
        }
        PlaySoundOnce(cursorSound);
    }

    if (cancel) {
        // With the dialog open, cancel closes only that; leaving the screen takes another press.
        if (clearDialogOpen) {
            clearDialogOpen = 0;
            PlaySoundOnce(cursorSound);
        } else {
            TurnBookTo(MenuLoad, false);
            over = true;
        }
    }
    if (optionsFade < optionsFadeLength && BookIdle(book)) ++optionsFade;
    UpdateBookAndSounds();
    return !over;
}

void Game::LeaveOptions() {
    // The meter was set up with the texture bank, so it goes before the scene's banks are cleared.
    SafeDelete(volumeMeter);
    ClearSceneBanks();
}

void Game::DrawOptions() {
    if (!BookIdle(book)) return;
    const plat::Colour colour = FadeColour(optionsFade, optionsFadeLength);
    QueueCell(*this, optionRowsImage, optionsRow == OptionsVolumeRow ? 1 : 0, 150.f, 200.f, colour);
    QueueCell(*this, optionRowsImage, optionsRow == OptionsClearRow ? 3 : 2, 150.f, 260.f, colour);
    QueueCell(*this, optionRowsImage, optionsRow == OptionsBackRow ? 5 : 4, 150.f, 340.f, colour);
    if (clearDialogOpen) {
        const bool yes = yesNoSelection != 0;
        QueueCell(*this, optionCheckImage, 0, 500.f, 260.f, White);
        // Odd cells are the selected pictures, as in the rows above: yes shows cells 1 and 2, no
        // shows cells 0 and 3.
        QueueCell(*this, optionYesNoImage, yes ? 1 : 0, 500.f, 310.f, White);
        QueueCell(*this, optionYesNoImage, yes ? 2 : 3, 500.f, 350.f, White);
    }
    if (volumeMeter) {
        // Whole division turns 0 to 100 into levels 0 to 10, so a volume of 70 gives 7. The meter
        // does not take the rows' fade colour.
        volumeMeter->level = volume / 10;
        volumeMeter->Draw();
    }
}

// The menu camera's view stays on the device from the main menu's frames.
void Game::RenderOptions3D() { DrawMenuTableAndBook(); }
