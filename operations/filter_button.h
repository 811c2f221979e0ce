#pragma once

// The Filter button's operation, from the main loop: the Program Name box,
// then (when both pass) the checks and the launch.
void filter_button();
