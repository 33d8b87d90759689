#include "ui/main_window.hpp"
#include "ui/menu_commands.hpp"

#include <QAbstractButton>
#include <QDesktopServices>
#include <QFile>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

QAction* menu_entry(const nivra::main_window& window, const QString& label) {
    for (QAction* action : window.menu_bar->actions()) {
        if (action->text() == label) {
            return action;
        }
    }
    return nullptr;
}

struct box_seen {
    QString title;
    QString text;
    int buttons = 0;
    bool modal = false;
    QWidget* parent = nullptr;
};

// Presses OK on the modal box once it is up, and records what it showed.
void close_box_when_shown(box_seen& seen) {
    QTimer::singleShot(0, [&seen] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QVERIFY(box);
        seen = {box->windowTitle(), box->text(), int(box->buttons().size()), box->isModal(),
                box->parentWidget()};
        QCOMPARE(box->standardButtons(), QMessageBox::Ok);
        QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
    });
}

class url_recorder : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public Q_SLOTS:
    void open(const QUrl& url) { urls << url; }
};

class menu_test : public QObject {
    Q_OBJECT

    nivra::main_window window;

private Q_SLOTS:
    void initTestCase() {
        nivra::build_main_window(window);
        window.root.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window.root));
    }

    void boxes_show_their_texts_modally_data() {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("text");
        QTest::newRow("About") << "About"
                               << "NIVRA-1 CW Decoder V1.0 by QX7RVB.\n\n"
                                  "Decoder created on 2024-10-22 (YYYY-MM-DD).";
        QTest::newRow("How to Use")
            << "How to Use"
            << "Error: Please enter valid HEX values for S1 or S2.\n\n"
               "The values S1 and S2 always have 8 digits, being : \n\n"
               "S1 XXXXXXXX\nS2 XXXXXXXX\n\n"
               "DO NOT ENTER S1 OR S2 INTO THE DECODER (it only needs the X values).\n\n"
               "The decoder is capable of decoding only one of the values.\n";
    }
    void boxes_show_their_texts_modally() {
        QFETCH(QString, entry);
        QFETCH(QString, text);
        window.s1_entry->setText("8a4c9b80");
        window.result_text->setPlainText("kept");
        box_seen seen;
        close_box_when_shown(seen);
        QAction* action = menu_entry(window, entry);
        QVERIFY(action);
        action->trigger(); // returns once OK is pressed
        QCOMPARE(seen.title, entry);
        QCOMPARE(seen.text, text);
        QCOMPARE(seen.buttons, 1);
        QVERIFY(seen.modal);
        QCOMPARE(seen.parent, &window.root);
        QCOMPARE(window.s1_entry->text(), "8a4c9b80");
        QCOMPARE(window.result_text->toPlainText(), "kept");
    }

    void author_entry_hands_the_address_to_the_browser() {
        url_recorder recorder;
        QDesktopServices::setUrlHandler("https", &recorder, "open");
        QAction* action = menu_entry(window, "QX7RVB");
        QVERIFY(action);
        action->trigger();
        QDesktopServices::unsetUrlHandler("https");
        QCOMPARE(recorder.urls, QList<QUrl>{nivra::author_page_url()});
        QCOMPARE(nivra::author_page_url().scheme(), "https");
        QVERIFY(nivra::author_page_url().toString().endsWith("/QX7RVB"));
    }

    void a_slow_browser_leaves_the_window_responsive() {
#ifndef Q_OS_UNIX
        QSKIP("the stand-in browser is an xdg-open shell script");
#endif
        // A stand-in xdg-open that records its arguments and then takes its time.
        QTemporaryDir bin;
        const QString marks = bin.path();
        QFile launcher(bin.filePath("xdg-open"));
        QVERIFY(launcher.open(QIODevice::WriteOnly));
        launcher.write("#!/bin/sh\n"
                       "exec >/dev/null 2>&1 </dev/null\n"
                       "marks=$(dirname \"$0\")\n"
                       "printf '%s\\n' \"$#\" \"$@\" > \"$marks/args.tmp\"\n"
                       "mv \"$marks/args.tmp\" \"$marks/args\"\n"
                       "sleep 5\n"
                       "touch \"$marks/done\"\n");
        launcher.close();
        launcher.setPermissions(launcher.permissions() | QFileDevice::ExeOwner);
        qputenv("PATH", bin.path().toUtf8() + ":" + qgetenv("PATH"));
        qunsetenv("BROWSER");
        qunsetenv("DEFAULT_BROWSER");

        nivra::open_website(nivra::author_page_url());
        QVERIFY(!QFile::exists(marks + "/done")); // returned without waiting for the browser
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(marks + "/args"), 4000);
        QFile args(marks + "/args");
        QVERIFY(args.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(args.readAll()),
                 "1\n" + nivra::author_page_url().toString(QUrl::FullyEncoded) + "\n");
        QVERIFY(!QFile::exists(marks + "/done"));
        // The window still handles input while the browser is starting.
        window.result_text->clear();
        window.s1_entry->clear();
        QTest::keyClicks(window.s1_entry, "8A4C9B80");
        QTest::mouseClick(window.convert_button, Qt::LeftButton);
        QVERIFY(window.result_text->toPlainText().startsWith("--- Decoding S1 ---"));
    }
};

} // namespace

QTEST_MAIN(menu_test)
#include "menu_test.moc"
