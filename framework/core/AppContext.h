#pragma once

class Core;
class CoreSDL;
class Rend;
class Mouse;
class Keyboard;
class Joystick;
class Vextra;
class JobSystem;
class AppBase;

// The pointers Core hands to the application factory; none of them owns.
struct AppContext {
    Core* core = nullptr;
    CoreSDL* coreSDL = nullptr;
    Rend* rend = nullptr;
    Mouse* mouse = nullptr;
    Keyboard* keyboard = nullptr;
    Joystick* joystick = nullptr;
    Vextra* vextra = nullptr;
    JobSystem* jobSystem = nullptr;
    // Null while the first application is being created.
    AppBase* app = nullptr;
};
