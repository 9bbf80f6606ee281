// The floor for start-up and idle figures: the least Qt Widgets window, built
// with the same toolchain and flags as the program.
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Floor window"));
    window.menuBar()->addAction(QStringLiteral("&File"));
    window.setCentralWidget(new QLabel(QStringLiteral("floor"), &window));
    window.resize(398, 184);
    window.show();
    return QApplication::exec();
}
