// What the reference-clock edit tells assistive technology as the user leaves it. Qt passes
// events on only while its AT-SPI bridge is on, which the offscreen platform has not: this window
// runs on an X server of its own, with an accessibility bus of its own that turns the bridge on.
// The spy below takes every event in the bridge's place.

#include "main/calc.h"
#include "tests/main/calc_fixture.h"
#include "tests/main/input_fixture.h"
#include "tests/main/own_x_server.h"
#include "tools/session/accessibility_launcher.h"
#include "tools/session/session_bus.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QClipboard>
#include <QTemporaryDir>
#include <QTestEventList>
#include <algorithm>

namespace {

// The X server, a session bus, and on it at-spi2-core's own bus launcher with accessibility on,
// as a desktop has them while a screen reader runs: Qt's bridge then turns itself on.
class AccessibleSurroundings {
public:
    AccessibleSurroundings()
    {
        if (!OwnXServer::failure.isEmpty())
            return;
        try {
            bus_ = std::make_unique<SessionBus>();
            qputenv("DBUS_SESSION_BUS_ADDRESS", QByteArray::fromStdString(bus_->address()));
            launcher_ = std::make_unique<AccessibilityLauncher>(
                bus_->address(), folder_.path().toStdString(), std::chrono::seconds(20));
        } catch (const std::exception &error) {
            failure = QString::fromLocal8Bit(error.what());
        }
    }

    // Why there is no accessibility bus, if there is none.
    static inline QString failure;

private:
    OwnXServer server_;
    QTemporaryDir folder_;
    std::unique_ptr<SessionBus> bus_;
    std::unique_ptr<AccessibilityLauncher> launcher_;
};

// What the window tells assistive technology, caught where Qt's bridge would take it.
class AccessibilitySpy {
public:
    AccessibilitySpy()
        : outer_(QAccessible::installUpdateHandler(&record))
    {
        heard.clear();
    }
    ~AccessibilitySpy() { QAccessible::installUpdateHandler(outer_); }
    AccessibilitySpy(const AccessibilitySpy &) = delete;
    AccessibilitySpy &operator=(const AccessibilitySpy &) = delete;

    static int count(QAccessible::Event type, const QObject *object)
    {
        return int(std::count(heard.cbegin(), heard.cend(), std::pair(type, object)));
    }

    static inline QList<std::pair<QAccessible::Event, const QObject *>> heard;

private:
    static void record(QAccessibleEvent *event)
    {
        heard.append({ event->type(), event->object() });
    }

    QAccessible::UpdateHandler outer_;
};

} // namespace

class EditAccessibilityTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void enteringAndLeavingSayNothingOfTheSelection_data();
    void enteringAndLeavingSayNothingOfTheSelection();
};

void EditAccessibilityTest::initTestCase()
{
    QVERIFY2(OwnXServer::failure.isEmpty(), qPrintable(OwnXServer::failure));
    QVERIFY2(
        AccessibleSurroundings::failure.isEmpty(), qPrintable(AccessibleSurroundings::failure));
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    // Fails here, once, rather than in every row.
    QTRY_VERIFY2(QAccessible::isActive(), "Qt's accessibility bridge did not turn on");
}

void EditAccessibilityTest::init()
{
    startCalcOnOwnServer();
    QTRY_VERIFY(QAccessible::isActive());
    QCOMPARE(QApplication::focusWidget(), Calc->Fsb);
    QCOMPARE(Calc->Fsb->selectedText(), QStringLiteral("200"));
}

void EditAccessibilityTest::cleanup()
{
    stopCalc();
}

void EditAccessibilityTest::enteringAndLeavingSayNothingOfTheSelection_data()
{
    QTest::addColumn<QTestEventList>("events");
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<Leave>("way");
    QTest::addColumn<int>("valuesHeard");

    const struct {
        const char *name;
        QTestEventList events;
        const char *clipboard;
        int valuesHeard;
    } cases[] = {
        { "all selected", QTestEventList(), "", 0 },
        { "one digit selected", key(Qt::Key_Home) + key(Qt::Key_Right, Qt::ShiftModifier), "", 0 },
        { "nothing selected", key(Qt::Key_End), "", 0 },
        { "pasted abc, repaired", paste, "abc", 0 },
        // The clamped value is still heard: only the selection is kept quiet.
        { "600 selected, clamped", keys("600") + selectAll, "", 1 },
    };
    addLeavingRows(cases, [](QTestData &row, const auto &c, Leave way) {
        row << c.events << QString::fromLatin1(c.clipboard) << way << c.valuesHeard;
    });
}

void EditAccessibilityTest::enteringAndLeavingSayNothingOfTheSelection()
{
    QFETCH(QTestEventList, events);
    QFETCH(QString, clipboard);
    QFETCH(Leave, way);
    QFETCH(int, valuesHeard);

    AccessibilitySpy spy;
    // Inside the edit, a change of the selection is told.
    QTest::keyClick(Calc->Fsb, Qt::Key_End);
    QVERIFY(AccessibilitySpy::count(QAccessible::TextSelectionChanged, Calc->Fsb) > 0);
    QTest::keyClick(Calc->Fsb, Qt::Key_A, Qt::ControlModifier);
    QGuiApplication::clipboard()->setText(clipboard);
    events.simulate(Calc->Fsb);

    AccessibilitySpy::heard.clear();
    QWidget *next = leaveFsb(*Calc, way);
    if (way != Leave::PressOnList)
        QCOMPARE(QApplication::focusWidget(), next);
    QCOMPARE(AccessibilitySpy::count(QAccessible::TextSelectionChanged, Calc->Fsb), 0);
    QCOMPARE(AccessibilitySpy::count(QAccessible::ValueChanged, Calc->Fsb), valuesHeard);
    // The edit shows no selection once left, as before.
    QVERIFY(!Calc->Fsb->hasSelectedText());

    if (way == Leave::PressOnList) {
        QTest::keyClick(Calc->Multi->view(), Qt::Key_Escape);
        QTRY_VERIFY(!Calc->Multi->view()->isVisible());
        QCOMPARE(QApplication::focusWidget(), next);
    }
    // Back in the edit, the focus is told and the text is selected, but not told as a selection
    // of its own, which a screen reader would speak before the edit itself.
    AccessibilitySpy::heard.clear();
    Calc->Fsb->setFocus(Qt::TabFocusReason);
    QCOMPARE(AccessibilitySpy::count(QAccessible::Focus, Calc->Fsb), 1);
    QVERIFY(Calc->Fsb->hasSelectedText());
    QCOMPARE(AccessibilitySpy::count(QAccessible::TextSelectionChanged, Calc->Fsb), 0);
    // Inside it, a change of the selection is told again.
    QTest::keyClick(Calc->Fsb, Qt::Key_End);
    QVERIFY(AccessibilitySpy::count(QAccessible::TextSelectionChanged, Calc->Fsb) > 0);
}

ZENTROVA_WINDOW_TEST_MAIN_IN(EditAccessibilityTest, AccessibleSurroundings)

#include "tst_edit_accessibility.moc"
