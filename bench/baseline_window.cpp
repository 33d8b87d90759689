// The start-up baseline: a Qt main window of the same title and size showing one label of text,
// which pays for the platform plugin and for loading fonts and nothing else.
#include <QApplication>
#include <QLabel>
#include <QMainWindow>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("NIVRA-1 CW Decoder V1.0 by QX7RVB"));
    window.resize(430, 700);
    window.setCentralWidget(new QLabel(QStringLiteral("S1 (HEX):")));
    window.show();
    return QApplication::exec();
}
