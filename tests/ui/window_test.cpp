#include "ui/main_window.hpp"

#include <QAccessible>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <functional>
#include <memory>

namespace {

const QString s1_block = QStringLiteral("--- Decoding S1 ---\n"
                                        "RSSI: -70.96 dBm\n"
                                        "BAT-T (Baterry Temperature): 34.8 \u00B0C\n"
                                        "BAT-V (Baterry Voltage): 3.9 V\n"
                                        "BAT-I (Baterry Current): 0.0 mA\n");
const QString s2_block = QStringLiteral("--- Decoding S2 ---\n"
                                        "LOAD-I (Load Current): 253.9 mA\n"
                                        "SC-Z (Solar Cell Output Current): 168.0 mA\n"
                                        "SC-Y (Solar Cell Output Current): 234.4 mA\n"
                                        "SC-X (Solar Cell Output Current): 300.8 mA\n");
const QString error_line = QStringLiteral("Error: Please enter valid HEX values for S1 or S2.");

// Builds the window in a working directory that holds a logo or not. Each test checks `ready`
// first: a failure in a constructor could not stop the test.
struct window_fixture {
    QTemporaryDir directory;
    QString previous = QDir::currentPath();
    nivra::main_window window;
    bool ready = false;

    explicit window_fixture(bool with_logo) {
        if (!directory.isValid()) {
            return;
        }
        if (with_logo) {
            QImage picture(64, 64, QImage::Format_RGB32);
            picture.fill(Qt::darkBlue);
            if (!picture.save(directory.filePath(QStringLiteral("oi.png")))) {
                return;
            }
        }
        QDir::setCurrent(directory.path());
        nivra::build_main_window(window);
        window.root.show();
        ready = QTest::qWaitForWindowExposed(&window.root);
    }
    ~window_fixture() { QDir::setCurrent(previous); }

    void decode(const QString& s1, const QString& s2) {
        window.s1_entry->clear();
        window.s2_entry->clear();
        QTest::keyClicks(window.s1_entry, s1);
        QTest::keyClicks(window.s2_entry, s2);
        QTest::mouseClick(window.convert_button, Qt::LeftButton);
    }
    QString output() const { return window.result_text->toPlainText(); }
};

// The window's geometry relative to its central widget.
QRect in_column(const nivra::main_window& w, const QWidget* widget) {
    return QRect(widget->mapTo(w.root.centralWidget(), QPoint(0, 0)), widget->size());
}

class window_test : public QObject {
    Q_OBJECT

private Q_SLOTS:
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
        QTest::newRow("empty") << ""
                               << "" << error_line;
        QTest::newRow("invalid") << "8A4C9B8"
                                 << "S2 1A2B3C4D" << error_line;
    }
    void decode_shows_the_report() {
        QFETCH(QString, s1);
        QFETCH(QString, s2);
        QFETCH(QString, report);
        window_fixture f(false);
        QVERIFY(f.ready);
        f.decode(s1, s2);
        QCOMPARE(f.output(), report);
        QCOMPARE(f.window.s1_entry->text(), s1); // never rewritten in normalized form
        QCOMPARE(f.window.s2_entry->text(), s2);
    }

    void decode_replaces_what_the_area_held() {
        window_fixture f(false);
        QVERIFY(f.ready);
        f.decode("8A4C9B80", "");
        QTest::mouseClick(f.window.convert_button, Qt::LeftButton);
        QCOMPARE(f.output(), s1_block);

        f.window.result_text->setFocus();
        QTest::keyClicks(f.window.result_text, "my notes");
        QVERIFY(f.output().contains("my notes")); // the area stays editable
        QTest::mouseClick(f.window.convert_button, Qt::LeftButton);
        QCOMPARE(f.output(), s1_block);
    }

    void return_in_an_entry_does_not_decode() {
        window_fixture f(false);
        QVERIFY(f.ready);
        QTest::keyClicks(f.window.s1_entry, "8A4C9B80");
        QTest::keyClick(f.window.s1_entry, Qt::Key_Return);
        QTest::keyClicks(f.window.s2_entry, "1A2B3C4D");
        QTest::keyClick(f.window.s2_entry, Qt::Key_Enter);
        QCOMPARE(f.output(), QString());
    }

    void window_title_size_and_menu_entries() {
        window_fixture f(true);
        QVERIFY(f.ready);
        QCOMPARE(f.window.root.windowTitle(), "NIVRA-1 CW Decoder V1.0 by QX7RVB");
        QCOMPARE(f.window.root.size(), QSize(430, 700));
        QStringList entries;
        for (const QAction* action : f.window.menu_bar->actions()) {
            QVERIFY(!action->menu());
            entries << action->text();
        }
        QCOMPARE(entries, QStringList({"About", "How to Use", "QX7RVB"}));
        QVERIFY(!f.window.menu_bar->isNativeMenuBar());
    }

