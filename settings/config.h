// The configuration file "kavor.cfg" of the current directory: 156 bytes,
// Source Path (40), Archive name (40), speed byte, 25 extension entries of 3.
#pragma once

constexpr int kConfigSize = 156;
constexpr const char* kConfigName = "kavor.cfg";

void load_configuration();
// 1 when written and protected again, 0 on any error.
int save_configuration();
