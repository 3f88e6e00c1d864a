#pragma once
// Editor markers for fields. They change nothing at run time; the editor reads them from the source
// (a read-only field, a bit-mask enum, a field hidden while the game runs).

namespace Ovaro {

struct ReadOnlyAttribute {};
struct EnumFlagsAttribute {};

}  // namespace Ovaro

struct HideWhenPlayingAttribute {};
