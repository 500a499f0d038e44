#pragma once
// A count of heap allocations for the programs that link AllocationCounter.cpp (the benchmarks and
// the test programs that check allocations): every operator new is counted, so a run can say how
// many its work made.
#include <cstdint>

// Allocations made through operator new since the program started.
uint64_t AllocationCount();
// False where the count is not kept: under the sanitizers, whose own allocator the program and
// the libraries it loads bind to.
bool AllocationsCounted();
