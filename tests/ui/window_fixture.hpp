// SPDX-License-Identifier: GPL-3.0-or-later
// The window as the program builds it, in a working directory of its own that holds `logo` as
// oi.png (no file when the picture is null), optionally with another application font. The
// working directory and the font come back as they were. Tests check `ready` first: a failure
// in a constructor cannot stop a test.
#pragma once

#include "ui/main_window.hpp"

#include <QApplication>
#include <QDir>
#include <QFont>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <optional>

struct window_fixture {
    QTemporaryDir directory;
    QString previous_directory = QDir::currentPath();
    QFont previous_font = QApplication::font();
    bool font_set; // before the window exists, as the platform's font is in the program
    nivra::main_window window;
    bool ready = false;

    struct options {
        QImage logo{};
        const char* format = "PNG";
        std::optional<QFont> font{};
        bool show = true;
    };

    explicit window_fixture(const options& given) : font_set(set_font(given.font)) {
        if (!directory.isValid() ||
            (!given.logo.isNull() &&
             !given.logo.save(directory.filePath(QStringLiteral("oi.png")), given.format))) {
            return;
        }
        QDir::setCurrent(directory.path());
        nivra::build_main_window(window);
        QDir::setCurrent(previous_directory);
        if (given.show) {
            window.root.show();
            ready = QTest::qWaitForWindowExposed(&window.root);
            // Layout requests still queued would move things after the test has looked.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        } else {
            ready = true;
        }
    }
    window_fixture() : window_fixture(options{}) {}
    ~window_fixture() { QApplication::setFont(previous_font); }

    static bool set_font(const std::optional<QFont>& font) {
        if (font) {
            QApplication::setFont(*font);
        }
        return font.has_value();
    }
    window_fixture(const window_fixture&) = delete;
    window_fixture& operator=(const window_fixture&) = delete;
};

// A plain picture to stand as the logo.
inline QImage plain_logo(QSize size = QSize(64, 64)) {
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(Qt::darkBlue);
    return picture;
}
