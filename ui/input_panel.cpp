// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/input_panel.hpp"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegion>
#include <QScrollBar>
#include <QShortcut>
#include <QTextDocument>
#include <cmath>
#include <limits>

namespace nivra {
namespace {

constexpr int output_lines = 15;
constexpr int output_columns = 50;

QLineEdit* add_entry_row(QGridLayout* grid, int row, const QString& caption) {
    auto* label = new QLabel(caption);
    auto* entry = new QLineEdit;
    entry->setMaxLength(std::numeric_limits<int>::max()); // a paste of any length is kept whole
    label->setBuddy(entry); // screen readers announce the caption as the entry's name
    // Caption and entry meet in the middle, so that each caption stands next to its field.
    grid->addWidget(label, row, 0, Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(entry, row, 1, Qt::AlignLeft | Qt::AlignVCenter);
    return entry;
}

struct area_size {
    QSize outer;      // the widget, frame included
    int shown_height; // the viewport's rows that show text
};

// 15 lines of 50 characters of `font`, a character being as wide as "0" (the width of a text area
// in characters, as CSS's ch unit measures it), plus the frame and the document's margins. Lines
// stand on whole pixels.
area_size output_area_size(const QPlainTextEdit* text, const QFont& font) {
    const QFontMetricsF metrics(font);
    const int frame = 2 * text->frameWidth();
    const int margin = static_cast<int>(text->document()->documentMargin());
    const int line = static_cast<int>(std::ceil(metrics.lineSpacing()));
    const auto width = output_columns * metrics.horizontalAdvance(QLatin1Char('0'));
    // The area scrolls unless a pixel is left below its last full line and bottom margin; that
    // pixel and the margin would show the top of a 16th line, so the text is drawn only down to
    // the 15th line's bottom, and the area's own white background shows below it.
    const int shown_height = margin + output_lines * line;
    return {QSize(static_cast<int>(std::ceil(width)) + text->cursorWidth() + 2 * margin + frame,
                  shown_height + margin + 1 + frame),
            shown_height};
}

void size_output_area(QPlainTextEdit* text, const QFont& font) {
    const area_size size = output_area_size(text, font);
    text->setFont(font);
    text->setFixedSize(size.outer);
    text->viewport()->setMask(QRegion(0, 0, QWIDGETSIZE_MAX, size.shown_height));
}

QPlainTextEdit* make_output_area() {
    auto* text = new QPlainTextEdit;
    text->setObjectName(QStringLiteral("result_text"));
    text->setAccessibleName(QStringLiteral("Decoded telemetry"));
    text->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // A word longer than a line (a pasted run of digits) still breaks rather than disappearing
    // past the right edge of an area without scroll bars.
    text->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    text->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    text->setTabChangesFocus(true); // keyboard users can leave the area with Tab

    QPalette colours = text->palette();
    colours.setColor(QPalette::Base, Qt::white);
    colours.setColor(QPalette::Text, Qt::black);
    text->setPalette(colours);
    text->setBackgroundRole(QPalette::Base);
    text->setAutoFillBackground(true);
    size_output_area(text, text->font());
    return text;
}

} // namespace

void fit_output_area(QPlainTextEdit* text, QSize room) {
    QFont font = text->font();
    const auto fits = [text, room](const QFont& candidate) {
        const QSize size = output_area_size(text, candidate).outer;
        return size.width() <= room.width() && size.height() <= room.height();
    };
    if (fits(font)) {
        return;
    }
    const int natural = QFontInfo(font).pixelSize();
    const int smallest = (3 * natural + 3) / 4; // still three quarters of the user's font
    for (int pixels = natural - 1; pixels >= smallest; --pixels) {
        font.setPixelSize(pixels);
        if (fits(font)) {
            break;
        }
    }
    size_output_area(text, font);
}

input_panel build_input_panel() {
    auto* frame = new QWidget;
    frame->setObjectName(QStringLiteral("frame"));
    auto* grid = new QGridLayout(frame);
    // 5 px around every cell: 5 to the panel's edge, 10 between neighbouring cells.
    grid->setContentsMargins(5, 5, 5, 5);
    grid->setSpacing(10);
    grid->setSizeConstraint(QLayout::SetFixedSize); // the panel never grows with the window

    auto* s1_entry = add_entry_row(grid, 0, QStringLiteral("S1 (HEX):"));
    s1_entry->setObjectName(QStringLiteral("s1_entry"));
    auto* s2_entry = add_entry_row(grid, 1, QStringLiteral("S2 (HEX):"));
    s2_entry->setObjectName(QStringLiteral("s2_entry"));

    auto* convert_button = new QPushButton(QStringLiteral("Decode"));
    convert_button->setObjectName(QStringLiteral("convert_button"));
    // Tab reaches the button, but a click leaves the keyboard focus in the entry being typed in.
    convert_button->setFocusPolicy(Qt::TabFocus);
    // Return and Enter press the focused button, as the desktops' own buttons take them (outside
    // a dialog the toolkit's take only Space); in an entry they still do nothing.
    for (const auto key : {Qt::Key_Return, Qt::Key_Enter}) {
        new QShortcut(QKeySequence(key), convert_button, convert_button, &QPushButton::click,
                      Qt::WidgetShortcut);
    }
    grid->addWidget(convert_button, 2, 0, 1, 2, Qt::AlignHCenter);

    auto* result_text = make_output_area();
    grid->addWidget(result_text, 3, 0, 1, 2);

    QWidget::setTabOrder(s1_entry, s2_entry);
    QWidget::setTabOrder(s2_entry, convert_button);
    QWidget::setTabOrder(convert_button, result_text);
    return {frame, s1_entry, s2_entry, convert_button, result_text};
}

} // namespace nivra
