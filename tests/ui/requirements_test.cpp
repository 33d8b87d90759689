// SPDX-License-Identifier: GPL-3.0-or-later
// What users see, as the literal values they see it by. The other tests take these values from the
// build, so that a value mistyped where the build defines it would agree with itself there; here
// each is written out once more.
#include "tests/ui/menu_boxes.hpp"
#include "tests/ui/qtest_main.hpp"
#include "tests/ui/window_fixture.hpp"
#include "ui/menu_commands.hpp"

#include <QLabel>
#include <QTest>

class requirements_test : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void the_window_is_titled_and_sized_as_users_know_it() {
        window_fixture f({.logo = plain_logo(QSize(700, 600))});
        QVERIFY(f.ready);
        QCOMPARE(f.window.root.windowTitle(), QStringLiteral("NIVRA-1 CW Decoder V1.0 by QX7RVB"));
        if (!QTest::qWaitFor([&] { return f.window.root.size() == QSize(430, 700); })) {
            QCOMPARE(f.window.root.size(), QSize(430, 700)); // fails, and shows both
        }
        QVERIFY(f.window.logo_label);
        QCOMPARE(f.window.logo_label->size(), QSize(350, 300));
    }

    void the_menu_gives_the_release_date_and_the_author_page() {
        window_fixture f({.show = false});
        QVERIFY(f.ready);
        box_seen seen;
        close_box_when_shown(seen);
        QAction* about = menu_entry(f.window, QStringLiteral("About"));
        QVERIFY(about);
        about->trigger(); // returns once OK is pressed
        QVERIFY(seen.shown);
        QCOMPARE(seen.text, QStringLiteral("NIVRA-1 CW Decoder V1.0 by QX7RVB.\n\n"
                                           "Decoder created on 2024-10-22 (YYYY-MM-DD)."));
        QVERIFY(menu_entry(f.window, QStringLiteral("How to Use")));
        QVERIFY(menu_entry(f.window, QStringLiteral("QX7RVB")));
        QCOMPARE(nivra::author_page_url(), QUrl(QStringLiteral("https://www.qrz.com/db/QX7RVB")));
    }
};

NIVRA_QTEST_MAIN(requirements_test)
#include "requirements_test.moc"
