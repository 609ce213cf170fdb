// Runs a target over the inputs of a folder in process, round after round,
// without the search, and prints the best round's inputs a second: the cost
// of the inputs alone, to compare two builds on the same inputs. A search's
// own figure also moves with the inputs it happens to grow.
//
//   <target>_replay <inputs folder> [rounds]
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

std::vector<std::vector<uint8_t>> ReadInputs(const std::filesystem::path& folder) {
  std::vector<std::vector<uint8_t>> inputs;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    if (!entry.is_regular_file(error)) continue;
    std::ifstream file(entry.path(), std::ios::binary);
    inputs.emplace_back(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  }
  std::sort(inputs.begin(), inputs.end());
  return inputs;
}

double SecondsOfRound(const std::vector<std::vector<uint8_t>>& inputs) {
  const auto started = std::chrono::steady_clock::now();
  for (const std::vector<uint8_t>& input : inputs) {
    // A copy of its own, as the fuzzer gives: a read past it is caught.
    const std::vector<uint8_t> copy(input);
    LLVMFuzzerTestOneInput(copy.data(), copy.size());
  }
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s <inputs folder> [rounds]\n", argv[0]);
    return 2;
  }
  const std::vector<std::vector<uint8_t>> inputs = ReadInputs(argv[1]);
  if (inputs.empty()) {
    std::fprintf(stderr, "no inputs in %s\n", argv[1]);
    return 1;
  }
  const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
  LLVMFuzzerInitialize(&argc, &argv);
  double best = 0;
  for (int round = 0; round < rounds; ++round) {
    const double seconds = SecondsOfRound(inputs);
    if (seconds > 0) best = std::max(best, static_cast<double>(inputs.size()) / seconds);
  }
  std::printf("%zu inputs, best of %d rounds: %.0f inputs a second\n", inputs.size(), rounds, best);
  return 0;
}
