// SPDX-License-Identifier: GPL-3.0-or-later
// The logo at the top of the window.
#pragma once

#include <QApplication>
#include <QStringList>
#include <QtGlobal>

class QLabel;

namespace nivra {

// The label that shows oi.png at 350 x 300, its picture resampled for a screen of that many
// device pixels per pixel; or, when the picture cannot be shown, nothing, after one line
// "Error loading image: ..." on standard output.
QLabel* load_logo(qreal device_pixel_ratio);

// Returns make()'s result, made while Qt has no folder to find plugins in. A widget that reads one
// of Qt's own PNGs (the menu bar's overflow icon, say) would otherwise load every image plugin to
// ask whether it would rather read PNG, which costs start-up time the window never uses; with
// none to be found, Qt's own reader reads it. The style, which may itself come from a plugin, is
// made before, and the folders are back once make() returns.
template <typename Make> auto without_image_plugins(Make make) {
    QApplication::style();
    const QStringList folders = QCoreApplication::libraryPaths();
    QCoreApplication::setLibraryPaths({});
    auto made = make();
    QCoreApplication::setLibraryPaths(folders);
    return made;
}

} // namespace nivra
