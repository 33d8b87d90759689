// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/main_window.hpp"

#include "decoder/report.hpp"
#include "ui/build_config.hpp"
#include "ui/input_panel.hpp"
#include "ui/logo.hpp"
#include "ui/menu_commands.hpp"

#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QVBoxLayout>

namespace nivra {
namespace {

// The fonts are the platform's or the user's: what the fixed elements leave of the window's size
// is the output area's room.
void fit_to_window_size(main_window& window) {
    const QSize size(build_config::window_width, build_config::window_height);
    fit_output_area(window.result_text,
                    size - (window.root.minimumSizeHint() - window.result_text->size()));
    // The layouts keep the hints just asked for until told that they changed.
    window.frame->updateGeometry();
    window.root.centralWidget()->updateGeometry();
    window.root.layout()->invalidate();
}

// Screen readers leave unsaid what changes outside the focus, which stays on Decode: the report
// is handed to them to say, after what they are saying already. Qt 6.8 is the first that can.
void announce_report([[maybe_unused]] main_window& window, [[maybe_unused]] const QString& report) {
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    QAccessibleAnnouncementEvent announcement(window.result_text, report);
    announcement.setPoliteness(QAccessible::AnnouncementPoliteness::Polite);
    QAccessible::updateAccessibility(&announcement);
#endif
}

} // namespace

void build_main_window(main_window& window) {
    window.root.setWindowTitle(QString::fromUtf8(build_config::window_title));
    window.root.resize(build_config::window_width, build_config::window_height);

    // The menu bar is made first, so that it is the window's first child and screen readers
    // reach it before the logo and the panel, in the order they are seen.
    window.menu_bar = build_menu_bar(&window.root);
    window.root.setMenuBar(window.menu_bar);

    // The column, top to bottom: 10 px, the logo, 10 px, then 10 px, the panel, 10 px (each
    // keeps 10 px above and below it), each centred; any extra height stays below the panel.
    auto* central = new QWidget(&window.root);
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(10, 0, 10, 0);
    column->setSpacing(0);
    window.logo_label = load_logo(window.root.devicePixelRatioF());
    if (window.logo_label != nullptr) {
        column->addSpacing(10);
        column->addWidget(window.logo_label, 0, Qt::AlignHCenter);
        column->addSpacing(10);
    }
    const input_panel panel = build_input_panel();
    window.frame = panel.frame;
    window.s1_entry = panel.s1_entry;
    window.s2_entry = panel.s2_entry;
    window.convert_button = panel.convert_button;
    window.result_text = panel.result_text;
    column->addSpacing(10);
    column->addWidget(window.frame, 0, Qt::AlignHCenter);
    column->addSpacing(10);
    column->addStretch(1);
    window.root.setCentralWidget(central);
    fit_to_window_size(window);

    QObject::connect(window.convert_button, &QPushButton::clicked,
                     [&window] { convert_telemetry(window); });
}

void convert_telemetry(main_window& window) {
    window.result_text->clear();
    const QByteArray s1 = window.s1_entry->text().toUtf8();
    const QByteArray s2 = window.s2_entry->text().toUtf8();
    const std::string report = build_report(s1.toStdString(), s2.toStdString());
    QTextCursor end(window.result_text->document());
    end.movePosition(QTextCursor::End);
    const QString text = QString::fromStdString(report);
    end.insertText(text);
    announce_report(window, text);
}

} // namespace nivra
