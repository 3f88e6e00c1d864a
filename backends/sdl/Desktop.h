#pragma once
// The desktop backend: the game in a real window, played with the mouse, touch or keys, with sound
// from the sound card; or, with --screenshot, one frame rendered to a PNG file on any machine.
#include <string>

#include "backends/headless/Headless.h"

namespace backends {

/// The design shape every scene is drawn in (letterboxed in the window), and the window's first size.
inline constexpr int kDesignWidth = 540;
inline constexpr int kDesignHeight = 960;

/// Runs the game in a window on the steady clock until it is closed (or --seconds have passed), or,
/// with opts.screenshot, takes the screenshot. Without a display (or with SDL unable to open a
/// window) it says so and runs headless. Returns the exit code.
int runDesktop(const RunOptions& opts);

/// Runs the world on the simulated clock to opts.screenshotAt seconds and writes the frame then shown
/// to opts.screenshot as a `width` x `height` PNG, drawn by SDL's software renderer (no display
/// needed). Returns the exit code; an unwritable file is an error that names it.
int takeScreenshot(const RunOptions& opts, int width = kDesignWidth, int height = kDesignHeight);

}  // namespace backends
