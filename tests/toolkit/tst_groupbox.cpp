#include "toolkit/tform.h"
#include "toolkit/tgroupbox.h"
#include "toolkit/tlabel.h"

#include <QAccessible>
#include <QtTest>
#include <memory>

namespace {

// A caption placed in its container, as a window's definition places it.
struct Placed {
    QString caption;
    QRect bounds;
};

// The names assistive technology reads from the container's children, in the order offered.
QStringList accessibleNames(QWidget *container)
{
    QStringList names;
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(container);
    for (int i = 0; i < face->childCount(); ++i)
        names << face->child(i)->text(QAccessible::Name);
    return names;
}

} // namespace

// The etched frame as the user sees it: a dark rectangle through the middle of the caption's
// line and a light one a pixel further right and down, drawn over it, with the caption's box
// cut out of both.
class GroupBoxTest : public QObject {
    Q_OBJECT

private slots:
    void etchedFrame_data();
    void etchedFrame();
    void windowIsAFrameNamedByItsCaption_data();
    void windowIsAFrameNamedByItsCaption();
    void childrenInReadingOrder_data();
    void childrenInReadingOrder();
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

void GroupBoxTest::windowIsAFrameNamedByItsCaption_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("laterCaption"); // none: the caption stays
    QTest::newRow("the program's title") << "Zentrova" << QString();
    QTest::newRow("caption changed while shown") << "Zentrova" << "Clock settings";
}

void GroupBoxTest::windowIsAFrameNamedByItsCaption()
{
    QFETCH(QString, caption);
    QFETCH(QString, laterCaption);
    TForm form;
    form.SetCaption(caption);
    TGroupBox group(&form);
    group.SetCaption(QStringLiteral("BIOS settings"));
    form.show();

    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(&form);
    QVERIFY(face);
    QCOMPARE(face->role(), QAccessible::Window);
    QCOMPARE(face->text(QAccessible::Name), caption);
    if (!laterCaption.isEmpty()) {
        form.SetCaption(laterCaption);
        QCOMPARE(face->text(QAccessible::Name), laterCaption);
    }
    // The group inside stays a group named by its caption, a child of the frame.
    QAccessibleInterface *groupFace = QAccessible::queryAccessibleInterface(&group);
    QCOMPARE(groupFace->role(), QAccessible::Grouping);
    QCOMPARE(groupFace->text(QAccessible::Name), QStringLiteral("BIOS settings"));
    QCOMPARE(groupFace->parent(), face);
}

void GroupBoxTest::childrenInReadingOrder_data()
{
    QTest::addColumn<bool>("inGroup"); // or straight in the window
    QTest::addColumn<QList<Placed>>("created");
    QTest::addColumn<QStringList>("read");

    // The window's results: each value made before or after its caption, rows out of order.
    const QList<Placed> results { { "Memory speed", { 63, 99, 69, 13 } },
        { "200.00 MHz", { 148, 99, 62, 13 } }, { "10", { 148, 67, 12, 13 } },
        { "Memory divider", { 61, 67, 71, 13 } }, { "CPU speed", { 78, 36, 54, 13 } },
        { "2000.00 MHz", { 148, 36, 68, 13 } }, { "HyperTransport bus speed", { 7, 131, 125, 13 } },
        { "1000.00 MHz", { 148, 131, 68, 13 } } };
    const QStringList resultsRead { "CPU speed", "2000.00 MHz", "Memory divider", "10",
        "Memory speed", "200.00 MHz", "HyperTransport bus speed", "1000.00 MHz" };
    QTest::newRow("results group") << true << results << resultsRead;
    QTest::newRow("the same straight in the window") << false << results << resultsRead;

    // A caption beside a taller input whose top is four pixels higher, with a unit after it;
    // a wide control right under them is a row of its own.
    const QList<Placed> inputs { { "MHz", { 176, 20, 22, 13 } },
        { "HTT (FSB)", { 48, 20, 51, 13 } }, { "track", { 48, 40, 121, 17 } },
        { "200", { 112, 16, 57, 22 } } };
    QTest::newRow("input taller than its caption")
        << true << inputs << QStringList { "HTT (FSB)", "200", "MHz", "track" };

    // Below the groups: a button beside two pictures of another height, links under them.
    const QList<Placed> below { { "picture right", { 354, 167, 48, 48 } },
        { "picture left", { 246, 168, 48, 48 } }, { "link left", { 215, 224, 111, 13 } },
        { "link right", { 343, 224, 70, 13 } }, { "Exit", { 72, 184, 65, 25 } },
        { "left group", { 0, 0, 209, 161 } }, { "right group", { 212, 0, 237, 161 } } };
    QTest::newRow("window's own children")
        << false << below
        << QStringList { "left group", "right group", "Exit", "picture left", "picture right",
               "link left", "link right" };
}

void GroupBoxTest::childrenInReadingOrder()
{
    QFETCH(bool, inGroup);
    QFETCH(QList<Placed>, created);
    QFETCH(QStringList, read);
    TForm form;
    form.SetCaption(QStringLiteral("Zentrova"));
    form.resize(449, 244);
    std::unique_ptr<TGroupBox> group;
    if (inGroup) {
        group = std::make_unique<TGroupBox>(&form);
        group->SetCaption(QStringLiteral("Calculated values"));
        group->setGeometry(212, 0, 237, 161);
    }
    QWidget *const container = group ? static_cast<QWidget *>(group.get()) : &form;
    QList<QObject *> madeInOrder;
    for (const Placed &placed : std::as_const(created)) {
        auto *label = new TLabel(container);
        label->SetCaption(placed.caption);
        label->setGeometry(placed.bounds);
        madeInOrder << label;
    }
    form.show();

    QCOMPARE(accessibleNames(container), read);

    // Each child knows its place among its siblings, as AT-SPI asks it.
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(container);
    for (int i = 0; i < face->childCount(); ++i) {
        QCOMPARE(face->indexOfChild(face->child(i)), i);
        QCOMPARE(face->child(i)->parent(), face);
    }
    // A group's caption labels each of its members, as for any group box.
    if (inGroup) {
        QStringList labelled;
        for (const auto &[member, relation] : face->relations(QAccessible::Labelled))
            labelled << member->text(QAccessible::Name);
        QCOMPARE(labelled, read);
    }
    // Only what assistive technology is offered changes: the children keep the order they
    // were made in, which is also the order they are drawn in.
    QList<QObject *> labels;
    for (QObject *child : container->children())
        if (qobject_cast<TLabel *>(child))
            labels << child;
    QCOMPARE(labels, madeInOrder);
}

QTEST_MAIN(GroupBoxTest)

#include "tst_groupbox.moc"
