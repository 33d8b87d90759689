// SPDX-License-Identifier: GPL-3.0-or-later
// The program entry: builds the window and runs the event loop until it is closed.
#include "nivra/standard_streams.hpp"
#include "nivra/start_up.hpp"
#include "ui/build_config.hpp"
#include "ui/main_window.hpp"

#include <QApplication>

int main(int argc, char* argv[]) {
    nivra::make_standard_streams_safe();
    // The program takes no arguments, and the toolkit gets none either, only the program's name:
    // its own options (-qwindowtitle, -stylesheet, -qwindowgeometry, ...) would change the window.
    // Its environment variables, such as the platform to run on, still apply.
    int toolkit_argc = argc > 0 ? 1 : 0;
    nivra::watch_start_up();
    QApplication app(toolkit_argc, argv);
    nivra::end_start_up_watch();
    // Lets the desktop match the window to its entry and icon.
    QGuiApplication::setDesktopFileName(QString::fromUtf8(nivra::build_config::application_id));
    QCoreApplication::setApplicationVersion(QString::fromUtf8(nivra::build_config::version));
    nivra::main_window window;
    nivra::build_main_window(window);
    window.root.show();
    return QApplication::exec();
}
