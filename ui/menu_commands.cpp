// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/menu_commands.hpp"

#include "ui/build_config.hpp"
#include "ui/logo.hpp"

#include <QApplication>
#include <QDesktopServices>
#include <QMenuBar>
#include <QMessageBox>
#include <QProcess>
#include <QStandardPaths>

namespace nivra {

QUrl author_page_url() {
    return QUrl(QString::fromUtf8(build_config::author_page_url));
}

QMenuBar* build_menu_bar(QWidget* window) {
    // Its overflow button's icon is one of Qt's own PNGs.
    auto* bar = without_image_plugins([window] { return new QMenuBar(window); });
    // A global or native menu bar drops entries that have no menu; keep the bar in the window.
    bar->setNativeMenuBar(false);
    bar->addAction(QStringLiteral("About"), window, [window] { show_about(window); });
    bar->addAction(QStringLiteral("How to Use"), window, [window] { show_how_to_use(window); });
    bar->addAction(QStringLiteral("QX7RVB"), window, [] { open_website(author_page_url()); });
    return bar;
}

void show_about(QWidget* parent) {
    QMessageBox::information(parent, QStringLiteral("About"),
                             QStringLiteral("%1.\n\nDecoder created on %2 (YYYY-MM-DD).")
                                 .arg(QString::fromUtf8(build_config::window_title),
                                      QString::fromUtf8(build_config::release_date)));
}

void show_how_to_use(QWidget* parent) {
    QMessageBox::information(
        parent, QStringLiteral("How to Use"),
        QStringLiteral("Error: Please enter valid HEX values for S1 or S2.\n"
                       "\n"
                       "The values S1 and S2 always have 8 digits, being : \n"
                       "\n"
                       "S1 XXXXXXXX\n"
                       "S2 XXXXXXXX\n"
                       "\n"
                       "DO NOT ENTER S1 OR S2 INTO THE DECODER (it only needs the X values).\n"
                       "\n"
                       "The decoder is capable of decoding only one of the values.\n"));
}

void open_website(const QUrl& url) {
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    // The desktop's launcher, started detached (it is nobody's child to reap) with its standard
    // streams on the null device: whatever it prints, and whether it fails or hangs, nothing of
    // it reaches the program. Without a launcher nothing happens. (The toolkit's own way prints
    // a warning then, and lets the launcher write on the program's streams.)
    const QString launcher = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (launcher.isEmpty()) {
        return;
    }
    QProcess process;
    process.setProgram(launcher);
    process.setArguments({url.toString(QUrl::FullyEncoded)});
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.startDetached();
#else
    QDesktopServices::openUrl(url); // the system's own facility, which is silent
#endif
}

} // namespace nivra
