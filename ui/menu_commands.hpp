// The menu bar's three plain entries: About, How to Use and the author's home page.
#pragma once

#include <QUrl>

class QWidget;

namespace nivra {

struct main_window;

QUrl author_page_url();

// Creates the window's menu bar with its entries, in order.
void add_menu_commands(main_window& window);

// Modal information boxes over `parent`; each returns when its OK button is pressed.
void show_about(QWidget* parent);
void show_how_to_use(QWidget* parent);

// Hands the address to the system's default browser and returns at once; the outcome is ignored.
void open_website(const QUrl& url);

} // namespace nivra
