// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/ui/lanczos_reference.hpp"
#include "tests/ui/qtest_main.hpp"
#include "tests/ui/window_fixture.hpp"
#include "ui/build_config.hpp"
#include "ui/logo.hpp"
#include "ui/main_window.hpp"
#include "ui/resource_path.hpp"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <filesystem>

namespace {

class logo_test : public QObject {
    Q_OBJECT

    const QSize logo{nivra::build_config::logo_width, nivra::build_config::logo_height};

private Q_SLOTS:
    void resource_path_outside_an_installed_tree_is_the_working_directory() {
        QTemporaryDir elsewhere;
        QVERIFY(elsewhere.isValid());
        const QString previous = QDir::currentPath();
        QDir::setCurrent(elsewhere.path());
        const std::filesystem::path path = nivra::resource_path("oi.png");
        const auto working_directory = std::filesystem::current_path();
        // Restored before the checks, because a failing QCOMPARE returns at once and would leave
        // the process in a folder about to be deleted.
        QDir::setCurrent(previous);
        QCOMPARE(path, (working_directory / "oi.png").make_preferred());
        QVERIFY(path.is_absolute());
    }

#ifdef Q_OS_LINUX
    void a_folder_name_in_any_encoding_is_found() {
        // "caf\xe9": Latin-1, not valid UTF-8. The logo in it is found and shown.
        QTemporaryDir parent;
        QVERIFY(parent.isValid());
        const std::filesystem::path folder =
            std::filesystem::path(parent.path().toStdString()) / std::string("caf\xe9");
        std::filesystem::create_directory(folder);
        // QTemporaryDir cannot name the folder to remove it: it goes first, by its bytes.
        struct removed_at_end {
            std::filesystem::path path;
            ~removed_at_end() {
                // The error_code overload reports failure without throwing, which a destructor
                // must not do.
                std::error_code ignored;
                std::filesystem::remove_all(path, ignored);
            }
        } folder_removed{folder};
        QImage picture(40, 30, QImage::Format_RGB32);
        picture.fill(Qt::darkGreen);
        QByteArray png;
        QBuffer buffer(&png);
        QVERIFY(buffer.open(QIODevice::WriteOnly) && picture.save(&buffer, "PNG"));
        // Opened by the path's own bytes: a QString file name would be re-encoded, and the lone
        // byte E9 would not survive that.
        std::FILE* file = std::fopen((folder / "oi.png").c_str(), "wb");
        QVERIFY(file);
        std::fwrite(png.constData(), 1, std::size_t(png.size()), file);
        std::fclose(file);

        const auto previous = std::filesystem::current_path();
        std::filesystem::current_path(folder);
        QCOMPARE(nivra::resource_path("oi.png"), folder / "oi.png");
        nivra::main_window window;
        nivra::build_main_window(window);
        std::filesystem::current_path(previous);
        QVERIFY(window.logo_label);
    }
#endif

    // The 64 by 48 source must come out at the logo's size, so a pixmap that is present but
    // unscaled fails too.
    void a_jpeg_named_oi_png_is_shown() {
        window_fixture f({.logo = edge_picture(QSize(64, 48)), .format = "JPEG", .show = false});
        QVERIFY(f.ready);
        QVERIFY(f.window.logo_label);
        QCOMPARE(f.window.logo_label->pixmap().size(), logo);
    }
};

} // namespace

NIVRA_QTEST_MAIN(logo_test)
#include "logo_test.moc"
