// The text floor for the start-up benchmark: the bare window with one label in it. Any window
// that shows text starts the font system before its first frame, and this floor pays for that.
#include <QApplication>
#include <QLabel>
#include <QWidget>

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Zentrova"));
    window.setFixedSize(449, 244);
    window.move(458, 246);
    QLabel label(QStringLiteral("CPU speed"), &window);
    label.move(8, 8);
    window.show();
    return application.exec();
}
