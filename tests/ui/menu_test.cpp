// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/report_texts.hpp"
#include "tests/ui/menu_boxes.hpp"
#include "tests/ui/qtest_main.hpp"
#include "ui/build_config.hpp"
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
#include <cstdio>

#ifdef Q_OS_LINUX
#include "tests/ui/stream_capture.hpp"

#include <sys/wait.h>
#endif

namespace {

// Drives the window's menu entries and checks the message boxes they open and the web address they
// hand over. On Linux a script named xdg-open is put on PATH and leaves mark files, which the
// cases poll for to learn how far it has come. Elsewhere a URL handler records the address inside
// the process. Several cases finish with a decode, to show that the window still works after the
// browser was called.
class url_recorder : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public Q_SLOTS:
    // Invoked by name through Qt's meta-object system, so it has to stay a slot called open that
    // takes one QUrl.
    void open(const QUrl& url) { urls << url; }
};

#ifdef Q_OS_LINUX
enum path_place { first, only };

// A stand-in xdg-open on PATH, running `script` with $marks set to a folder for the marks it
// leaves; an empty script means no launcher at all. PATH comes back as it was.
class stand_in_browser {
public:
    stand_in_browser(const QString& script, path_place place = first)
        : saved_path(qgetenv("PATH")) {
        if (!folder.isValid()) {
            return;
        }
        if (!script.isEmpty()) {
            QFile launcher(folder.filePath("xdg-open"));
            if (!launcher.open(QIODevice::WriteOnly)) {
                return;
            }
            // The script derives $marks from its own path, so the marks land in the folder that
            // mark() and read() look in.
            launcher.write("#!/bin/sh\nmarks=$(dirname \"$0\")\n" + script.toUtf8());
            // Closing flushes the script and ends the write access, since a system can refuse to
            // execute a file that is still open for writing.
            launcher.close();
            launcher.setPermissions(launcher.permissions() | QFileDevice::ExeOwner);
        }
        qputenv("PATH",
                place == only ? folder.path().toUtf8() : folder.path().toUtf8() + ":" + saved_path);
        made = true;
    }
    ~stand_in_browser() { qputenv("PATH", saved_path); }
    bool ready() const { return made; }
    QString mark(const QString& name) const { return folder.filePath(name); }
    QString read(const QString& name) const {
        QFile file(mark(name));
        // A mark that is missing gives the same empty string as one that is empty.
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

private:
    QTemporaryDir folder;
    QByteArray saved_path;
    bool made = false;
};

// Whether the process has exited: it is gone, or only a zombie is left of it for its parent.
bool has_exited(long pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) {
        return true;
    }
    const QByteArray fields = stat.readAll();
    // The state letter follows the parenthesised process name: in "1234 (xdg-open) Z 1" the match
    // is at 14 and the letter at 16. A process that vanishes between open and read leaves no
    // match, which counts as exited.
    const auto state = fields.indexOf(") ");
    return state == -1 || fields.mid(state + 2, 1) == "Z";
}
#endif

// One window serves all the cases and keeps its contents between them, so a case sets or clears
// the fields it depends on first.
class menu_test : public QObject {
    Q_OBJECT

    nivra::main_window window;

    // What the output area shows after a decode of S1 8A4C9B80.
    QString decoded_now() {
        // Emptied first, so that the text returned can only come from this decode. The simulated
        // keys and click are delivered before their calls return, so the result can be read
        // straight away.
        window.result_text->clear();
        window.s1_entry->clear();
        window.s2_entry->clear();
        QTest::keyClicks(window.s1_entry, "8A4C9B80");
        QTest::mouseClick(window.convert_button, Qt::LeftButton);
        return window.result_text->toPlainText();
    }

private Q_SLOTS:
    void initTestCase() {
        nivra::build_main_window(window);
        window.root.show();
        // A failure here makes Qt Test leave out the cases, which would otherwise type into a
        // window that is not up.
        QVERIFY(QTest::qWaitForWindowExposed(&window.root));
    }

    void boxes_show_their_texts_modally_data() {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("text");
        QTest::newRow("About") << "About"
                               << QString("%1.\n\nDecoder created on %2 (YYYY-MM-DD).")
                                      .arg(nivra::build_config::window_title,
                                           nivra::build_config::release_date);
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
        // Sample contents for both fields, compared again at the end to show that opening a box
        // changes neither.
        window.s1_entry->setText("8a4c9b80");
        window.result_text->setPlainText("kept");
        box_seen seen;
        // Has to come before trigger(), which blocks while the box is open: the zero-delay timer
        // set here fires inside the box's own event loop.
        close_box_when_shown(seen);
        QAction* action = menu_entry(window, entry);
        QVERIFY(action);
        action->trigger(); // returns once OK is pressed
        QVERIFY(seen.shown);
        QCOMPARE(seen.standard_buttons, QMessageBox::Ok);
        QCOMPARE(seen.title, entry);
        QCOMPARE(seen.text, text);
        // Counts the buttons of every kind, so a custom button beside OK, which standardButtons()
        // does not report, fails here.
        QCOMPARE(seen.buttons, 1);
        QVERIFY(seen.modal);
        QCOMPARE(seen.parent, &window.root);
        QCOMPARE(window.s1_entry->text(), "8a4c9b80");
        QCOMPARE(window.result_text->toPlainText(), "kept");
    }

