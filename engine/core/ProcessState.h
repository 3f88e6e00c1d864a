#pragma once
// Process-wide state kept in static slots: singletons' slots, loaded configuration, warned-once marks,
// the simulated SDKs' state. Each slot registers, where it is declared, how it returns to its start-up
// value; whoever needs a fresh process without starting one (every test fixture) calls
// resetProcessState() instead of keeping its own list of slots.

namespace engine {

using ProcessResetFn = void (*)();

/// Adds a reset (once per function). Resets run newest first, so a slot filled from another slot is
/// emptied before it.
void onProcessReset(ProcessResetFn reset);

/// Runs every registered reset.
void resetProcessState();

/// Registers a reset at namespace scope beside the slot it empties, in the slot's own source file:
///   const engine::ProcessReset kReset{[] { g_warned = false; }};
struct ProcessReset {
  explicit ProcessReset(ProcessResetFn reset) { onProcessReset(reset); }
};

/// For a slot in a class template (one per instantiation): registers on the first call, from the
/// code that first writes the slot.
template <ProcessResetFn Reset>
void onProcessResetOnce() {
  static const bool registered = (onProcessReset(Reset), true);
  (void)registered;
}

}  // namespace engine
