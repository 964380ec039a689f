// The floor for the start-up benchmark: the least a Qt Widgets program does to show a window
// like ours (same title, fixed client size, place).
#include <QApplication>
#include <QWidget>

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Zentrova"));
    window.setFixedSize(449, 244);
    window.move(458, 246);
    window.show();
    return application.exec();
}
