#include "toolkit/tform.h"

#include <QTest>

// Where a window goes so that it lies whole in the available area of its screen.
class PlacementTest : public QObject {
    Q_OBJECT

private slots:
    void placeWithin_data();
    void placeWithin();
};

void PlacementTest::placeWithin_data()
{
    QTest::addColumn<QRect>("window");
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QPoint>("placed");

    const QRect large(0, 0, 1920, 1080);
    // A panel across the top, and a second screen to the right of the first.
    const QRect belowPanel(0, 32, 1024, 736);
    const QRect secondScreen(1920, 0, 1280, 1024);
    const QSize designed(449, 244);

    QTest::newRow("fits where designed")
        << QRect(QPoint(458, 246), designed) << large << QPoint(458, 246);
    QTest::newRow("touches the far edges exactly")
        << QRect(QPoint(1471, 836), designed) << large << QPoint(1471, 836);
    QTest::newRow("past the right edge")
        << QRect(QPoint(458, 246), designed) << QRect(0, 0, 800, 600) << QPoint(351, 246);
    QTest::newRow("past the bottom edge")
        << QRect(QPoint(100, 500), designed) << QRect(0, 0, 800, 600) << QPoint(100, 356);
    QTest::newRow("past both") << QRect(QPoint(458, 246), designed) << QRect(0, 0, 512, 384)
                               << QPoint(63, 140);
    QTest::newRow("above and left of the area")
        << QRect(QPoint(-30, 0), designed) << belowPanel << QPoint(0, 32);
    QTest::newRow("on a screen that does not start at 0")
        << QRect(QPoint(3000, 900), designed) << secondScreen << QPoint(2751, 780);
    QTest::newRow("wider than the area")
        << QRect(QPoint(458, 246), designed) << QRect(0, 0, 400, 600) << QPoint(0, 246);
    QTest::newRow("taller than the area")
        << QRect(QPoint(458, 246), designed) << QRect(0, 0, 1024, 200) << QPoint(458, 0);
    QTest::newRow("larger every way: the top-left corner stays in")
        << QRect(QPoint(458, 246), designed) << QRect(10, 20, 320, 240) << QPoint(10, 20);
}

void PlacementTest::placeWithin()
{
    QFETCH(QRect, window);
    QFETCH(QRect, area);
    QFETCH(QPoint, placed);

    const QRect result = PlaceWithin(window, area);
    QCOMPARE(result.topLeft(), placed);
    QCOMPARE(result.size(), window.size());
    if (window.width() <= area.width() && window.height() <= area.height())
        QVERIFY(area.contains(result));
}

QTEST_APPLESS_MAIN(PlacementTest)
#include "tst_placement.moc"
