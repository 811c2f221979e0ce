// A command interpreter for the tests: writes its argv, one word a line, to
// the file named by ARGV_PROBE_OUT, and runs nothing. With ARGV_PROBE_PARENT
// set, a last line names its parent process ("parent PID").
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  const char* out = std::getenv("ARGV_PROBE_OUT");
  std::FILE* f = out != nullptr ? std::fopen(out, "w") : nullptr;
  if (f == nullptr) return 1;
  for (int i = 0; i < argc; ++i) std::fprintf(f, "%s\n", argv[i]);
  if (std::getenv("ARGV_PROBE_PARENT") != nullptr)
    std::fprintf(f, "parent %ld\n", static_cast<long>(getppid()));
  return std::fclose(f) == 0 ? 0 : 1;
}
