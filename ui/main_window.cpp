#include "ui/main_window.hpp"

#include "decoder/report.hpp"
#include "ui/input_panel.hpp"
#include "ui/logo.hpp"
#include "ui/menu_commands.hpp"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QVBoxLayout>

namespace nivra {

void build_main_window(main_window& window) {
    window.root.setWindowTitle(QStringLiteral("NIVRA-1 CW Decoder V1.0 by QX7RVB"));
    window.root.resize(430, 700);

    // The menu bar is made first, so that it is the window's first child and screen readers
    // reach it before the logo and the panel, in the order they are seen.
    add_menu_commands(window);

    auto* central = new QWidget(&window.root);
    window.column = new QVBoxLayout(central);
    window.column->setContentsMargins(10, 0, 10, 0);
    window.column->setSpacing(0);
    window.root.setCentralWidget(central);
    load_logo(window);
    build_input_panel(window);
    window.column->addStretch(1); // extra height stays below the panel
}

void convert_telemetry(main_window& window) {
    window.result_text->clear();
    const QByteArray s1 = window.s1_entry->text().toUtf8();
    const QByteArray s2 = window.s2_entry->text().toUtf8();
    const std::string report = build_report(s1.toStdString(), s2.toStdString());
    QTextCursor end(window.result_text->document());
    end.movePosition(QTextCursor::End);
    end.insertText(QString::fromStdString(report));
}

} // namespace nivra
