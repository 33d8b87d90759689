// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up reads the shipped logo without loading an image plugin. A test program of its own, so
// that no other case has read or written a picture in the process before it looks.
#include "ui/main_window.hpp"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

namespace {

class logo_plugin_test : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void the_shipped_logo_loads_no_image_plugin() {
        // Qt's own reader reads the shipped PNG, and the menu bar's icon too, so no image plugin
        // is loaded on the way.
        QTemporaryDir folder;
        QVERIFY(QFile::copy(QStringLiteral(NIVRA_SHIPPED_LOGO), folder.filePath("oi.png")));
        const QString previous = QDir::currentPath();
        QDir::setCurrent(folder.path());
        nivra::main_window window;
        nivra::build_main_window(window);
        QDir::setCurrent(previous);
        QVERIFY(window.logo_label);
        QFile maps(QStringLiteral("/proc/self/maps"));
        QVERIFY(maps.open(QIODevice::ReadOnly));
        const QByteArray mapped = maps.readAll();
        const qsizetype plugin = mapped.indexOf("/imageformats/");
        QVERIFY2(plugin == -1, mapped.mid(plugin, 80).constData());
    }
};

} // namespace

QTEST_MAIN(logo_plugin_test)
#include "logo_plugin_test.moc"
