#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/input/InputTypes.h"
#include "puzzle/GameTypes.h"
#include "scenes/SceneId.h"

class Book;
class Die;
class Directory;
class GameStage;
class Mesh;
class RankingBoard;
class VolumeMeter;
class MappedInput;
class Model;
class Renderer;
class SoundBank;
class SoundBuffer;
class SoundDecodeJob;
class SoundPlayer;
class TextureBank;
class ZipArchive;
struct InputState;
struct TextureList;

namespace plat {
class NativeWindow;
class GraphicsDevice;
class GraphicsSystem;
struct DeviceInstance;
struct DeviceObjectInstance;
struct Rect;
}

// The one object that owns every subsystem object for the whole run and
// carries the state of every screen. Created with new, Init, then Release;
// Release undoes a partial Init as well.
class Game {
public:
    // The records table, below the current folder: read by the select and
    // records screens, deleted from the options.
    static constexpr const char* RecordsFile = "./data/res.csv";

    Game() = default;
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    bool Init(plat::NativeWindow* window, void* instance);
    void Release();
    bool Update();
    bool Boot();
    void Draw(SceneId id);
    void Activate();
    void Deactivate();
    void OnMouseMove(int flags, int x, int y);
    void PlaySoundOnce(SoundBuffer* sound);
    // Every sound of the bank, the book and the cursor sound to percent.
    void ApplyVolume(int percent);
    // A packed image whole, as one cell, at the texture bank's next index with
    // tag 0; -1 when the bank is locked or the image cannot be read or made.
    int LoadSceneTexture(const char* name);
    // As LoadSceneTexture, cut into count cells of cellW × cellH.
    int LoadSceneSheet(const char* name, int cellW, int cellH, int count);
    // A packed sound at the sound bank's next index; -1 when it cannot be read or made.
    int LoadSceneSound(const char* name);
    // A sheet the screen keeps in a field of its own; false, reported, when it cannot be made.
    bool LoadOwnSheet(TextureList** sheet, const char* name, int cellW, int cellH, int count);
    // One line on standard error for a packed asset a screen cannot do
    // without; each member is named once a visit, however often the screen
    // retries its load.
    void ReportMissingAsset(const char* name);
    // The end of every load step: both banks locked.
    void LockSceneBanks();
    // The end of every leave step: both banks emptied and unlocked, and the
    // visit over, so that the next one names its missing members again;
    // harmless twice.
    void ClearSceneBanks();
    // As ClearSceneBanks within a visit: a retried load empties the banks
    // and what it has named stays named.
    void EmptySceneBanks();
    // The pad as the screens read it: nothing held and nothing changed without input.
    const InputState& Pad() const;
    bool PadChanged() const;
    // Starts the 2D page turn from the screen on show to target's load id.
    void StartPageTurn(SceneId target);
    // A change of screen inside the book: the next screen's load id and the
    // book's own page turn, forward when going deeper.
    void TurnBookTo(SceneId loadId, bool forward);
    // The end of a menu screen's run step: the book's tick, then the sounds'.
    void UpdateBookAndSounds();
    // A fading sprite's colour: white with alpha counter / length of 255
    // (opaque for an empty length).
    static uint32_t FadeColour(int counter, int length);
    // The table under the book, then a depth clear so that it never hides what follows.
    void DrawMenuTable();
    // As DrawMenuTable, then the book, under the view already on the device.
    void DrawMenuTableAndBook();
    // Reads the loose music and decodes it on a worker, unless that has begun.
    void StartMusicDecode();
    // The decoded music at the sound bank's next index, waiting for the
    // decode (started here when it was not); -1, reported, without music.
    int AddMusic();
    // The menu camera: from menuCameraPoint towards the origin.
    void SetMenuCameraView();
    // The input enumeration callbacks carry no object and reach the input through the game.
    int OnJoystickFound(const plat::DeviceInstance* instanceFound, void* context);
    int OnJoystickAxis(const plat::DeviceObjectInstance* object, void* context);

    // The scene state machine and the two drawing dispatchers.
    bool UpdateScene(SceneId id);
    bool DrawScene(SceneId id);
    void Render3D(plat::GraphicsDevice* device, SceneId id);

    SceneId Scene() const { return scene; }
    // The one place that changes the scene.
    void SetScene(SceneId id);

    // Screen steps: load, run, leave, 2D and 3D, by screen.
    bool LoadInfo();    bool RunInfo();    void LeaveInfo();    void DrawInfo();    void RenderInfo3D();
    bool LoadTitle();   bool RunTitle();   void LeaveTitle();   void DrawTitle();   void RenderTitle3D();
    bool LoadMenu();    bool RunMenu();    void LeaveMenu();    void DrawMenu();    void RenderMenu3D();
    bool LoadLevelSelect(); bool RunLevelSelect(); void LeaveLevelSelect(); void DrawLevelSelect(); void RenderLevelSelect3D();
    bool LoadTypeSelect();  bool RunTypeSelect();  void LeaveTypeSelect();  void DrawTypeSelect();  void RenderTypeSelect3D();
    bool LoadOptions(); bool RunOptions(); void LeaveOptions(); void DrawOptions(); void RenderOptions3D();
    bool LoadRecords(); bool RunRecords(); void LeaveRecords(); void DrawRecords(); void RenderRecords3D();
    bool LoadPlay();    bool RunPlay();    void LeavePlay();    void DrawPlay();    void RenderPlay3D();
    // A key of what the scene's 3D step draws, for the renderer to keep the
    // whole frame while it and the queues stay the same; 0 when it cannot say.
    uint64_t FrameLayerKey(SceneId id) const;
    // A key of the scene's 3D step drawing only within *reach, over its first
    // sprite, for the renderer to keep that sprite under the frame; 0 when it cannot say.
    uint64_t FrameBaseKey(SceneId id, plat::Rect* reach) const;
    bool LoadResult();  bool RunResult();  void LeaveResult();  void DrawResult();  void RenderResult3D();
    bool LoadEndingEasy();   bool RunEndingEasy();   void LeaveEndingEasy();   void DrawEndingEasy();   void RenderEndingEasy3D();
    bool LoadEndingNormal(); bool RunEndingNormal(); void LeaveEndingNormal(); void DrawEndingNormal(); void RenderEndingNormal3D();
    bool LoadEndingHard();   bool RunEndingHard();   void LeaveEndingHard();   void DrawEndingHard();   void RenderEndingHard3D();
    bool LoadEndingLuna();   bool RunEndingLuna();   void LeaveEndingLuna();   void DrawEndingLuna();   void RenderEndingLuna3D();
    bool RunPageTurn(); void DrawPageTurn(); void RenderPageTurn3D();
    bool RunBookMove(); void DrawBookMove(); void RenderBookMove3D();
    bool RunZoomIn();   void DrawZoomIn();   void RenderZoomIn3D();
    bool RunFade();     void DrawFade();     void RenderFade3D();

