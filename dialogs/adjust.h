// Adjust: the CRC speed panel, a row of nine key caps that rises from the
// bottom of the main screen, takes one key and sinks again.
#pragma once

// The panel's columns 3 to 77, and the row of its edge when fully up.
constexpr int kGaugeLeft = 3;
constexpr int kGaugeTop = 19;

// Called with the Adjust button pressed; gives the main screen back with
// the lower buttons released and the default hint.
void run_adjust();
// The top 4 - lift rows of the panel, its edge row on row 19 + lift (lift
// 0, 1 or 2), the cell of the current speed selected.
void draw_gauge(int lift);
// Cell 1..9 of the panel whose edge row is on `edge_row`, in the cell row
// two rows below it.
void draw_cell(int cell, int left, int edge_row, bool selected);
