/*
 * Defines plain 32-bit enumerations that set up a game and report a tick's outcome; directions are
 * single bits, unlike the other values.
 */
#pragma once
#include <cstdint>

enum Difficulty : int32_t { Easy = 0, Normal = 1, Hard = 2, Luna = 3 };
enum GameMode : int32_t { Goal = 0, Endless = 1 };
enum DieKind : int32_t { Faces1To4 = 0, Faces1To6 = 1, Faces1And5To9 = 2 };
enum GameStageResult : int32_t { Continue = 0, GameOver = 1, GoalReached = 2 };

// One pad direction bit; 0 for none.
enum Direction : int32_t { DirNone = 0, DirUp = 1, DirRight = 2, DirDown = 4, DirLeft = 8 };