    // Fields in the order of the data model; objects of later subsystems take
    // their places as they are built.
    int initialised = 0;
    int volume = 90;
    int active = 1;
    plat::NativeWindow* window = nullptr;
    void* instance = nullptr;
    GamePhase phase = GamePhase::Boot;
    const char* startupFailure = nullptr;  // what made Init fail, for the start-up message
    // The input's enumeration callbacks, set by the program before Init: they
    // carry no object and reach this game through the program's global.
    plat::EnumDevicesCallback joystickFoundCallback = nullptr;
    plat::EnumObjectsCallback axisFoundCallback = nullptr;

private:
    bool LoadCursorSound();
    bool LoadSheet(const char* name, TextureList** sheet);
    // index, with the member named when it is -1.
    int Reported(int index, const char* name);

    SceneId scene = InfoLoad;
    std::vector<std::string> reportedAssets;  // the members named in this visit to a screen

public:
    int menuCursor = 0;
    MappedInput* input = nullptr;  // null when its set-up failed
    Renderer* renderer = nullptr;
    TextureBank* textureBank = nullptr;  // the current screen's sheets
    SoundPlayer* soundPlayer = nullptr;
    SoundBank* soundBank = nullptr;  // the current screen's sounds
    plat::GraphicsSystem* d3d = nullptr;
    plat::GraphicsDevice* device = nullptr;  // the renderer's; not owned
    GameStage* stage = nullptr;  // the last game's; outlives the game screen
    ZipArchive* archive = nullptr;  // every packed asset
    Directory* looseFiles = nullptr;  // the program's folder: only the loose music
    int bgmIndex = -1;
    int bgmPlayId = 0;
    SoundBuffer* bgmMusic = nullptr;  // the duplicate the music plays from; ours, freed by the next game
    SoundDecodeJob* musicDecode = nullptr;  // the next game's music, decoding while the book moves
    const char* musicName = nullptr;  // the music file read last
    bool decodingAhead = false;  // the book's move has started the next game's decodes
    float viewDirection[3] = {0.f, 0.f, -1.f};
    float lookAt[3] = {0.f, 0.f, 0.f};
    int cameraYaw = 325;
    int cameraPitch = 25;
    float cameraDistance = 0.f;
    int lastMouseX = 0, lastMouseY = 0;
    float menuCameraPoint[3] = {0.f, 0.f, 0.f};
    TextureList* turnPageSheet0 = nullptr;
    TextureList* turnPageSheet1 = nullptr;
    int pageTurnLength = 25;
    int pageTurnCounter = 0;
    int pageTurnFlag = 0;
    SceneId previousScene = InfoLoad;
    SceneId targetScene = InfoLoad;
    int infoCounter = 0;
    int infoImage = -1, infoSound = -1;
    int titleImage = -1;
    int titleCounter = 0;
    int titleLength = 250;
    TextureList* blackSheet = nullptr;
    int fadeCounter = 0, fadeLength = 50;
    int zoomCounter = 0, zoomLength = 50;
    int recordsViewOnly = 0;
    int menuImage = -1, menuRowsImage = -1;
    SoundBuffer* cursorSound = nullptr;  // the cursor and confirmation sound
    int menuFade = 0, menuFadeLength = 25;
    Model* menuBoard = nullptr;  // the table under the book
    int selectFade = 0, selectFadeLength = 50;
    int levelRowsImage = -1, levelPicturesImage = -1;
    Difficulty difficulty = Normal;
    int typeRowsImage = -1, typePicturesImage = -1;
    Mesh* boxMesh = nullptr;  // the preview die's cube
    DieKind dieKind = Faces1To6;
    Die* previewDie = nullptr;
    TextureList* planesSheet = nullptr;  // the preview die's faces
    int typeTick = 0, typeFade = 0, typeFadeLength = 0;
    int clearDialogOpen = 0;
    int optionsFade = 0, optionsFadeLength = 50;
    int optionRowsImage = -1, optionCheckImage = -1, optionYesNoImage = -1;
    int yesNoSelection = 0;
    VolumeMeter* volumeMeter = nullptr;
    int optionsRow = 0;
    Book* book = nullptr;  // the 3D book of the menu screens
    int hiScore = 0;
    int resultBackground = -1;
    RankingBoard* rankingBoard = nullptr;
    TextureList* rankingGlyphs = nullptr;
    TextureList* levelIcons = nullptr;
    int endingPicture = 0;
    int endingText = 0, endingPage = 0;
    int endingPictures[17] = {};
    GameMode mode = Goal;
};
