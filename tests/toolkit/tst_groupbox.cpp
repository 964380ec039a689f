#include "toolkit/tgroupbox.h"

#include <QtTest>

// The etched frame as the user sees it: a dark rectangle through the middle of the caption's
// line and a light one a pixel further right and down, drawn over it, with the caption's box
// cut out of both.
class GroupBoxTest : public QObject {
    Q_OBJECT

private slots:
    void etchedFrame_data();
    void etchedFrame();
};

void GroupBoxTest::etchedFrame_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QString>("caption");
    QTest::newRow("the window's left group") << QSize(209, 161) << QStringLiteral("BIOS settings");
    QTest::newRow("the window's right group")
        << QSize(237, 161) << QStringLiteral("Calculated values");
    QTest::newRow("no caption") << QSize(40, 30) << QString();
    QTest::newRow("frames touching") << QSize(4, 24) << QString();
}

void GroupBoxTest::etchedFrame()
{
    QFETCH(QSize, size);
    QFETCH(QString, caption);
    TGroupBox box(nullptr);
    QPalette palette = box.palette();
    palette.setColor(QPalette::Window, QColor(0xc0, 0xc0, 0xc0));
    palette.setColor(QPalette::Dark, QColor(0x80, 0x80, 0x80));
    palette.setColor(QPalette::Light, QColor(0xff, 0xff, 0xff));
    box.setPalette(palette);
    box.setTitle(caption);
    box.setFixedSize(size);
    const QImage shown = box.grab().toImage();
    QCOMPARE(shown.size(), size);

    const QFontMetrics metrics(box.font());
    const int top = metrics.height() / 2;
    const int right = size.width() - 1;
    const int bottom = size.height() - 1;
    const QRect captionBox = caption.isEmpty()
        ? QRect()
        : QRect(8, 0, metrics.horizontalAdvance(caption) + 4, metrics.height());
    const auto onEdge = [](int x, int y, int left, int top, int right, int bottom) {
        const bool across = x >= left && x <= right && (y == top || y == bottom);
        const bool down = y >= top && y <= bottom && (x == left || x == right);
        return across || down;
    };
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            if (captionBox.contains(x, y))
                continue;
            QColor expected = palette.color(QPalette::Window);
            if (onEdge(x, y, 1, top + 1, right, bottom))
                expected = palette.color(QPalette::Light);
            else if (onEdge(x, y, 0, top, right - 1, bottom - 1))
                expected = palette.color(QPalette::Dark);
            if (shown.pixelColor(x, y) != expected)
                QFAIL(qPrintable(QStringLiteral("pixel (%1, %2) is %3, not %4")
                        .arg(x)
                        .arg(y)
                        .arg(shown.pixelColor(x, y).name(), expected.name())));
        }
    }
    // The caption's box breaks both lines, a gap wide on each side of the text.
    if (!caption.isEmpty()) {
        for (int x : { captionBox.left(), captionBox.right() }) {
            QCOMPARE(shown.pixelColor(x, top), palette.color(QPalette::Window));
            QCOMPARE(shown.pixelColor(x, top + 1), palette.color(QPalette::Window));
        }
    }
}

QTEST_MAIN(GroupBoxTest)

#include "tst_groupbox.moc"
