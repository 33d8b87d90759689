#pragma once

namespace nivra {

struct main_window;

// The grid of labels, entries, Decode button and output area, added under the logo.
void build_input_panel(main_window& window);

} // namespace nivra
