// SPDX-License-Identifier: GPL-3.0-or-later
// The window's menu entries, and what the message box that one opens showed: the box is modal, so
// the test arranges beforehand to read it and press OK once it is up.
#pragma once

#include "ui/main_window.hpp"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QMenuBar>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

inline QAction* menu_entry(const nivra::main_window& window, const QString& label) {
    for (QAction* action : window.menu_bar->actions()) {
        if (action->text() == label) {
            return action;
        }
    }
    return nullptr;
}

struct box_seen {
    bool shown = false;
    QMessageBox::StandardButtons standard_buttons;
    QString title;
    QString text;
    int buttons = 0;
    bool modal = false;
    QWidget* parent = nullptr;
};

// Presses OK on the modal box once it is up, and records what it showed for the test to check;
// a box without OK is closed all the same, so that the test goes on to fail.
inline void close_box_when_shown(box_seen& seen) {
    QTimer::singleShot(0, [&seen] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) {
            return;
        }
        seen = {true,
                box->standardButtons(),
                box->windowTitle(),
                box->text(),
                int(box->buttons().size()),
                box->isModal(),
                box->parentWidget()};
        if (QAbstractButton* ok = box->button(QMessageBox::Ok)) {
            QTest::mouseClick(ok, Qt::LeftButton);
        } else {
            box->done(0);
        }
    });
}
