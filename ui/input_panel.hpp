#pragma once

class QPlainTextEdit;
class QSize;
class QWidget;

namespace nivra {

struct main_window;

// The grid of labels, entries, Decode button and output area. Returns the panel (the window's
// frame) and sets the window's s1_entry, s2_entry, convert_button and result_text.
QWidget* build_input_panel(main_window& window);

// Keeps the output area at 15 lines of 50 characters within `room`, the size that the window's
// other elements leave it: its font is the application's, made smaller where that is needed to
// fit, but never below three quarters of it; a larger font than that makes the window grow.
void fit_output_area(QPlainTextEdit* text, QSize room);

} // namespace nivra
