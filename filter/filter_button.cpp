#include "filter/filter_button.h"

// Placeholder until the Filter button lands.
void filter_button() {}
