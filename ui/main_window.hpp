// SPDX-License-Identifier: GPL-3.0-or-later
// The one window of the program and the Decode action.
#pragma once

#include <QMainWindow>

class QLabel;
class QLineEdit;
class QMenuBar;
class QPlainTextEdit;
class QPushButton;
class QWidget;

namespace nivra {

// Created once at start-up; the window owns every widget, the actions reach them from here.
struct main_window {
    QMainWindow root;
    QMenuBar* menu_bar = nullptr;
    QLabel* logo_label = nullptr; // stays null when the logo could not be loaded
    QWidget* frame = nullptr;
    QLineEdit* s1_entry = nullptr;
    QLineEdit* s2_entry = nullptr;
    QPushButton* convert_button = nullptr;
    QPlainTextEdit* result_text = nullptr;
};

// Start-up: title and size, menu bar, then the column of logo and input panel, and the Decode
// action wired. Shows nothing yet.
void build_main_window(main_window& window);

// Replaces the output area's text with the report for the two entries.
void convert_telemetry(main_window& window);

} // namespace nivra
