#pragma once

class QWidget;

namespace nivra {

struct main_window;

// The grid of labels, entries, Decode button and output area. Returns the panel (the window's
// frame) and sets the window's s1_entry, s2_entry, convert_button and result_text.
QWidget* build_input_panel(main_window& window);

} // namespace nivra
