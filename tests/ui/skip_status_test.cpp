// SPDX-License-Identifier: GPL-3.0-or-later
// The window tests' exit status itself (qtest_main.hpp), with the cases each run names: one that
// fails on purpose and one that skips. A failure beside a skip must still exit 1, which CTest
// calls a failure, and a skip alone the skip status; exit_status.cmake checks which.
#include "tests/ui/qtest_main.hpp"

#include <QTest>

namespace {

class skip_status_test : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void fails() { QFAIL("this case fails on purpose"); }
    void skips() { NIVRA_SKIP("this case skips on purpose"); }
};

} // namespace

NIVRA_QTEST_MAIN(skip_status_test)
#include "skip_status_test.moc"
