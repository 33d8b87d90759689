// SPDX-License-Identifier: GPL-3.0-or-later
// The menu bar's three plain entries: About, How to Use and the author's home page.
#pragma once

#include <QUrl>

class QMenuBar;
class QWidget;

namespace nivra {

QUrl author_page_url();

// A menu bar for `window` with the three entries, in order; the boxes open over `window`.
QMenuBar* build_menu_bar(QWidget* window);

// Modal information boxes over `parent`; each returns when its OK button is pressed.
void show_about(QWidget* parent);
void show_how_to_use(QWidget* parent);

// Hands the address to the system's default browser and returns at once; the outcome is ignored.
void open_website(const QUrl& url);

} // namespace nivra
