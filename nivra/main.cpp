// The program entry: builds the window and runs the event loop until it is closed.
#include "ui/main_window.hpp"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    // Lets the desktop match the window to its entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("net.qx7rvb.Nivra"));
    nivra::main_window window;
    nivra::build_main_window(window);
    window.root.show();
    return QApplication::exec();
}
