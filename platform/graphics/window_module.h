// Between the scene programs and the window module (kest_window.so, the only part of
// the game linked with SDL2). The programs load the module only when a window is to be
// shown, so a scene in a terminal or through a pipe never maps SDL. Plain C types only:
// the module keeps no state of the program's own (terminal, clocks), it only draws and
// reports keys.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

#define KEST_WINDOW_MODULE_FILE "kest_window.so"
#define KEST_WINDOW_MODULE_ENTRY "kest_window_module"
#define KEST_WINDOW_MODULE_VERSION 1

typedef struct KestWindow KestWindow;

typedef struct KestWindowModule {
    int version;  // KEST_WINDOW_MODULE_VERSION
    // Starts the video system. A real display (x11, wayland, kmsdrm) counts; a driver
    // asked for by name counts whatever it is (a headless one for tests). Returns the
    // display's refresh in Hz (0 when it does not say), or -1 when there is no window
    // to be had; then the video system is already stopped again.
    int (*start)(int driver_named);
    void (*stop)(void);
    // A window of the 640x480 screen scaled up by the largest whole factor that fits.
    KestWindow* (*create)(const char* title);
    void (*destroy)(KestWindow* window);
    // Shows a 640x480 picture of colour indices (0..15): only the rows that differ from
    // what the window shows now are converted and sent.
    void (*present)(KestWindow* window, const unsigned char* pixels);
    // Handles the window's events, waiting up to timeout_ms for the first. 1 when a key
    // was pressed in the window or the window was closed.
    int (*pump)(KestWindow* window, int timeout_ms);
    // The title as the window system has it.
    const char* (*title)(KestWindow* window);
} KestWindowModule;

typedef const KestWindowModule* (*KestWindowModuleEntry)(void);

#ifdef __cplusplus
}
#endif
