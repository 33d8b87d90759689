// Draws the program's logo, assets/oi.png (the satellite's name over a night sky, a small
// satellite, and "NIVRA" in Morse code), and the square desktop icons assets/icons/SIZE.png.
// Run it from the source root after changing the drawing:
//   QT_QPA_PLATFORM=offscreen build/assets/make_logo assets
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRandomGenerator>

namespace {

constexpr int width = 350;
constexpr int height = 300;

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
    bool saved = logo.save(folder + QStringLiteral("/oi.png"), "PNG", 9);
    QDir(folder).mkpath(QStringLiteral("icons"));
    for (const int size : {48, 128, 256}) {
        saved =
            draw_icon(size).save(folder + QStringLiteral("/icons/%1.png").arg(size), "PNG", 9) &&
            saved;
    }
    return saved ? 0 : 1;
}
