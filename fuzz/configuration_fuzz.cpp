// Feeds arbitrary bytes to the configuration reader as ZENTAB2.CFG: it must either fill the
// settings or stop with a Failure, never crash or read out of bounds.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>

#include "base/environment.h"
#include "base/failure.h"
#include "config/read_configuration.h"
#include "dosfs/dos_file_system.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const zentab::fuzz::ScratchDirectory scratch("configuration");
  const std::filesystem::path& directory = scratch.path();
  {
    std::ofstream out(directory / "ZENTAB2.CFG", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  zentab::Environment environment;
  zentab::DosFileSystem fs(environment, directory);
  zentab::Settings settings;
  zentab::BoardTable boards;
  try {
    zentab::readConfiguration(fs, settings, boards);
  } catch (const zentab::Failure&) {
    // A short or broken file ends in the error report; that is the expected outcome here.
  }
  return 0;
}
