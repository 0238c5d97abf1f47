/*
 * Builds the subsystems, ticks and draws the current scene, and tears it all down. Init creates
 * objects in order of dependency and sets initialised last; Update, Draw, Activate and Deactivate
 * refuse to work until then. The first active Update only polls the input and runs Boot; later
 * ones poll and hand the scene to SceneMachine, which Draw also uses before it has the renderer
 * show the frame. Release deletes what the fields hold, users before the devices they were made
 * on.
 */
#include "scenes/Game.h"

#include "audio/SoundBank.h"
#include "audio/SoundDecodeJob.h"
#include "audio/SoundBuffer.h"
#include "audio/SoundPlayer.h"
#include "graphics/Mesh.h"
#include "graphics/Model.h"
#include "graphics/Renderer.h"
#include "graphics/TextureBank.h"
#include "graphics/TextureList.h"
#include "graphics/TextureLoading.h"
#include "input/MappedInput.h"
#include "platform/system/Clock.h"
#include "platform/drawing/GraphicsSystem.h"
#include "platform/input/InputTypes.h"
#include "platform/drawing/TextureFiles.h"
#include "platform/system/Window.h"
#include "puzzle/Die.h"
#include "puzzle/GameStage.h"
#include "puzzle/Random.h"
#include "resources/ArchivePassword.h"
#include "resources/SafeDelete.h"
#include "resources/ZipArchive.h"
#include "scenes/Book.h"
#include "scenes/RankingBoard.h"
#include "scenes/VolumeMeter.h"
#include "scenes/SceneMachine.h"

void Game::SetScene(SceneId id) { scene = id; }

// Later steps use earlier ones: the texture bank needs the renderer's device, the sound bank the
// player's, and the book and sheets the archive. A failure undoes nothing here; that is left to
// Release.
bool Game::Init(plat::NativeWindow* win, void* inst) {
    window = win;
    instance = inst;
    // Each failure names its step for the start-up message.
    auto fail = [this](const char* what) {
        // Only the pointer is kept, so the text must outlive this call, as the string literals
        // passed here do.
        startupFailure = what;
        return false;
    };
    d3d = plat::GraphicsSystem::Create();
    if (!d3d) return fail("no graphics system");
    renderer = new Renderer();
    if (!renderer->CreateDevice(d3d, window)) return fail("the graphics device could not be created");
    if (!renderer->SetupStates()) return fail("the graphics device could not be set up");
    device = renderer->device;
    textureBank = new TextureBank(device);
    soundPlayer = new SoundPlayer();
    if (soundPlayer->Create(window, SoundPlayer::PriorityLevel) < 0) return fail("the sound device could not be created");
    if (soundPlayer->SetPrimaryFormat() < 0) return fail("the sound output format could not be set");
    soundBank = new SoundBank(soundPlayer->Device());
    // A failed input set-up goes on without input.
    input = new MappedInput();
    input->SetEnumCallbacks(joystickFoundCallback, axisFoundCallback);
    if (!input->Init(instance, window, true, true)) SafeDelete(input);
    archive = new ZipArchive(ArchivePassword().c_str());
    // Not tested: a missing archive shows when the first image cannot be read.
    archive->AddArchive("data/mvk.dat");
    looseFiles = new Directory();
    // The book: a damaged pack leaves parts of it out, which it copes with.
    book = new Book();
    book->Init(device, textureBank, archive, soundBank, soundPlayer);
    menuCameraPoint[0] = menuCameraPoint[1] = menuCameraPoint[2] = 0.f;
    constexpr const char* MissingPackMessage = "data/mvk.dat is missing, damaged or has another password";
    if (!LoadSheet("data/img/turn_page0.png", &turnPageSheet0)) return fail(MissingPackMessage);
    if (!LoadSheet("data/img/turn_page1.png", &turnPageSheet1)) return fail(MissingPackMessage);
    if (!LoadSheet("data/img/black.png", &blackSheet)) return fail(MissingPackMessage);
    if (!LoadCursorSound()) return fail(MissingPackMessage);
    menuBoard = new Model(archive);
    // Not tested: a missing board shows as a missing table.
    menuBoard->Load(device, "data/board.x", textureBank, "data/img/menu_bg.png");
    initialised = 1;
    return true;
}

// Book, sheets and sounds go before the banks, the renderer and the sound player, and the graphics
// system goes last, so that nothing is freed after the device it was made on.
void Game::Release() {
    // Textures made ahead for a game that never loaded hold the device.
    plat::DropImagesDecodedAhead();
    SafeDelete(musicDecode);
    SafeDelete(looseFiles);
    SafeDelete(menuBoard);
    SafeDelete(rankingBoard);
    DeleteTextureList(rankingGlyphs);
    DeleteTextureList(levelIcons);
    SafeDelete(cursorSound);
    SafeDelete(stage);
    SafeDelete(bgmMusic);
    DeleteTextureList(blackSheet);
    SafeDelete(book);
    DeleteTextureList(turnPageSheet0);
    DeleteTextureList(turnPageSheet1);
    SafeDelete(boxMesh);
    SafeDelete(previewDie);
    DeleteTextureList(planesSheet);
    SafeDelete(volumeMeter);
    SafeDelete(archive);
    SafeDelete(textureBank);
    SafeDelete(input);
    SafeDelete(renderer);
    SafeDelete(soundBank);
    SafeDelete(soundPlayer);
    device = nullptr;
    SafeRelease(d3d);
    initialised = 0;
}

