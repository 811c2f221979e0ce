// The configuration file "kavor.cfg" of the current directory: 156 bytes,
// Source Path (40), Archive name (40), speed byte, 25 extension entries of 3.
#pragma once

constexpr int kConfigSize = 156;
constexpr char kConfigName[] = "kavor.cfg";

// What loading found. A damaged file (short, a NUL in a text item, a speed
// byte outside 1 to 9) is read up to its last sound item, and start-up says
// so in the message window.
enum class ConfigLoad { kMissing, kLoaded, kDamaged };
ConfigLoad load_configuration();
// The first `capacity` bytes of the configuration file (found as a typed name
// is, without regard to case) into `image`: the count read, fewer for a short
// file, or -1 when there is none or it cannot be opened.
long read_configuration_image(char* image, long capacity);
// 1 when written and protected again, 0 on any error.
int save_configuration();
