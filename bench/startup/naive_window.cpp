// The same window as Zentrova's, built the way a first Qt program would build it: stock widgets
// at the same places with the same texts and list items, the pictures loaded from the same
// files, no care taken over start-up. The benchmark's third floor: Zentrova should start no
// slower than this.
#include "model/setting_items.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QWidget>

namespace {

QLabel *label(QWidget *parent, const char *text, int left, int top, bool bold = false)
{
    auto *shown = new QLabel(QString::fromUtf8(text), parent);
    shown->move(left, top);
    if (bold) {
        QFont font = shown->font();
        font.setBold(true);
        shown->setFont(font);
    }
    return shown;
}

template <std::size_t N>
QComboBox *list(QWidget *parent, const std::array<SettingItem, N> &items, int top, int index)
{
    auto *box = new QComboBox(parent);
    for (const SettingItem &item : items)
        box->addItem(QString::fromUtf8(item.text.data(), qsizetype(item.text.size())));
    box->setGeometry(112, top, 57, 21);
    box->setCurrentIndex(index);
    return box;
}

QLabel *picture(QWidget *parent, const char *file, int left, int top)
{
    auto *shown = new QLabel(parent);
    shown->setPixmap(QPixmap(QString::fromUtf8(file)));
    shown->setGeometry(left, top, 48, 48);
    return shown;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Zentrova"));
    window.setFixedSize(449, 244);
    window.move(458, 246);

    auto *left = new QGroupBox(QStringLiteral("BIOS settings"), &window);
    left->setGeometry(0, 0, 209, 161);
    label(left, "HTT (FSB)", 48, 20);
    label(left, "MHz", 176, 20);
    label(left, "CPU multiplier", 34, 67);
    label(left, "Memory clock", 33, 99);
    label(left, "MHz", 176, 99);
    label(left, "HTT multiplier", 35, 131);
    auto *fsb = new QSpinBox(left);
    fsb->setRange(100, 500);
    fsb->setValue(200);
    fsb->setGeometry(112, 16, 57, 22);
    auto *track = new QSlider(Qt::Horizontal, left);
    track->setRange(100, 500);
    track->setValue(200);
    track->setTickPosition(QSlider::TicksBelow);
    track->setTickInterval(50);
    track->setGeometry(48, 40, 121, 17);
    list(left, MultiplierItems, 64, 30);
    list(left, MemRatio, 96, 0);
    list(left, HyperTransportItems, 128, 0);

    auto *right = new QGroupBox(QStringLiteral("Calculated values"), &window);
    right->setGeometry(212, 0, 237, 161);
    label(right, "CPU speed", 78, 36);
    label(right, "Memory divider", 61, 67);
    label(right, "Memory speed", 63, 99);
    label(right, "HyperTransport bus speed", 7, 131);
    label(right, "2000.00 MHz", 148, 36, true);
    label(right, "10", 148, 67, true);
    label(right, "200.00 MHz", 148, 99, true);
    label(right, "1000.00 MHz", 148, 131, true);

    auto *exit = new QPushButton(QStringLiteral("Exit"), &window);
    exit->setGeometry(72, 184, 65, 25);
    QObject::connect(exit, &QPushButton::clicked, &window, &QWidget::close);
    picture(&window, ZENTROVA_RESOURCES "/tarnel.bmp", 246, 168);
    picture(&window, ZENTROVA_RESOURCES "/amd64.bmp", 354, 167);
    label(&window, "www.tarnel.example", 215, 224);
    label(&window, "www.amd.com", 343, 224);

    window.show();
    return application.exec();
}