    void logo_then_panel_stacked_from_the_top_data() {
        QTest::addColumn<bool>("with_logo");
        QTest::newRow("with logo") << true;
        QTest::newRow("without logo") << false;
    }
    void logo_then_panel_stacked_from_the_top() {
        QFETCH(bool, with_logo);
        window_fixture f(with_logo);
        QVERIFY(f.ready);
        const int column_width = f.window.root.centralWidget()->width();
        const QRect frame = in_column(f.window, f.window.frame);
        int panel_top = 10;
        if (with_logo) {
            QVERIFY(f.window.logo_label);
            const QRect logo = in_column(f.window, f.window.logo_label);
            QCOMPARE(logo.size(), QSize(350, 300));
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
        window_fixture f(false);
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
        window_fixture f(false);
        QVERIFY(f.ready);
        // Longer than the toolkit's default limit of 32,767 characters.
        const QString padding(40000, ' ');
        f.window.s1_entry->insert(padding + "8A4C9B80");
        f.window.s2_entry->insert("1A2B3C4D" + padding);
        QCOMPARE(f.window.s1_entry->text().size(), 40008);
        QCOMPARE(f.window.s2_entry->text().size(), 40008);
        QTest::mouseClick(f.window.convert_button, Qt::LeftButton);
        QCOMPARE(f.output(), s1_block + "\n" + s2_block);
    }

    void output_area_holds_fifteen_unwrapped_report_lines() {
        window_fixture f(false);
        QVERIFY(f.ready);
        QPlainTextEdit* text = f.window.result_text;
        QVERIFY(!text->isReadOnly());
        QCOMPARE(text->palette().color(QPalette::Base), QColor(Qt::white));
        QCOMPARE(text->palette().color(QPalette::Text), QColor(Qt::black));
        QCOMPARE(text->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QCOMPARE(text->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);

        f.decode("8A4C9B80", "1A2B3C4D");
        for (QTextBlock block = text->document()->begin(); block.isValid(); block = block.next()) {
            QCOMPARE(block.layout()->lineCount(), 1); // no report line wraps
        }
        text->setPlainText(QString("line\n").repeated(14) + "line");
        QCOMPARE(text->verticalScrollBar()->maximum(), 0); // 15 lines fit
        text->setPlainText(QString("line\n").repeated(15) + "line");
        QVERIFY(text->verticalScrollBar()->maximum() > 0); // a 16th does not

        // Scrolled to the top of a longer text, the 15th line shows whole and no pixel of the
        // 16th: lines 15 and 16 on, each a colour of their own, are looked for in the picture.
        text->setPlainText(QString("x\n").repeated(29) + "x");
        text->verticalScrollBar()->setValue(0);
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
    }

    void output_area_is_fifty_digits_wide() {
        window_fixture f(false);
        QVERIFY(f.ready);
        QPlainTextEdit* text = f.window.result_text;
        text->setPlainText(QString(50, '0'));
        QCOMPARE(text->document()->begin().layout()->lineCount(), 1);
        text->setPlainText(QString(51, '0'));
        QCOMPARE(text->document()->begin().layout()->lineCount(), 2);
    }

    void nothing_grows_with_the_window() {
        window_fixture f(true);
        QVERIFY(f.ready);
        const QSize frame = f.window.frame->size();
        const QSize text = f.window.result_text->size();
        const QSize entry = f.window.s1_entry->size();
        const int frame_top = in_column(f.window, f.window.frame).top();
        f.window.root.resize(900, 1000);
        QTRY_COMPARE(f.window.root.centralWidget()->width(), 900);
        QCOMPARE(f.window.frame->size(), frame);
        QCOMPARE(f.window.result_text->size(), text);
        QCOMPARE(f.window.s1_entry->size(), entry);
        QCOMPARE(f.window.logo_label->size(), QSize(350, 300));
        QCOMPARE(in_column(f.window, f.window.frame).top(), frame_top);
        QVERIFY(qAbs(in_column(f.window, f.window.frame).center().x() - 450) <= 1);
        QVERIFY(qAbs(in_column(f.window, f.window.logo_label).center().x() - 450) <= 1);
    }

    void screen_readers_read_in_the_visual_order() {
        window_fixture f(true);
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
        window_fixture f(false);
        QVERIFY(f.ready);
        const nivra::main_window& w = f.window;
        const auto name = [](QWidget* widget) {
            return QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name);
        };
        QCOMPARE(name(w.s1_entry), "S1 (HEX):");
        QCOMPARE(name(w.s2_entry), "S2 (HEX):");
        QCOMPARE(name(w.convert_button), "Decode");
        QVERIFY(!name(w.result_text).isEmpty());

        w.s1_entry->setFocus();
        QTRY_VERIFY(w.s1_entry->hasFocus());
        QList<QWidget*> order;
        for (int i = 0; i < 3; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            order << QApplication::focusWidget();
        }
        QCOMPARE(order, (QList<QWidget*>{w.s2_entry, w.convert_button, w.result_text}));

        // Decoding leaves the focus where it was, by mouse or by keyboard.
        w.s2_entry->setFocus();
        QTest::mouseClick(w.convert_button, Qt::LeftButton);
        QCOMPARE(QApplication::focusWidget(), w.s2_entry);

        QTest::keyClicks(w.s1_entry, "8A4C9B80");
        w.convert_button->setFocus();
        QTest::keyClick(w.convert_button, Qt::Key_Space);
        QCOMPARE(f.output(), s1_block);
        QCOMPARE(QApplication::focusWidget(), w.convert_button);
    }
};

} // namespace

QTEST_MAIN(window_test)
#include "window_test.moc"
