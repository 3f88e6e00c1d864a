/*
 * Enters the four pool types in the engine's type registry under fixed text names; PoolEvent's has
 * no prefix, matching its global namespace.
 */
#include "Ovaro/Pool/Register.h"

#include "Ovaro/Pool/Pool.h"
#include "Ovaro/Pool/PoolManager.h"
#include "engine/codec/Describe.h"
#include "engine/meta/Meta.h"

namespace ovaro_pool {
void registerTypes() {
  using engine::meta::registerType;
  registerType<Ovaro::Pool>("Ovaro.Pool");
  registerType<Ovaro::PoolInfo>("Ovaro.PoolInfo");
  registerType<Ovaro::PoolManager>("Ovaro.PoolManager");
  registerType<PoolEvent>("PoolEvent");
}
}  // namespace ovaro_pool
