// The generator of a test build of Vantorix.exe whose draws fail: linked in
// place of the real one, it gives a signalling NaN for every value, so the
// program's own window and entry meet a failed draw on the first Enter.
#include <bit>
#include <cstdint>

#include "draw/RandomSource.h"

namespace draw {

void RandomSource::SeedFromClock() {}

float RandomSource::NextUnit() { return std::bit_cast<float>(std::uint32_t{0x7FA00000u}); }

}  // namespace draw
