// SPDX-License-Identifier: GPL-3.0-or-later
// Draws the program's logo, assets/oi.png (the satellite's name over a night sky, a small
// satellite, and "NIVRA" in Morse code), and the square desktop icons assets/icons/SIZE.png.
// Run it from the source root after changing the drawing:
//   QT_QPA_PLATFORM=offscreen build/assets/make_logo assets
#include "ui/build_config.hpp"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRandomGenerator>

namespace {

constexpr int width = nivra::build_config::logo_width;
constexpr int height = nivra::build_config::logo_height;

void draw_sky(QPainter& p) {
    QLinearGradient sky(0, 0, 0, height);
    sky.setColorAt(0, QColor(8, 18, 48));
    sky.setColorAt(1, QColor(20, 52, 96));
    p.fillRect(0, 0, width, height, sky);
    QRandomGenerator random(1);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 60; ++i) {
        p.setBrush(QColor(255, 255, 255, 90 + int(random.bounded(120))));
        p.drawEllipse(QPointF(random.bounded(width), random.bounded(170)), 0.9, 0.9);
    }
}

void draw_satellite(QPainter& p) {
    p.save();
    p.translate(175, 92);
    p.rotate(-18);
    p.setPen(QPen(QColor(200, 210, 230), 1.5));
    p.setBrush(QColor(40, 90, 170));
    for (const int side : {-1, 1}) {
        p.drawRect(QRectF(side > 0 ? 26 : -86, -14, 60, 28)); // solar panels
        p.drawLine(QPointF(side * 18, 0), QPointF(side * 26, 0));
    }
    p.setBrush(QColor(215, 170, 60));
    p.drawRect(QRectF(-18, -20, 36, 40));         // body
    p.drawLine(QPointF(0, -20), QPointF(0, -44)); // antenna
    p.restore();
}

void draw_name(QPainter& p) {
    QFont title(QStringLiteral("DejaVu Sans"), 34, QFont::Bold);
    p.setFont(title);
    p.setPen(Qt::white);
    p.drawText(QRect(0, 170, width, 50), Qt::AlignCenter, QStringLiteral("NIVRA-1"));
    QFont subtitle(QStringLiteral("DejaVu Sans"), 12);
    p.setFont(subtitle);
    p.setPen(QColor(190, 205, 230));
    p.drawText(QRect(0, 218, width, 24), Qt::AlignCenter, QStringLiteral("CW TELEMETRY DECODER"));
}

void draw_morse(QPainter& p) {
    // N I V R A
    const char* code = "-. .. ...- .-. .-";
    const double unit = 5.0;
    double length = 0;
    for (const char* c = code; *c; ++c) {
        length += *c == '-' ? 4 * unit : *c == '.' ? 2 * unit : 2 * unit;
    }
    double x = (width - length) / 2;
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 200, 80));
    for (const char* c = code; *c; ++c) {
        if (*c == '-') {
            p.drawRoundedRect(QRectF(x, 260, 3 * unit, unit), 2, 2);
            x += 4 * unit;
        } else if (*c == '.') {
            p.drawEllipse(QRectF(x, 260, unit, unit));
            x += 2 * unit;
        } else {
            x += 2 * unit;
        }
    }
}

} // namespace

QImage draw_icon(int size) {
    QImage icon(256, 256, QImage::Format_ARGB32_Premultiplied);
    icon.fill(Qt::transparent);
    QPainter p(&icon);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath rounded;
    rounded.addRoundedRect(QRectF(8, 8, 240, 240), 40, 40);
    p.setClipPath(rounded);
    p.translate(-47, 10);
    draw_sky(p);
    draw_satellite(p);
    p.resetTransform();
    p.translate(-47, -110);
    draw_morse(p);
    p.end();
    return icon.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// PNG's chunk checksum (ISO 3309 CRC-32), bit by bit: the logo is written once, by hand.
quint32 crc32(const QByteArray& bytes) {
    quint32 crc = 0xffffffffu;
    for (const char byte : bytes) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
        }
    }
    return crc ^ 0xffffffffu;
}

void append_be32(QByteArray& out, quint32 value) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.append(char((value >> shift) & 0xffu));
    }
}

void append_chunk(QByteArray& out, const char* type, const QByteArray& body) {
    append_be32(out, quint32(body.size()));
    const QByteArray typed = QByteArray(type) + body;
    out += typed;
    append_be32(out, crc32(typed));
}

// The logo as 8-bit RGB with no row filter. Every start-up decodes it, and unfiltered rows are
// quicker to decode; this drawing also compresses smaller that way than with the encoder's
// adaptive filters.
bool save_unfiltered_png(const QImage& image, const QString& path) {
    QByteArray rows;
    for (int y = 0; y < image.height(); ++y) {
        rows.append('\0'); // filter type None
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            rows.append(char(qRed(line[x])))
                .append(char(qGreen(line[x])))
                .append(char(qBlue(line[x])));
        }
    }
    QByteArray header;
    append_be32(header, quint32(image.width()));
    append_be32(header, quint32(image.height()));
    header.append("\x08\x02\x00\x00\x00", 5); // 8 bits, RGB, deflate, no filter set, no interlace
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    append_chunk(png, "IHDR", header);
    append_chunk(png, "IDAT", qCompress(rows, 9).mid(4)); // less the length Qt puts first
    append_chunk(png, "IEND", {});
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(png) == png.size();
}

int main(int argc, char* argv[]) {
    QGuiApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QImage logo(width, height, QImage::Format_RGB32);
    QPainter painter(&logo);
    painter.setRenderHint(QPainter::Antialiasing);
    draw_sky(painter);
    draw_satellite(painter);
    draw_name(painter);
    draw_morse(painter);
    painter.end();
    bool saved = save_unfiltered_png(logo, folder + QStringLiteral("/oi.png"));
    QDir(folder).mkpath(QStringLiteral("icons"));
    for (const int size : {48, 128, 256}) {
        saved =
            draw_icon(size).save(folder + QStringLiteral("/icons/%1.png").arg(size), "PNG", 9) &&
            saved;
    }
    return saved ? 0 : 1;
}