    void author_entry_hands_the_address_to_the_browser() {
        const QUrl address(QStringLiteral(NIVRA_AUTHOR_PAGE_URL));
        QCOMPARE(nivra::author_page_url(), address);
        QAction* action = menu_entry(window, "QX7RVB");
        QVERIFY(action);
#ifdef Q_OS_LINUX
        // Writes the argument count, then each argument on its own line. The file is renamed into
        // place when complete, so once args exists it can be read whole.
        stand_in_browser browser("printf '%s\\n' \"$#\" \"$@\" > \"$marks/args.tmp\"\n"
                                 "mv \"$marks/args.tmp\" \"$marks/args\"\n");
        QVERIFY(browser.ready());
        action->trigger();
        QVERIFY(QTest::qWaitFor([&] { return QFile::exists(browser.mark("args")); }, 30000));
        QCOMPARE(browser.read("args"), "1\n" + address.toString(QUrl::FullyEncoded) + "\n");
#else
        url_recorder recorder;
        QDesktopServices::setUrlHandler("https", &recorder, "open");
        action->trigger();
        // Unregistered before the recorder goes out of scope, as QDesktopServices would otherwise
        // keep a pointer to it.
        QDesktopServices::unsetUrlHandler("https");
        QCOMPARE(recorder.urls, QList<QUrl>{address});
#endif
    }

#ifdef Q_OS_LINUX
    void a_slow_browser_leaves_the_window_responsive() {
        // The stand-in does not finish until the test lets it, however slow the machine, or
        // until its folder is gone with the test, when a check failed before the release.
        stand_in_browser browser("touch \"$marks/started\"\n"
                                 "while [ ! -e \"$marks/release\" ] && [ -d \"$marks\" ]; do\n"
                                 "    sleep 0.05\n"
                                 "done\n"
                                 "touch \"$marks/done\"\n");
        QVERIFY(browser.ready());
        nivra::open_website(nivra::author_page_url()); // returns without waiting, or hangs here
        QVERIFY(QTest::qWaitFor([&] { return QFile::exists(browser.mark("started")); }, 30000));
        // The script is still looping at this point, since release does not exist yet, so this
        // decode runs while the browser is unfinished.
        QCOMPARE(decoded_now(), QString::fromStdString(nivra::expected::s1_block));
        QFile release(browser.mark("release"));
        // Opening for writing creates the file, and its existence alone ends the script's loop.
        QVERIFY(release.open(QIODevice::WriteOnly));
        release.close();
        QVERIFY(QTest::qWaitFor([&] { return QFile::exists(browser.mark("done")); }, 30000));
    }

    void a_missing_or_failing_browser_leaves_no_trace_data() {
        QTest::addColumn<QString>("launcher"); // the stand-in's script, or none at all
        QTest::newRow("no launcher") << QString();
        // Records its process id, complains on both streams and exits with 3, so a leaked message
        // and an unreaped child can both be noticed.
        QTest::newRow("a launcher that complains and fails")
            << "echo $$ > \"$marks/pid.tmp\"\nmv \"$marks/pid.tmp\" \"$marks/pid\"\n"
               "echo 'xdg-open: no method available' >&2\necho 'opening...'\nexit 3\n";
    }
    void a_missing_or_failing_browser_leaves_no_trace() {
        QFETCH(QString, launcher);
        stand_in_browser browser(launcher, launcher.isEmpty() ? only : first);
        QVERIFY(browser.ready());
        {
            nivra::test::stream_capture out(stdout);
            nivra::test::stream_capture errors(stderr);
            QVERIFY(out.capturing() && errors.capturing());
            nivra::open_website(nivra::author_page_url()); // without a launcher: done here
            if (!launcher.isEmpty()) {
                QVERIFY(QTest::qWaitFor([&] { return QFile::exists(browser.mark("pid")); }, 10000));
                const auto pid = browser.read("pid").trimmed().toLong();
                // The streams are read only after the script has exited, or output it had yet to
                // write would be missed.
                QVERIFY(QTest::qWaitFor([&] { return has_exited(pid); }, 10000));
            }
            // finish() also puts each stream back, so a failure message from the next check
            // reaches the real output instead of the scratch file.
            const QByteArray printed = errors.finish() + out.finish();
            QVERIFY2(printed.isEmpty(), printed.constData());
        }
        int status = 0;
        // waitpid returns a process id, above 0, only when an exited child was still waiting to be
        // reaped. It gives 0 when children exist but none has exited, and -1 when there are none.
        // has_exited() accepts a zombie, so this is the check that notices one left to this
        // process.
        QVERIFY(waitpid(-1, &status, WNOHANG) <= 0); // no child left for us to reap
        QCOMPARE(decoded_now(), QString::fromStdString(nivra::expected::s1_block));
    }
#endif
};

} // namespace

NIVRA_QTEST_MAIN(menu_test)
#include "menu_test.moc"
