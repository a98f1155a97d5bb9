// AGA8-92DC engine: mixture parameters for a new composition, and Z at a
// given temperature and pressure with the mixture kept (the per-second
// figure of the second should stay above 100,000 on one core).
#include <benchmark/benchmark.h>

#include "setupdesk/gas/Aga8Engine.h"

namespace {

SGasComposition_K47 EighteenComponents() {
  SGasComposition_K47 gas{};
  for (float& f : gas.Fraction) f = 0.002f;
  gas.Fraction[0] = 1 - 17 * 0.002f;
  return gas;
}

SGasComposition_K47 Gas(int which) { return which == 0 ? setupdesk::CheckGas() : EighteenComponents(); }

void MixtureParameters(benchmark::State& state) {
  const SGasComposition_K47 gas = Gas(static_cast<int>(state.range(0)));
  setupdesk::Aga8Engine engine;
  for (auto _ : state) {
    engine.SetComposition(gas);
    benchmark::DoNotOptimize(engine.B);
  }
  state.SetLabel(state.range(0) == 0 ? "check gas" : "18 components");
  state.SetItemsProcessed(state.iterations());
}

void CompressibilityAtLineConditions(benchmark::State& state) {
  setupdesk::Aga8Engine engine;
  engine.SetComposition(Gas(static_cast<int>(state.range(0))));
  for (auto _ : state) benchmark::DoNotOptimize(engine.CalkZ_AGA8(278.15, 2.5));
  state.SetLabel(state.range(0) == 0 ? "check gas" : "18 components");
  state.SetItemsProcessed(state.iterations());
}

}  // namespace

BENCHMARK(MixtureParameters)->Arg(0)->Arg(1);
BENCHMARK(CompressibilityAtLineConditions)->Arg(0)->Arg(1);
BENCHMARK_MAIN();
