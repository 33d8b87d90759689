// SPDX-License-Identifier: GPL-3.0-or-later
// Which image plugins start-up loads, and that it leaves them to be found afterwards. Each case
// runs in a process of its own, so that no picture has been read or written before it looks.
#include "tests/ui/qtest_main.hpp"
#include "ui/main_window.hpp"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

namespace {

void build_in(nivra::main_window& window, const QString& folder) {
    const QString previous = QDir::currentPath();
    QDir::setCurrent(folder);
    nivra::build_main_window(window);
    QDir::setCurrent(previous);
}

class logo_plugin_test : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void the_shipped_logo_loads_no_image_plugin() {
        // Qt's own reader reads the shipped PNG, and the menu bar's icon too, so no image plugin
        // is loaded on the way.
        QTemporaryDir folder;
        QVERIFY(QFile::copy(QStringLiteral(NIVRA_SHIPPED_LOGO), folder.filePath("oi.png")));
        nivra::main_window window;
        build_in(window, folder.path());
        QVERIFY(window.logo_label);
        QFile maps(QStringLiteral("/proc/self/maps"));
        QVERIFY(maps.open(QIODevice::ReadOnly));
        const QByteArray mapped = maps.readAll();
        const qsizetype plugin = mapped.indexOf("/imageformats/");
        QVERIFY2(plugin == -1, mapped.mid(plugin, 80).constData());
    }

    void the_plugins_are_still_found_after_start_up() {
        // Keeping the plugins out of start-up must not keep them out for good: a logo in another
        // format, read after the first window was built, still needs its plugin.
        const QStringList folders = QCoreApplication::libraryPaths();
        QTemporaryDir empty;
        nivra::main_window first;
        build_in(first, empty.path());
        QCOMPARE(QCoreApplication::libraryPaths(), folders);

        QTemporaryDir folder;
        QImage picture(64, 48, QImage::Format_RGB32);
        picture.fill(Qt::darkBlue);
        QVERIFY(picture.save(folder.filePath("oi.png"), "JPEG"));
        nivra::main_window second;
        build_in(second, folder.path());
        QVERIFY(second.logo_label);
    }
};

} // namespace

NIVRA_QTEST_MAIN(logo_plugin_test)
#include "logo_plugin_test.moc"
