// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/report_texts.hpp"
#include "tests/ui/qtest_main.hpp"
#include "tests/ui/window_fixture.hpp"
#include "ui/build_config.hpp"
#include "ui/main_window.hpp"

#include <QAccessible>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <functional>
#include <utility>

namespace {

const QString s1_block = QString::fromStdString(nivra::expected::s1_block);
const QString s2_block = QString::fromStdString(nivra::expected::s2_block);
const QString error_line = QString::fromStdString(nivra::expected::error_line);

// Types the text key by key, as a keyboard or an input method does, any character of it.
void type(QWidget* widget, const QString& text) {
    for (const QChar c : text) {
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// Types the two words into their entries and presses Decode.
QString decode(nivra::main_window& w, const QString& s1, const QString& s2) {
    w.s1_entry->clear();
    w.s2_entry->clear();
    type(w.s1_entry, s1);
    type(w.s2_entry, s2);
    QTest::mouseClick(w.convert_button, Qt::LeftButton);
    return w.result_text->toPlainText();
}

// The window's geometry relative to its central widget.
QRect in_column(const nivra::main_window& w, const QWidget* widget) {
    return QRect(widget->mapTo(w.root.centralWidget(), QPoint(0, 0)), widget->size());
}

// The application's own family at the smallest pixel size whose lines are at least `line`
// pixels apart.
QFont font_with_lines(int line) {
    QFont font = QApplication::font();
    for (int pixels = 6; pixels < 4 * line; ++pixels) {
        font.setPixelSize(pixels);
        if (QFontMetrics(font).lineSpacing() >= line) {
            break;
        }
    }
    return font;
}

// Every element lies whole inside the window, at least at the size it asks for, and the output
// area shows 15 lines of 50 digits without wrapping or scrolling, but not a 16th line.
void check_nothing_cut(const nivra::main_window& w) {
    QList<QWidget*> elements{w.menu_bar, w.frame,          w.s1_entry,
                             w.s2_entry, w.convert_button, w.result_text};
    for (QLabel* label : w.frame->findChildren<QLabel*>()) {
        elements << label;
    }
    if (w.logo_label != nullptr) {
        elements << w.logo_label;
    }
    for (const QWidget* element : elements) {
        const QRect placed(element->mapTo(&w.root, QPoint(0, 0)), element->size());
        const QSize wanted = element->minimumSizeHint().expandedTo(
            element == w.menu_bar ? QSize(0, element->sizeHint().height()) : QSize());
        QVERIFY2(
            w.root.rect().contains(placed) && element->width() >= wanted.width() &&
                element->height() >= wanted.height(),
            qPrintable(QStringLiteral("%1 at %2,%3 %4x%5, wants %6x%7, window %8x%9")
                           .arg(element->objectName(), QString::number(placed.x()),
                                QString::number(placed.y()), QString::number(placed.width()),
                                QString::number(placed.height()), QString::number(wanted.width()),
                                QString::number(wanted.height()), QString::number(w.root.width()),
                                QString::number(w.root.height()))));
    }
    QPlainTextEdit* text = w.result_text;
    text->setPlainText(QString(QString(50, '0') + '\n').repeated(14) + QString(50, '0'));
    for (QTextBlock block = text->document()->begin(); block.isValid(); block = block.next()) {
        QCOMPARE(block.layout()->lineCount(), 1);
    }
    QCOMPARE(text->verticalScrollBar()->maximum(), 0);
    text->appendPlainText(QStringLiteral("a 16th line"));
    QVERIFY(text->verticalScrollBar()->maximum() > 0);
    text->clear();
}

class window_test : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void runs_on_the_platform_the_run_names() {
        // A run that lost the platform it names would test on another, offscreen as a rule, and
        // pass there. The test command's Wayland run also says which platform that is, outside
        // the preset that names it (NIVRA_EXPECTED_PLATFORM), as the preset's name can itself go
        // missing.
        const QString named = qEnvironmentVariable("QT_QPA_PLATFORM");
        QVERIFY(!named.isEmpty());
        const QString expected = qEnvironmentVariable("NIVRA_EXPECTED_PLATFORM");
        if (!expected.isEmpty()) {
            QCOMPARE(QGuiApplication::platformName(), expected);
            return;
        }
        // Qt takes a list to try in turn ("wayland;xcb", as desktops set it), each with its
        // arguments after a colon ("offscreen:fontengine=freetype").
        QStringList names;
        for (const QString& platform : named.split(u';', Qt::SkipEmptyParts)) {
            names << platform.section(u':', 0, 0);
        }
        QVERIFY2(
            names.contains(QGuiApplication::platformName()),
            qPrintable(QGuiApplication::platformName() + QStringLiteral(" is not in ") + named));
    }

    void decode_shows_the_report_data() {
        QTest::addColumn<QString>("s1");
        QTest::addColumn<QString>("s2");
        QTest::addColumn<QString>("report");
        QTest::newRow("both") << "8A4C9B80"
                              << "1A2B3C4D" << s1_block + "\n" + s2_block;
        QTest::newRow("s2 only") << ""
                                 << "1A2B3C4D" << s2_block;
        QTest::newRow("s1 only") << "8A4C9B80"
                                 << "0x1A2B3C" << s1_block;
        QTest::newRow("lower case, spaces") << " 8a4c9b80 "
                                            << "1a2b3c4d" << s1_block + "\n" + s2_block;
        // Pasted from a web page or a chat: Unicode spaces around the digits.
        QTest::newRow("no-break and ideographic spaces")
            << QStringLiteral("\u00A08a4c9b80\u2003") << QStringLiteral("\u30001A2B3C4D\u00A0")
            << s1_block + "\n" + s2_block;
        QTest::newRow("empty") << ""
                               << "" << error_line;
        QTest::newRow("invalid") << "8A4C9B8"
                                 << "S2 1A2B3C4D" << error_line;
        QTest::newRow("full-width digits") << QStringLiteral("\uFF18A4C9B80") << "" << error_line;
    }
    void decode_shows_the_report() {
        QFETCH(QString, s1);
        QFETCH(QString, s2);
        QFETCH(QString, report);
        window_fixture f;
        QVERIFY(f.ready);
        QCOMPARE(decode(f.window, s1, s2), report);
        QCOMPARE(f.window.s1_entry->text(), s1); // never rewritten in normalized form
        QCOMPARE(f.window.s2_entry->text(), s2);
    }

#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    // Screen readers are handed the report to say, politely, as the report area's; the focus
    // stays on Decode. Qt 6.4 has no announcement to hand them.
    void decode_announces_the_report_data() {
        QTest::addColumn<QString>("s1");
        QTest::addColumn<QString>("report");
        QTest::newRow("report") << "8A4C9B80" << s1_block;
        QTest::newRow("error") << "8A4C9B8" << error_line;
    }
    void decode_announces_the_report() {
        QFETCH(QString, s1);
        QFETCH(QString, report);
        window_fixture f;
        QVERIFY(f.ready);
        struct announcement {
            QObject* source;
            QString message;
            QAccessible::AnnouncementPoliteness politeness;
        };
        static QList<announcement> announced;
        announced.clear();
        QAccessible::installUpdateHandler([](QAccessibleEvent* event) {
            if (event->type() == QAccessible::Announcement) {
                const auto* said = static_cast<QAccessibleAnnouncementEvent*>(event);
                announced.append({said->object(), said->message(), said->politeness()});
            }
        });
        f.window.convert_button->setFocus();
        QVERIFY(QTest::qWaitFor([&] { return f.window.convert_button->hasFocus(); }));
        QTest::keyClicks(f.window.s1_entry, s1);
        QTest::keyClick(f.window.convert_button, Qt::Key_Space);
        QAccessible::installUpdateHandler(nullptr);
        QCOMPARE(announced.size(), 1);
        QCOMPARE(announced[0].source, f.window.result_text);
        QCOMPARE(announced[0].message, report);
        QCOMPARE(announced[0].politeness, QAccessible::AnnouncementPoliteness::Polite);
        QCOMPARE(QApplication::focusWidget(), f.window.convert_button);
    }
#endif

    void decode_replaces_what_the_area_held() {
        window_fixture f;
        QVERIFY(f.ready);
        decode(f.window, "8A4C9B80", "");
        QTest::mouseClick(f.window.convert_button, Qt::LeftButton);
        QCOMPARE(f.window.result_text->toPlainText(), s1_block);

        f.window.result_text->setFocus();
        QTest::keyClicks(f.window.result_text, "my notes");
        QVERIFY(f.window.result_text->toPlainText().contains("my notes")); // still editable
        QTest::mouseClick(f.window.convert_button, Qt::LeftButton);
        QCOMPARE(f.window.result_text->toPlainText(), s1_block);
    }

    void return_in_an_entry_does_not_decode() {
        window_fixture f;
        QVERIFY(f.ready);
        QTest::keyClicks(f.window.s1_entry, "8A4C9B80");
        QTest::keyClick(f.window.s1_entry, Qt::Key_Return);
        QTest::keyClicks(f.window.s2_entry, "1A2B3C4D");
        QTest::keyClick(f.window.s2_entry, Qt::Key_Enter);
        QCOMPARE(f.window.result_text->toPlainText(), QString());
    }

    void title_and_menu_entries() {
        window_fixture f;
        QVERIFY(f.ready);
        QCOMPARE(f.window.root.windowTitle(), nivra::build_config::window_title);
        QStringList entries;
        for (const QAction* action : f.window.menu_bar->actions()) {
            QVERIFY(!action->menu());
            entries << action->text();
        }
        QCOMPARE(entries, QStringList({"About", "How to Use", "QX7RVB"}));
        QVERIFY(!f.window.menu_bar->isNativeMenuBar());
    }

    // The platform's font, the 16-pixel lines of Windows' own 9-point font, and half again as
    // much: the window keeps 430 x 700 while everything fits, and beyond that grows just enough.
    void window_size_whatever_the_font_data() {
        QTest::addColumn<int>("line"); // the application font's line spacing; 0: the default
        QTest::addColumn<bool>("fits");
        QTest::newRow("default font") << 0 << true;
        QTest::newRow("16-pixel lines") << 16 << true;
        QTest::newRow("24-pixel lines") << 24 << false;
    }
    void window_size_whatever_the_font() {
        QFETCH(int, line);
        QFETCH(bool, fits);
        window_fixture::options options{.logo = plain_logo()};
        if (line > 0) {
            options.font = font_with_lines(line);
        }
        window_fixture f(options);
        QVERIFY(f.ready);
        QMainWindow& root = f.window.root;
        // What the layouts need is what the toolkit grows the window to, now or later.
        const QSize needed = root.minimumSizeHint();
        qInfo("font %s, %d px, lines %d px apart; output area %d px; needs %dx%d",
              qPrintable(root.font().family()), QFontInfo(root.font()).pixelSize(),
              QFontMetrics(root.font()).lineSpacing(),
              QFontInfo(f.window.result_text->font()).pixelSize(), needed.width(), needed.height());
        const QSize wanted(nivra::build_config::window_width, nivra::build_config::window_height);
        if (fits) {
            QVERIFY2(
                needed.width() <= wanted.width() && needed.height() <= wanted.height(),
                qPrintable(QStringLiteral("needs %1x%2").arg(needed.width()).arg(needed.height())));
            if (!QTest::qWaitFor([&] { return root.size() == wanted; })) {
                QCOMPARE(root.size(), wanted); // fails, and shows both
            }
        } else {
            QVERIFY(needed.height() > wanted.height());
            if (!QTest::qWaitFor([&] { return root.size() == needed.expandedTo(wanted); })) {
                QCOMPARE(root.size(), needed.expandedTo(wanted)); // fails, and shows both
            }
        }
        check_nothing_cut(f.window);
    }

    void logo_then_panel_stacked_from_the_top_data() {
        QTest::addColumn<bool>("with_logo");
        QTest::newRow("with logo") << true;
        QTest::newRow("without logo") << false;
    }
    void logo_then_panel_stacked_from_the_top() {
        QFETCH(bool, with_logo);
        window_fixture f({.logo = with_logo ? plain_logo() : QImage()});
        QVERIFY(f.ready);
        const int column_width = f.window.root.centralWidget()->width();
        const QRect frame = in_column(f.window, f.window.frame);
        int panel_top = 10;
        if (with_logo) {
            QVERIFY(f.window.logo_label);
            const QRect logo = in_column(f.window, f.window.logo_label);
            QCOMPARE(logo.size(),
                     QSize(nivra::build_config::logo_width, nivra::build_config::logo_height));
            QCOMPARE(logo.top(), 10);
            QVERIFY(qAbs(logo.center().x() - column_width / 2) <= 1);
            panel_top = logo.bottom() + 1 + 10 + 10;
        } else {
            QVERIFY(!f.window.logo_label);
        }
        QCOMPARE(frame.top(), panel_top);
        QVERIFY(qAbs(frame.center().x() - column_width / 2) <= 1);
    }

    void panel_grid_order_and_spacing() {
        window_fixture f;
        QVERIFY(f.ready);
        const nivra::main_window& w = f.window;
        const QRect s1 = w.s1_entry->geometry();
        const QRect s2 = w.s2_entry->geometry();
        const QRect button = w.convert_button->geometry();
        const QRect text = w.result_text->geometry();
        // 5 px from the panel's edge to the first and last cells, 10 px between cells.
        QCOMPARE(s1.top(), 5);
        QCOMPARE(s2.top() - s1.bottom() - 1, 10);
        QCOMPARE(button.top() - s2.bottom() - 1, 10);
        QCOMPARE(text.top() - button.bottom() - 1, 10);
        QCOMPARE(w.frame->height() - text.bottom() - 1, 5);
        QCOMPARE(text.left(), 5);
        QCOMPARE(w.frame->width() - text.right() - 1, 5);
        QVERIFY(qAbs(button.center().x() - text.center().x()) <= 1);

        QCOMPARE(w.s1_entry->placeholderText(), QString());
        QCOMPARE(w.s1_entry->inputMask(), QString());
    }

    void entries_take_a_paste_of_any_length() {
        window_fixture f;
        QVERIFY(f.ready);
        // Longer than the toolkit's default limit of 32,767 characters.
        const QString padding(40000, ' ');
        f.window.s1_entry->insert(padding + "8A4C9B80");
        f.window.s2_entry->insert("1A2B3C4D" + padding);
        QCOMPARE(f.window.s1_entry->text().size(), 40008);
        QCOMPARE(f.window.s2_entry->text().size(), 40008);
        QTest::mouseClick(f.window.convert_button, Qt::LeftButton);
        QCOMPARE(f.window.result_text->toPlainText(), s1_block + "\n" + s2_block);
    }

    void output_area_shows_fifteen_lines_and_no_scroll_bar() {
        window_fixture f;
        QVERIFY(f.ready);
        QPlainTextEdit* text = f.window.result_text;
        QVERIFY(!text->isReadOnly());
        QCOMPARE(text->palette().color(QPalette::Base), QColor(Qt::white));
        QCOMPARE(text->palette().color(QPalette::Text), QColor(Qt::black));

        decode(f.window, "8A4C9B80", "1A2B3C4D");
        for (QTextBlock block = text->document()->begin(); block.isValid(); block = block.next()) {
            QCOMPARE(block.layout()->lineCount(), 1); // no report line wraps
        }
        check_nothing_cut(f.window);

        // Scrolled to the top of a longer text, the 15th line shows whole and no pixel of the
        // 16th: lines 15 and 16 on, each a colour of their own, are looked for in the picture.
        // No scroll bar shows, however long the text.
        text->setPlainText(QString("x\n").repeated(29) + "x");
        text->verticalScrollBar()->setValue(0);
        QVERIFY(!text->verticalScrollBar()->isVisible());
        QVERIFY(!text->horizontalScrollBar()->isVisible());
        const auto paint_lines = [text](int first, int last, QColor colour) {
            QTextBlockFormat format;
            format.setBackground(colour);
            for (int line = first; line <= last; ++line) {
                QTextCursor(text->document()->findBlockByNumber(line - 1)).setBlockFormat(format);
            }
        };
        paint_lines(15, 15, Qt::blue);
        paint_lines(16, 30, Qt::red);
        const QImage shown = text->grab().toImage();
        const auto rows_of = [&shown](QColor colour) {
            int rows = 0;
            for (int y = 0; y < shown.height(); ++y) {
                for (int x = 0; x < shown.width(); ++x) {
                    if (shown.pixelColor(x, y) == colour) {
                        ++rows;
                        break;
                    }
                }
            }
            return rows;
        };
        QCOMPARE(rows_of(Qt::red), 0);
        QCOMPARE(rows_of(Qt::blue),
                 text->cursorRect(QTextCursor(text->document()->begin())).height());

        text->setPlainText(QString("word ").repeated(30));
        QVERIFY(text->document()->begin().layout()->lineCount() > 1); // long lines wrap
        text->setPlainText(QString(51, '0'));
        QCOMPARE(text->document()->begin().layout()->lineCount(), 2); // 50 digits to a line
    }

    void nothing_grows_with_the_window() {
        window_fixture f({.logo = plain_logo()});
        QVERIFY(f.ready);
        const QSize frame = f.window.frame->size();
        const QSize text = f.window.result_text->size();
        const QSize entry = f.window.s1_entry->size();
        const int frame_top = in_column(f.window, f.window.frame).top();
        f.window.root.resize(900, 1000);
        if (!QTest::qWaitFor([&] { return f.window.root.centralWidget()->width() == 900; })) {
            QCOMPARE(f.window.root.centralWidget()->width(), 900); // fails, and shows both
        }
        QCOMPARE(f.window.frame->size(), frame);
        QCOMPARE(f.window.result_text->size(), text);
        QCOMPARE(f.window.s1_entry->size(), entry);
        QCOMPARE(f.window.logo_label->size(),
                 QSize(nivra::build_config::logo_width, nivra::build_config::logo_height));
        QCOMPARE(in_column(f.window, f.window.frame).top(), frame_top);
        QVERIFY(qAbs(in_column(f.window, f.window.frame).center().x() - 450) <= 1);
        QVERIFY(qAbs(in_column(f.window, f.window.logo_label).center().x() - 450) <= 1);
    }

    void screen_readers_read_in_the_visual_order() {
        window_fixture f({.logo = plain_logo()});
        QVERIFY(f.ready);
        const nivra::main_window& w = f.window;
        // The accessibility tree, depth first, as a screen reader's flat review walks it.
        const QList<QObject*> wanted{w.menu_bar, w.logo_label,     w.s1_entry,
                                     w.s2_entry, w.convert_button, w.result_text};
        QList<QObject*> seen;
        std::function<void(QAccessibleInterface*)> walk = [&](QAccessibleInterface* node) {
            if (wanted.contains(node->object()) && !seen.contains(node->object())) {
                seen << node->object();
            }
            for (int i = 0; i < node->childCount(); ++i) {
                walk(node->child(i));
            }
        };
        walk(QAccessible::queryAccessibleInterface(&f.window.root));
        QCOMPARE(seen, wanted);
    }

    void screen_readers_and_keyboard() {
        window_fixture f({.logo = plain_logo()});
        QVERIFY(f.ready);
        const nivra::main_window& w = f.window;
        const auto name = [](QWidget* widget) {
            return QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name);
        };
        QCOMPARE(name(w.s1_entry), "S1 (HEX):");
        QCOMPARE(name(w.s2_entry), "S2 (HEX):");
        QCOMPARE(name(w.convert_button), "Decode");
        QCOMPARE(name(w.result_text), "Decoded telemetry");
        QCOMPARE(name(w.logo_label), "NIVRA-1 logo");

        w.s1_entry->setFocus();
        QVERIFY(QTest::qWaitFor([&] { return w.s1_entry->hasFocus(); }));
        // Tab goes round and Shift+Tab back, through the report and out of it again: a keyboard
        // user is never held in it, and neither key types into it. Each key goes to the widget
        // that has the focus once the last move has arrived.
        const std::pair<Qt::Key, QList<QWidget*>> walks[] = {
            {Qt::Key_Tab, {w.s2_entry, w.convert_button, w.result_text, w.s1_entry}},
            // Shift+Tab reaches a widget as Backtab, with Shift still held.
            {Qt::Key_Backtab, {w.result_text, w.convert_button, w.s2_entry, w.s1_entry}}};
        for (const auto& [key, order] : walks) {
            const auto modifiers = key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier;
            for (QWidget* next : order) {
                QTest::keyClick(QApplication::focusWidget(), key, modifiers);
                QVERIFY2(QTest::qWaitFor([&] { return QApplication::focusWidget() == next; }),
                         qPrintable(next->objectName() + " never had the focus"));
            }
        }
        QVERIFY(!w.result_text->toPlainText().contains(u'\t'));

        // Decoding leaves the focus where it was, by mouse or by keyboard.
        w.s2_entry->setFocus();
        QTest::mouseClick(w.convert_button, Qt::LeftButton);
        QCOMPARE(QApplication::focusWidget(), w.s2_entry);

        QTest::keyClicks(w.s1_entry, "8A4C9B80");
        w.convert_button->setFocus();
        QVERIFY(QTest::qWaitFor([&] { return w.convert_button->hasFocus(); }));
        // Space, Return and the keypad's Enter press the focused Decode button.
        for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter}) {
            w.result_text->clear();
            QTest::keyClick(w.convert_button, key);
            QCOMPARE(w.result_text->toPlainText(), s1_block);
            QCOMPARE(QApplication::focusWidget(), w.convert_button);
        }
    }
};

} // namespace

NIVRA_QTEST_MAIN(window_test)
#include "window_test.moc"