bool Game::LoadSheet(const char* name, TextureList** sheet) {
    return LoadTextureCellsFromSource(sheet, archive, name, 0, 0, 0);
}

bool Game::LoadCursorSound() {
    return soundBank->CreateSoundFromSource(&cursorSound, archive, "data/se/m00c0.wav", SoundBuffer::EffectFlags);
}

void Game::PlaySoundOnce(SoundBuffer* sound) {
    if (sound && soundPlayer) soundPlayer->Play(sound, false, 0);
}

// False comes from an uninitialised or stopped game, a failed Boot or the scene itself. An
// inactive game returns true without polling or ticking, so it stands still and can resume.
bool Game::Update() {
    if (!initialised) return false;
    if (!active) return true;
    if (input) input->Poll();
    switch (phase) {
        case GamePhase::Boot:
            if (!Boot()) return false;
            phase = GamePhase::Running;
            return true;
        case GamePhase::Running:
            return UpdateScene(scene);
        case GamePhase::Stopped:
            return false;
        default:
            return true;
    }
}

bool Game::Boot() {
    Random::Seed(plat::ClockMs());
    if (input && input->initialised) {
        // Defaults first, then key.ini: the other way round the default maps would overwrite what
        // the file set.
        input->SetJoyMap(DefaultJoyMap());
        input->SetKeyMap(DefaultKeyMap());
        input->LoadKeyIni("key.ini");
    }
    return true;
}

void Game::Draw(SceneId id) {
    if (!initialised || phase == GamePhase::Boot) return;
    // The queues are emptied first, or the last frame's sprites and meshes would still be in them
    // when DrawScene adds this frame's.
    renderer->ClearSprites();
    renderer->ClearMeshes();
    if (!DrawScene(id)) return;
    renderer->frameKey = FrameLayerKey(id);
    renderer->baseKey = FrameBaseKey(id, &renderer->baseReach);
    Renderer::RenderFrame(renderer);
}

void Game::Activate() {
    if (!initialised) return;
    active = 1;
    if (input && input->initialised) input->AcquireAll();
}

void Game::Deactivate() {
    if (!initialised) return;
    active = 0;
    if (input && input->initialised) input->StopReacquiring();
}

// Game::Init assigns input before calling its Init, so callbacks arriving during that call already
// reach the object. Without input the enumeration is stopped.
int Game::OnJoystickFound(const plat::DeviceInstance* instanceFound, void* context) {
    return input ? input->OnJoystickFound(instanceFound, context) : plat::EnumStop;
}

int Game::OnJoystickAxis(const plat::DeviceObjectInstance* object, void* context) {
    return input ? input->OnJoystickAxis(object, context) : plat::EnumStop;
}

// Shift with the right button sets distance and yaw; otherwise the right button sets pitch. The
// comparison is exact, so a further flag, such as another button, falls through to pitch.
void Game::OnMouseMove(int flags, int x, int y) {
    constexpr int RightButton = 0x0002, ShiftKey = 0x0004;
    if (flags == (RightButton | ShiftKey)) {
        float distance = cameraDistance + static_cast<float>(lastMouseY - y) * 0.01f;
        if (distance < 15.f) distance = 15.f;
        if (distance > 20.f) distance = 20.f;
        cameraDistance = distance;
        // Leftward movement adds one degree per pixel. From 350, 20 left gives 370, stored as 10;
        // from 10, 20 right gives -10, stored as 350; from 80, 20 left gives 100, which is refused
        // and leaves 80.
        int s = cameraYaw + (lastMouseX - x);
        // The camera never turns to look from the far side.
        if (!(s > 90 && s < 270)) cameraYaw = ((s % 360) + 360) % 360;
    } else if (flags & RightButton) {
        int pitch = cameraPitch + (lastMouseY - y);
        if (pitch < 0) pitch = 0;
        if (pitch > 60) pitch = 60;
        cameraPitch = pitch;
    }
    // Kept even when no button is down, so a drag starts from the pointer's latest place and the
    // camera does not jump.
    lastMouseX = x;
    lastMouseY = y;
}

bool Game::UpdateScene(SceneId id) { return SceneMachine::Update(*this, id); }
bool Game::DrawScene(SceneId id) { return SceneMachine::Draw(*this, id); }
// The device argument is dropped; SceneMachine gets only the game and the scene id.
void Game::Render3D(plat::GraphicsDevice*, SceneId id) { SceneMachine::Render3D(*this, id); }
