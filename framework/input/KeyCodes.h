#pragma once

#include <cstdint>

// The SDL key codes that widgets and the application compare against, so
// that they need no SDL header (framework/input/KeyCodes.cpp checks each one
// against SDL's own value).
constexpr int32_t kKeyBackspace = 8;
constexpr int32_t kKeyTab = 9;
constexpr int32_t kKeyReturn = 13;
constexpr int32_t kKeyEscape = 27;
constexpr int32_t kKeySpace = 32;
constexpr int32_t kKeyPlus = 43;
constexpr int32_t kKeyMinus = 45;
constexpr int32_t kKeyEquals = 61;
// The letters of the editing shortcuts (Ctrl+A, C, V and X).
constexpr int32_t kKeyA = 'a';
constexpr int32_t kKeyC = 'c';
constexpr int32_t kKeyV = 'v';
constexpr int32_t kKeyX = 'x';
constexpr int32_t kKeyDelete = 127;
constexpr int32_t kKeyF2 = 0x4000003B;
constexpr int32_t kKeyHome = 0x4000004A;
constexpr int32_t kKeyPageUp = 0x4000004B;
constexpr int32_t kKeyEnd = 0x4000004D;
constexpr int32_t kKeyPageDown = 0x4000004E;
constexpr int32_t kKeyRight = 0x4000004F;
constexpr int32_t kKeyLeft = 0x40000050;
constexpr int32_t kKeyDown = 0x40000051;
constexpr int32_t kKeyUp = 0x40000052;
constexpr int32_t kKeyKeypadEnter = 0x40000058;
constexpr int32_t kKeyKeypadMinus = 0x40000056;
constexpr int32_t kKeyKeypadPlus = 0x40000057;
// Keypad 1 to 9 follow one another; keypad 0 and the period come after them.
constexpr int32_t kKeyKeypad1 = 0x40000059;
constexpr int32_t kKeyKeypad9 = 0x40000061;
constexpr int32_t kKeyKeypad0 = 0x40000062;
constexpr int32_t kKeyKeypadPeriod = 0x40000063;
