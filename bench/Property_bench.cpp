// Reading and writing published properties through the Serializable slots with one scratch stream,
// as the scene reader and cloning do.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/ComponentTypeRegistry.h"
#include "engine/core/GameplayComponent.h"
#include "engine/core/Maths.h"

namespace {

// A component with one property for each kind of value: numbers, a mask, text, a flag, vectors, a
// colour and an enumerated shape, plus one reached through accessors.
class BenchProbe : public GameComponent<BenchProbe, "BenchProbe"> {
public:
    static void RegisterProperties()
    {
        // The order of these calls fixes each property's index, and kTexts must follow it. With
        // the two inherited entries at 0 and 1, "Speed" is index 2 and reads "12.5"; "Range" is
        // index 11 and reads "250".
        AddProperty<&BenchProbe::m_speed>("Speed");
        AddProperty<&BenchProbe::m_count>("Count");
        AddProperty<&BenchProbe::m_mask>("Mask");
        AddProperty<&BenchProbe::m_name>("Name");
        AddProperty<&BenchProbe::m_enabled>("Enabled");
        AddProperty<&BenchProbe::m_offset>("Offset");
        AddProperty<&BenchProbe::m_size>("Size");
        AddProperty<&BenchProbe::m_tint>("Tint");
        // The member is a plain int32_t, so the property kind is named explicitly rather than left
        // to the member's type.
        AddProperty<&BenchProbe::m_shape, kPropColliderType>("Shape");
        AddProperty<&BenchProbe::GetRange, &BenchProbe::SetRange>("Range");
    }
    float GetRange() const { return m_range; }
    void SetRange(float v) { m_range = v; }

    float m_speed = 0.0f;
    int32_t m_count = 0;
    uint32_t m_mask = 0;
    std::string m_name;
    bool m_enabled = false;
    Vector3 m_offset{};
    Vector2 m_size{};
    Color m_tint{};
    int32_t m_shape = 0;
    float m_range = 0.0f;
};
TW_REGISTER_COMPONENT(BenchProbe);

// The text of each of the class's 12 properties, in list order ("Active" and "Pausable" first).
const char* const kTexts[] = {"1", "1", "12.5", "-40", "4294967295", "Ship Fire Left", "1",
                              "0.5 -2.25 1234567", "3 4", "1 0.5 0.25 1", "1", "250"};
constexpr int kComponents = 30;  // 30 x 12 = 360 properties per pass

// Supplies the components and the texts as std::string, so no conversion from the literals falls
// inside a timed loop. Its constructor registers the properties, so a Fixture must exist before
// PropertyCount or the slots are used.
struct Fixture {
    std::vector<BenchProbe> components;
    std::vector<std::string> texts;
    Fixture() : components(kComponents)
    {
        ComponentTypeRegistry::RegisterAllProperties();
        for (const char* t : kTexts)
            texts.emplace_back(t);
    }
};

// Reads the same texts into all 30 components on every pass. The stream is created once and handed
// to each call, so its construction isn't part of the measured cost.
void BM_ReadProperties(benchmark::State& state)
{
    Fixture f;
    std::stringstream scratch;
    const int count = f.components[0].PropertyCount();
    for (auto _ : state) {
        for (BenchProbe& c : f.components)
            for (int i = 0; i < count; ++i)
                c.ReadProperty(i, f.texts[static_cast<std::size_t>(i)], scratch);
        // Makes the compiler treat the stored members as observed, so the writes can't be
        // discarded.
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kComponents * count);
}
BENCHMARK(BM_ReadProperties);

void BM_WriteProperties(benchmark::State& state)
{
    Fixture f;
    std::stringstream scratch;
    // Fills the components before timing, so the loop formats real values instead of the zeros and
    // empty name they start with.
    for (BenchProbe& c : f.components)
        for (int i = 0; i < c.PropertyCount(); ++i)
            c.ReadProperty(i, f.texts[static_cast<std::size_t>(i)], scratch);
    const int count = f.components[0].PropertyCount();
    std::string out;
    for (auto _ : state) {
        for (const BenchProbe& c : f.components)
            for (int i = 0; i < count; ++i) {
                // The output string is reused across calls, so its storage can be kept from one
                // property to the next.
                c.WriteProperty(i, out, scratch);
                benchmark::DoNotOptimize(out.data());
            }
    }
    state.SetItemsProcessed(state.iterations() * kComponents * count);
}
BENCHMARK(BM_WriteProperties);

// Cloning: every property written to text and read into another component.
void BM_CopyThroughText(benchmark::State& state)
{
    Fixture f;
    std::stringstream scratch;
    // Only component 0 is filled from the texts; it is the source of every copy.
    for (int i = 0; i < f.components[0].PropertyCount(); ++i)
        f.components[0].ReadProperty(i, f.texts[static_cast<std::size_t>(i)], scratch);
    const int count = f.components[0].PropertyCount();
    std::string text;
    for (auto _ : state) {
        // Starts at 1 to skip the source, giving 29 x 12 = 348 copies per iteration, which the
        // item count below matches.
        for (int n = 1; n < kComponents; ++n)
            for (int i = 0; i < count; ++i) {
                // Each property is read back before the next write replaces the shared text.
                f.components[0].WriteProperty(i, text, scratch);
                f.components[static_cast<std::size_t>(n)].ReadProperty(i, text, scratch);
            }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * (kComponents - 1) * count);
}
BENCHMARK(BM_CopyThroughText);

}  // namespace
