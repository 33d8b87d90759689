// SPDX-License-Identifier: GPL-3.0-or-later
// The start-up baseline: a Qt main window of the same title and size showing one label of text,
// which pays for the platform plugin and for loading fonts and nothing else.
#include "ui/build_config.hpp"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QString::fromUtf8(nivra::build_config::window_title));
    window.resize(nivra::build_config::window_width, nivra::build_config::window_height);
    window.setCentralWidget(new QLabel(QStringLiteral("S1 (HEX):")));
    window.show();
    return QApplication::exec();
}
