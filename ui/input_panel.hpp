// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSize;
class QWidget;

namespace nivra {

// The panel (the window's frame) and the widgets in its grid that the actions reach.
struct input_panel {
    QWidget* frame;
    QLineEdit* s1_entry;
    QLineEdit* s2_entry;
    QPushButton* convert_button;
    QPlainTextEdit* result_text;
};

// The grid of labels, entries, Decode button and output area, in a panel of its own.
input_panel build_input_panel();

// Keeps the output area at 15 lines of 50 characters within `room`, the size that the window's
// other elements leave it: its font is the application's, made smaller where that is needed to
// fit, but never below three quarters of it; a larger font than that makes the window grow.
void fit_output_area(QPlainTextEdit* text, QSize room);

} // namespace nivra
