// SPDX-License-Identifier: GPL-3.0-or-later
// A window test's main, as QTEST_MAIN's, but for its platform and its exit status. It runs on the
// platform that QT_QPA_PLATFORM names, or else on the one its test names in NIVRA_TEST_PLATFORM
// (offscreen, or xcb on an X server of its own). A test that skipped on purpose
// (NIVRA_SKIP) and failed nowhere exits with skip_status, which CTest reads as a skip
// (SKIP_RETURN_CODE), and any failure exits with 1, whatever else skipped. Each skip is also
// written, with its reason, to the file NIVRA_WEAKER_CHECKS names, which the test command lists
// at its end.
#pragma once

#include <QApplication>
#include <QFile>
#include <QTest>

namespace nivra::test {

inline constexpr int skip_status = NIVRA_SKIP_STATUS; // no failure exits with it: they exit with 1
inline bool skipped = false;

// A case that runs weaker here than it can elsewhere says so, in one line.
inline void note_weaker(const char* test, const char* what) {
    QFile weaker(qEnvironmentVariable("NIVRA_WEAKER_CHECKS"));
    if (!weaker.fileName().isEmpty() && weaker.open(QIODevice::Append | QIODevice::Text)) {
        weaker.write(QByteArray(test) + "::" + QTest::currentTestFunction() + ": " + what + "\n");
    }
}

inline void note_skip(const char* test, const char* reason) {
    skipped = true;
    note_weaker(test, QByteArray("skipped, ") + reason);
}

inline void choose_platform() {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM") &&
        !qEnvironmentVariableIsEmpty("NIVRA_TEST_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", qgetenv("NIVRA_TEST_PLATFORM"));
    }
}

inline int exit_status(int failures) {
    return failures != 0 ? 1 : skipped ? skip_status : 0;
}

} // namespace nivra::test

#define NIVRA_SKIP(reason)                                                                         \
    do {                                                                                           \
        nivra::test::note_skip(metaObject()->className(), reason);                                 \
        QSKIP(reason);                                                                             \
    } while (false)

#define NIVRA_QTEST_MAIN(TestObject)                                                               \
    int main(int argc, char* argv[]) {                                                             \
        nivra::test::choose_platform();                                                            \
        QApplication app(argc, argv);                                                              \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                   \
        TestObject test;                                                                           \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return nivra::test::exit_status(QTest::qExec(&test, argc, argv));                          \
    }
