#pragma once
// The types of this module that data files and save records name. The program, test mains, fuzz
// targets and tools call this once at start-up, after the registerTypes of the modules below.
namespace ovaro_native {
void registerTypes();
}  // namespace ovaro_native
