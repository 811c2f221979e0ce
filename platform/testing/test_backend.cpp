/*
 * Stands in for the host in tests: keys come from scripted queues, disk paths lie under a
 * temporary root, and output and file opens are recorded for the test to inspect. The key queue is
 * the meeting point: typed keys enter it at once, while countdowns in present and next_key, and
 * answers taken by a wait, add theirs later. The object changes the process's current directory
 * for its whole lifetime, so tests in one process cannot each hold one at the same time.
 */
#include "platform/testing/test_backend.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/keymap.h"

namespace fs = std::filesystem;

namespace platform {

TestBackend::TestBackend() {
  old_cwd_ = fs::current_path().string();
  std::string templ = (fs::temp_directory_path() / "kavor-test-XXXXXX").string();
  if (mkdtemp(templ.data()) == nullptr) std::abort();
  // Resolves symbolic links in the temporary path, so that root_ has the same form as the current
  // directory read back from the system.
  root_ = fs::canonical(templ).string();
  fs::current_path(root_);
  install(this);
}

TestBackend::~TestBackend() {
  platform::uninstall(this);  // a later call finds no host, not a dead one
  std::error_code ec;
  // Leaves the tree before it is removed; the error_code overloads keep a failure here from
  // throwing out of the destructor.
  fs::current_path(old_cwd_, ec);
  // Read-only files and directories must not stop the clean-up.
  for (auto& entry : fs::recursive_directory_iterator(root_, ec))
    fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ec);
  fs::remove_all(root_, ec);
}

void TestBackend::type(uint16_t key) {
  keys_.push_back(key);
}

void TestBackend::type(std::initializer_list<uint16_t> keys) {
  for (uint16_t k : keys) keys_.push_back(k);
}

void TestBackend::type_text(std::string_view text) {
  for (char c : text) keys_.push_back(keymap::from_char(static_cast<uint8_t>(c)));
}

void TestBackend::type_console(std::string_view bytes) {
  for (char c : bytes) console_bytes_.push_back(static_cast<uint8_t>(c));
}

// Holds one pending key: a second call replaces the first, and -1 in the counter means none.
void TestBackend::type_after_polls(int polls, uint16_t key) {
  polls_until_key_ = polls;
  delayed_key_ = key;
}

void TestBackend::type_after_work_steps(int steps, uint16_t key) {
  steps_until_key_ = steps;
  work_key_ = key;
}

void TestBackend::present(PresentReason why) {
  ++presents;
  if (why != PresentReason::kWork) return;
  ++work_steps;
  // With steps = 1, the first step lowers the counter to 0 and the second queues the key and
  // leaves -1, which disarms it.
  if (steps_until_key_ == 0) keys_.push_back(work_key_);
  if (steps_until_key_ >= 0) --steps_until_key_;
}

std::optional<uint16_t> TestBackend::next_key(bool wait, bool consume) {
  // Only a test that finds the queue empty counts as a poll. A wait never moves this countdown, so
  // waiting with nothing but a delayed key pending throws.
  if (!wait && keys_.empty() && polls_until_key_ >= 0) {
    if (polls_until_key_ == 0) {
      keys_.push_back(delayed_key_);
      polls_until_key_ = -1;
    } else {
      --polls_until_key_;
    }
  }
  // Moves a single answer per wait, so later answers stay hidden from key tests until the program
  // waits again.
  if (keys_.empty() && wait && !answers_.empty()) {
    keys_.push_back(answers_.front());
    answers_.pop_front();
  }
  if (keys_.empty()) {
    if (wait) throw KeyboardExhausted{};
    return std::nullopt;
  }
  uint16_t key = keys_.front();
  if (consume) keys_.pop_front();
  return key;
}

int TestBackend::console_key() {
  // Bytes are stored unsigned, so 0xFF comes back as 255 and stays distinct from this -1.
  if (console_bytes_.empty()) return -1;
  int b = console_bytes_.front();
  console_bytes_.pop_front();
  return b;
}

bool TestBackend::print(std::string_view bytes) {
  if (printer_fails) return false;
  printed.emplace_back(bytes);
  return true;
}

// Leading separators are dropped after the slashes are turned: "\DOS\A.COM" becomes root_ +
// "/DOS/A.COM", and "\" alone gives root_.
std::string TestBackend::host(std::string_view dos_path) const {
  std::string p(dos_path);
  for (char& c : p)
    if (c == '\\') c = '/';
  while (!p.empty() && p.front() == '/') p.erase(0, 1);
  return p.empty() ? root_ : root_ + "/" + p;
}

std::string TestBackend::write_file(std::string_view dos_path, std::string_view bytes) {
  std::string path = host(dos_path);
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return path;
}

std::string TestBackend::read_file(std::string_view dos_path) const {
  // A file that cannot be opened reads as an empty string, just like an empty file.
  std::ifstream in(host(dos_path), std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void TestBackend::make_dir(std::string_view dos_path) {
  fs::create_directories(host(dos_path));
}

void TestBackend::chdir(std::string_view dos_path) {
  fs::current_path(host(dos_path));
}

}  // namespace platform

namespace platform {

void TestBackend::opened_for_reading(const char* dos_path) {
  std::lock_guard<std::mutex> lock(opens_mutex_);
  ++opens_[dos_path];
}

int TestBackend::opens_of(const std::string& dos_path) const {
  std::lock_guard<std::mutex> lock(opens_mutex_);
  // Uses find because operator[] would add an entry for a file that was not opened.
  const auto found = opens_.find(dos_path);
  return found == opens_.end() ? 0 : found->second;
}

std::map<std::string, int> TestBackend::opens() const {
  std::lock_guard<std::mutex> lock(opens_mutex_);
  // Returns a copy made under the lock, so the caller can walk it while other threads go on
  // counting.
  return opens_;
}

}  // namespace platform
