// The one entry point every fuzz target defines, in libFuzzer's form: the seeded mutation
// driver (fuzz/mutation_driver.cpp) calls it with its inputs, and clang's -fsanitize=fuzzer
// can drive the same target. Returns 0; a fault shows as a sanitizer report or a crash.
#pragma once

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
