/*
 * Drives the calculator's real window with synthetic keys, clicks and accessibility calls, and
 * compares the label texts, focus, geometry and error boxes that result. Most tests begin with
 * startCalc, which puts a fresh window in the global Calc and a signal spy beside it; cleanup
 * deletes both after each test function and each data row. Calc, LastFsb, DecimalMark and the
 * floating-point rounding mode are shared by the whole process, so a test that builds its own
 * window or changes the locale must leave them fit for the next one. Expected results follow from
 * the starting state: 200 MHz, multiplier 10, memory 200 and link 5.0.
 */
#include "main/calc.h"
#include "main/form_definition.h"
#include "model/decimal_mark.h"
#include "tests/main/calc_fixture.h"

#include <QAccessible>
#include <QFontDatabase>
#include <QFontInfo>
#include <QMessageBox>
#include <QSet>
#include <QSignalSpy>
#include <QTimer>
#include <QWindow>
#include <cfenv>
#include <cstdlib>
#include <functional>
#include <memory>
#include <stdexcept>
#include <variant>

namespace {

// Reads and accepts every error box as it comes up, as a user who reads it would: when a box is
// shown it is read, and accepted from within the loop it runs once that loop has started.
class ErrorBoxes : public QObject {
public:
    // The three lists grow together, one entry for each time a box is shown, so their length is
    // also the number of boxes.
    QStringList titles, texts;
    QList<QMessageBox::Icon> icons;

    // A filter on the application object sees events bound for objects of its thread, so a box is
    // caught although the test never holds a pointer to it. The application object must exist by
    // then.
    ErrorBoxes() { QCoreApplication::instance()->installEventFilter(this); }
    // Later boxes are neither recorded nor accepted, so call this only when no further box is
    // expected.
    void stop() { QCoreApplication::instance()->removeEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *box = qobject_cast<QMessageBox *>(watched);
        // Show arrives before the box's own loop is running. Accepting it directly would finish
        // the box too early and leave that loop with nothing to end it; the queued call waits
        // until the loop delivers it.
        if (box && event->type() == QEvent::Show) {
            titles << box->windowTitle();
            texts << box->text();
            icons << box->icon();
            QMetaObject::invokeMethod(box, &QDialog::accept, Qt::QueuedConnection);
        }
        // False passes the event on, so the box really is shown.
        return false;
    }
};

} // namespace

// The window as the user meets it: its layout, its first state, the keyboard around it, and
// the ways it ends.
class CalcWindowTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // A skip in initTestCase skips all the test functions, not just this one.
        if (const char *why = platformLacksWindowControl())
            QSKIP(why);
    }
    // Qt Test calls this even when a check has failed and left its test early, so no window
    // survives into the next test. Deleting a null Calc does nothing, which is why tests that
    // destroy their own window set it to null.
    void cleanup() { stopCalc(); }

    // Qt Test runs the slots in the order declared. A slot ending in _data is no test: it fills
    // the table for the slot it is named after, which then runs once for each row.
    void buildRunsNoHandler();
    void everyRowBuildsItsMember();
    void resultsAreThereBeforeFirstPaint();
    void initialState();
    void showEventRunsOnce();
    void geometry_data();
    void geometry();
    void windowFrame();
    void captionsFitBesideTheirControls();
    void fontIsTheDesignedFaceOrItsStandIn();
    void pictures();
    void tabCycle_data();
    void tabCycle();
    void escapeNeverCloses();
    void enterPressesExitOnlyWithFocus();
    void closePaths_data();
    void closePaths();
    void handlerExceptionShowsErrorBox_data();
    void handlerExceptionShowsErrorBox();
    void exceptionOutsideHandlersShowsErrorBox_data();
    void exceptionOutsideHandlersShowsErrorBox();
    void localeChangeAppliesAtNextCalculation();
    void assistiveNames();
    void spinEditAsAssistiveToolsSeeIt();
};

// Separates building the window from its creation step: the constructor may fill in the controls
// but must run no handler, and DoCreate then sets the rounding mode and LastFsb, still without
// calculating.
void CalcWindowTest::buildRunsNoHandler()
{
    // Rounding to nearest and the impossible clock -1 are starting values that DoCreate is known
    // to replace, so a handler run too early by the constructor would be noticed.
    std::fesetround(FE_TONEAREST);
    LastFsb = -1;
    TCalc *form = new TCalc;
    const QSignalSpy calculated(form, &TCalc::Calculated);
    QCOMPARE(LastFsb, -1);
    QCOMPARE(std::fegetround(), FE_TONEAREST);
    QCOMPARE(form->Cpu->text(), QString());
    QCOMPARE(form->Fsb->text(), QStringLiteral("200"));
    QCOMPARE(form->TrackBarFSB->Position(), 200);

    form->DoCreate();
    // From here on arithmetic in this thread rounds upward, a setting that outlives the window.
    QCOMPARE(std::fegetround(), FE_UPWARD);
    QCOMPARE(LastFsb, 200);
    QCOMPARE(calculated.count(), 0);
    QCOMPARE(form->Cpu->text(), QString());
    delete form;
    // The window is gone, and cleanup would otherwise delete through whatever Calc still held.
    Calc = nullptr;
}

// Each row's control lands in the member the row points at, under the row's name and inside
// the row's parent, so the name tests and assistive tools see is the member's.
void CalcWindowTest::everyRowBuildsItsMember()
{
    // The smart pointer owns this window, so Calc has to be null before cleanup runs.
    std::unique_ptr<TCalc> form(new TCalc);
    QSet<QObject *> seen;
    for (const ControlDefinition &row : CalcDefinition.controls) {
        // The row's member is a variant over pointers to members of different control classes; the
        // visitor follows whichever it holds and returns the control as a plain widget.
        QWidget *control
            = std::visit([&](auto member) -> QWidget * { return form.get()->*member; }, row.member);
        QVERIFY2(control, row.name.data());
        QCOMPARE(control->objectName(), QString::fromUtf8(row.name.data(), row.name.size()));
        // A row without a parent places its control directly on the window.
        QWidget *parent = row.parent ? static_cast<QWidget *>(form.get()->*row.parent) : form.get();
        QCOMPARE(control->parentWidget(), parent);
        // Two rows pointing at the same member would yield the same control twice, which the name
        // check alone reports less clearly.
        QVERIFY2(!seen.contains(control), row.name.data());
        seen.insert(control);
    }
    // The same 26 controls make up the table in geometry_data and the count in
    // captionsFitBesideTheirControls; adding or removing a control changes all three.
    QCOMPARE(seen.size(), 26);
    Calc = nullptr;
}

// Records the result labels' texts when the window first paints.
class FirstPaintProbe : public QObject {
public:
    // Empty until the first paint; that is also the flag which keeps later paints from overwriting
    // it.
    QStringList seen;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The filter runs before the window handles the paint, so these are the texts the labels
        // hold as drawing begins. The cast holds because the probe is installed on a TCalc and
        // nothing else.
        if (event->type() == QEvent::Paint && seen.isEmpty())
            seen = resultTexts(*static_cast<TCalc *>(watched));
        return false;
    }
};

// Takes the steps of startCalc one by one, because the probe has to be installed after the window
// is created and before it is shown.
void CalcWindowTest::resultsAreThereBeforeFirstPaint()
{
    Application->CreateForm(Calc);
    const QSignalSpy calculated(Calc, &TCalc::Calculated);
    FirstPaintProbe probe;
    Calc->installEventFilter(&probe);
    Calc->show();
    QVERIFY(QTest::qWaitForWindowExposed(Calc));
    // A window can count as exposed before its paint event has been delivered, so the probe is
    // polled rather than read once.
    QTRY_VERIFY(!probe.seen.isEmpty());
    // 200 MHz times 10 gives 2000.00, 2000 divided by 10 gives the memory's 200.00, and 200 times
    // the link's 5.0 gives 1000.00.
    QCOMPARE(probe.seen, QStringList({ "2000.00 MHz", "10", "200.00 MHz", "1000.00 MHz" }));
    QCOMPARE(calculated.count(), 1);
}

// Hidden and shown again, as minimising and restoring do, the window keeps what it shows and
// calculates nothing more.
void CalcWindowTest::showEventRunsOnce()
{
    startCalc();
    QCOMPARE(calculationCount(), 1);
    // The typed digits replace the selected 200. As 99 lies below the minimum of 100 nothing is
    // calculated, so the text and the results now disagree, and a repeated start-up or calculation
    // on showing would be seen.
    QTest::keyClicks(Calc->Fsb, "99");
    Calc->hide();
    Calc->show();
    QVERIFY(QTest::qWaitForWindowExposed(Calc));
    QCOMPARE(calculationCount(), 1);
    QCOMPARE(Calc->Fsb->text(), QStringLiteral("99"));
    QCOMPARE(resultTexts(*Calc), QStringList({ "2000.00 MHz", "10", "200.00 MHz", "1000.00 MHz" }));
}

// Pins what the user finds on opening the window. The other tests build on these values, above all
// on the whole text of Fsb being selected, which lets them type a new number without clearing the
// old one.
void CalcWindowTest::initialState()
{
    startCalc();
    QCOMPARE(Calc->windowTitle(), QStringLiteral("Zentrova"));
    QCOMPARE(Calc->Fsb->text(), QStringLiteral("200"));
    QCOMPARE(QApplication::focusWidget(), Calc->Fsb);
    QCOMPARE(Calc->Fsb->selectedText(), QStringLiteral("200"));
    QCOMPARE(Calc->TrackBarFSB->Position(), 200);
    QCOMPARE(Calc->TrackBarFSB->minimum(), 100);
    QCOMPARE(Calc->TrackBarFSB->maximum(), 500);
    QCOMPARE(Calc->TrackBarFSB->pageStep(), 5);
    QCOMPARE(Calc->TrackBarFSB->singleStep(), 1);
    QCOMPARE(Calc->TrackBarFSB->tickInterval(), 50);
    QCOMPARE(Calc->TrackBarFSB->tickPosition(), QSlider::TicksBelow);
    QCOMPARE(LastFsb, 200);

    QCOMPARE(Calc->Multi->currentText(), QStringLiteral("10"));
    QCOMPARE(Calc->MaxMem->currentText(), QStringLiteral("200"));
    QCOMPARE(Calc->LDT->currentText(), QStringLiteral("5.0"));
    // From 25 down to 4 in steps of a half makes (25 - 4) * 2 + 1 = 43 items; the selected 10 is
    // item 30.
    QCOMPARE(Calc->Multi->count(), 43);
    QCOMPARE(Calc->Multi->itemText(0), QStringLiteral("25"));
    QCOMPARE(Calc->Multi->itemText(1), QStringLiteral("24.5"));
    QCOMPARE(Calc->Multi->itemText(42), QStringLiteral("4"));
    for (int i = 0; i < Calc->Multi->count(); ++i) {
        // Item i stands for (50 - i) / 2, written without decimals when whole.
        const QString expected = (50 - i) % 2 == 0 ? QString::number((50 - i) / 2)
                                                   : QString::number((50 - i) / 2) + ".5";
        // Item 1, for example, has 50 - 1 = 49, which is odd: the integer division gives 24 and
        // the suffix makes it 24.5.
        QCOMPARE(Calc->Multi->itemText(i), expected);
    }
    QStringList memory, link;
    // A list shorter than eight yields empty texts here and fails the comparison; a longer one is
    // caught by the counts checked below.
    for (int i = 0; i < 8; ++i) {
        memory << Calc->MaxMem->itemText(i);
        link << Calc->LDT->itemText(i);
    }
    QCOMPARE(memory, QStringList({ "200", "180", "166", "150", "140", "133", "120", "100" }));
    QCOMPARE(link, QStringList({ "5.0", "4.0", "3.0", "2.5", "2.0", "1.5", "1.0", "0.5" }));
    QCOMPARE(Calc->MaxMem->count(), 8);
    QCOMPARE(Calc->LDT->count(), 8);

    QCOMPARE(resultTexts(*Calc), QStringList({ "2000.00 MHz", "10", "200.00 MHz", "1000.00 MHz" }));
    QCOMPARE(calculationCount(), 1);
    QCOMPARE(Calc->URLTarnel->text(), QStringLiteral("www.tarnel.example"));
    QCOMPARE(Calc->URLAMD->text(), QStringLiteral("www.amd.com"));
    QCOMPARE(Calc->CalcExit->text(), QStringLiteral("Exit"));
    QCOMPARE(Calc->GroupBoxLeft->title(), QStringLiteral("BIOS settings"));
    QCOMPARE(Calc->GroupBoxRight->title(), QStringLiteral("Calculated values"));
}

// Positions are relative to the parent named in the row. For the labels the designed width and
// height are not compared, so a result label may carry a width of 5 and still be right.
void CalcWindowTest::geometry_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QRect>("designed");
    QTest::addColumn<QString>("caption");

    // Labels size themselves to their captions; their left and top edges are designed.
    const struct {
        const char *name, *parent;
        QRect designed;
        const char *caption;
    } rows[] = {
        { "ImageAMD", "Calc", { 354, 167, 48, 48 }, nullptr },
        { "ImageTarnel", "Calc", { 246, 168, 48, 48 }, nullptr },
        { "URLTarnel", "Calc", { 215, 224, 111, 13 }, "www.tarnel.example" },
        { "URLAMD", "Calc", { 343, 224, 70, 13 }, "www.amd.com" },
        { "CalcExit", "Calc", { 72, 184, 65, 25 }, nullptr },
        { "GroupBoxLeft", "Calc", { 0, 0, 209, 161 }, nullptr },
        { "LabelFsb", "GroupBoxLeft", { 48, 20, 51, 13 }, "HTT (FSB)" },
        { "LabelMHz1", "GroupBoxLeft", { 176, 20, 22, 13 }, "MHz" },
        { "LabelMulti", "GroupBoxLeft", { 34, 67, 65, 13 }, "CPU multiplier" },
        { "LabelMaxMem", "GroupBoxLeft", { 33, 99, 66, 13 }, "Memory clock" },
        { "LabelMHz2", "GroupBoxLeft", { 176, 99, 22, 13 }, "MHz" },
        { "LabelLDT", "GroupBoxLeft", { 35, 131, 65, 13 }, "HTT multiplier" },
        { "Fsb", "GroupBoxLeft", { 112, 16, 57, 22 }, nullptr },
        { "Multi", "GroupBoxLeft", { 112, 64, 57, 21 }, nullptr },
        { "MaxMem", "GroupBoxLeft", { 112, 96, 57, 21 }, nullptr },
        { "LDT", "GroupBoxLeft", { 112, 128, 57, 21 }, nullptr },
        { "TrackBarFSB", "GroupBoxLeft", { 48, 40, 121, 17 }, nullptr },
        { "GroupBoxRight", "Calc", { 212, 0, 237, 161 }, nullptr },
        { "LabelMem", "GroupBoxRight", { 63, 99, 69, 13 }, "Memory speed" },
        { "Mem", "GroupBoxRight", { 148, 99, 5, 13 }, "200.00 MHz" },
        { "Divider", "GroupBoxRight", { 148, 67, 5, 13 }, "10" },
        { "LabelDivider", "GroupBoxRight", { 61, 67, 71, 13 }, "Memory divider" },
        { "LabelCPU", "GroupBoxRight", { 78, 36, 54, 13 }, "CPU speed" },
        { "Cpu", "GroupBoxRight", { 148, 36, 5, 13 }, "2000.00 MHz" },
        { "LabelHT", "GroupBoxRight", { 7, 131, 125, 13 }, "HyperTransport bus speed" },
        { "HT", "GroupBoxRight", { 148, 131, 5, 13 }, "1000.00 MHz" },
    };
    // A row without a caption gets an empty string, which geometry never looks at, since it reads
    // the caption for labels only.
    for (const auto &row : rows)
        QTest::newRow(row.name) << row.name << row.parent << row.designed
                                << (row.caption ? QString::fromUtf8(row.caption) : QString());
}

// Each row runs with a window of its own, so no row sees changes made by another.
void CalcWindowTest::geometry()
{
    QFETCH(QString, name);
    QFETCH(QString, parent);
    QFETCH(QRect, designed);
    QFETCH(QString, caption);

    startCalc();
    // The lookup goes by object name, which everyRowBuildsItsMember ties to the member of the
    // window.
    auto *control = Calc->findChild<QWidget *>(name);
    QVERIFY(control);
    QCOMPARE(control->parentWidget()->objectName(), parent);
    if (auto *label = dynamic_cast<TLabel *>(control)) {
        QCOMPARE(label->text(), caption);
        const QFontMetrics metrics(label->font());
        // The expected size is measured with the label's own font instead of taken from the table,
        // because the font in use depends on what the machine has installed.
        QCOMPARE(label->geometry(),
            QRect(designed.topLeft(), QSize(metrics.horizontalAdvance(caption), metrics.height())));
    } else {
        QCOMPARE(control->geometry(), designed);
    }
}

void CalcWindowTest::windowFrame()
{
    startCalc();
    // Equal size, minimum and maximum are what make the window impossible to resize.
    QCOMPARE(Calc->size(), QSize(449, 244));
    QCOMPARE(Calc->minimumSize(), QSize(449, 244));
    QCOMPARE(Calc->maximumSize(), QSize(449, 244));
    QCOMPARE(Calc->frameGeometry().topLeft(), QPoint(458, 246));
    const Qt::WindowFlags flags = Calc->windowFlags();
    QVERIFY(flags & Qt::WindowSystemMenuHint);
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    QVERIFY(!(flags & Qt::WindowContextHelpButtonHint));
    QCOMPARE(Application->windowIcon().availableSizes(), QList<QSize>({ { 16, 16 }, { 32, 32 } }));

    // The whole window scales as one: its picture has the screen's device pixels.
    const qreal ratio = Calc->devicePixelRatioF();
    // A grab is made in device pixels: at a ratio of 2 the picture is 898 by 488 pixels, while its
    // device-independent size stays 449 by 244.
    const QPixmap picture = Calc->grab();
    QCOMPARE(picture.deviceIndependentSize().toSize(), QSize(449, 244));
    QCOMPARE(picture.size(), (QSizeF(449, 244) * ratio).toSize());
    // Without the variable only the agreement of picture and ratio is checked; when a run sets it,
    // this proves that the factor took effect.
    const QByteArray factor = qgetenv("QT_SCALE_FACTOR");
    if (!factor.isEmpty())
        QCOMPARE(ratio, factor.toDouble());
}

void CalcWindowTest::captionsFitBesideTheirControls()
{
    startCalc();
    // Make the results as long as ordinary use makes them: 500 MHz with multiplier 25.
    Calc->Fsb->selectAll();
    // Typing replaces the text selected just before.
    QTest::keyClicks(Calc->Fsb, "500");
    Calc->Multi->setFocus(Qt::TabFocusReason);
    // Home selects the first item, 25, so the CPU speed is 500 times 25, or 12500.00 MHz.
    QTest::keyClick(Calc->Multi, Qt::Key_Home);
    QCOMPARE(Calc->Cpu->text(), QStringLiteral("12500.00 MHz"));

    // The search also returns widgets that Qt's controls create inside themselves. Those have no
    // name or one beginning with qt_, and the filter below drops them.
    const QList<QWidget *> controls
        = Calc->findChildren<QWidget *>(QString(), Qt::FindChildrenRecursively);
    QList<QWidget *> named;
    for (QWidget *w : controls)
        if (!w->objectName().isEmpty() && !w->objectName().startsWith("qt_"))
            named << w;
    QCOMPARE(named.size(), 26);
    for (QWidget *a : named) {
        // Geometry is given in the parent's coordinates, so the parent's area is taken from its
        // own origin.
        const QRect inParent(QPoint(0, 0), a->parentWidget()->size());
        QVERIFY2(
            inParent.contains(a->geometry()), qPrintable(a->objectName() + " leaves its parent"));
        for (QWidget *b : named) {
            // Only controls with the same parent share a coordinate system; the rectangles of two
            // controls in different group boxes cannot be compared.
            if (a == b || a->parentWidget() != b->parentWidget())
                continue;
            QVERIFY2(!a->geometry().intersects(b->geometry()),
                qPrintable(a->objectName() + " overlaps " + b->objectName()));
        }
    }
    // Captions end before their inputs and results begin.
    for (TLabel *label : { Calc->LabelFsb, Calc->LabelMulti, Calc->LabelMaxMem, Calc->LabelLDT })
        QVERIFY2(label->geometry().right() < 112, qPrintable(label->objectName()));
    // The limit is the left edge of the results in geometry_data, as 112 is that of the inputs.
    // QRect::right is the last column inside the rectangle, so a caption from 78 that is 70 wide
    // ends at 147 and just passes.
    for (TLabel *label : { Calc->LabelCPU, Calc->LabelDivider, Calc->LabelMem, Calc->LabelHT })
        QVERIFY2(label->geometry().right() < 148, qPrintable(label->objectName()));
}

void CalcWindowTest::fontIsTheDesignedFaceOrItsStandIn()
{
    startCalc();
    // Which family is right depends on the machine, so the expectation is chosen by what is
    // installed.
    const bool designedFaceExists = QFontDatabase::families().contains("MS Sans Serif");
    for (QWidget *w : { static_cast<QWidget *>(Calc->LabelFsb), static_cast<QWidget *>(Calc->Cpu),
             static_cast<QWidget *>(Calc->URLAMD), static_cast<QWidget *>(Calc->Fsb) }) {
        // QFontInfo tells which font is really used; the widget's font only tells which was asked
        // for.
        const QFontInfo used(w->font());
        QCOMPARE(used.family(), QString(designedFaceExists ? "MS Sans Serif" : "Liberation Sans"));
        QCOMPARE(used.pixelSize(), 11);
    }
    QVERIFY(Calc->Cpu->font().bold());
    QVERIFY(!Calc->LabelCPU->font().bold());
    // The links are drawn in the palette's link colour, on the default palette the designed blue.
    for (TLabel *link : { Calc->URLTarnel, Calc->URLAMD }) {
        // Checking the role as well as the colour ensures the links follow the palette rather than
        // a fixed blue.
        QCOMPARE(link->foregroundRole(), QPalette::Link);
        QCOMPARE(link->palette().color(QPalette::Link), QColor(Qt::blue));
    }
    QVERIFY(!Calc->URLAMD->font().underline());
}

void CalcWindowTest::pictures()
{
    startCalc();
    const QImage amd = Calc->ImageAMD->Picture();
    const QImage tarnel = Calc->ImageTarnel->Picture();
    QCOMPARE(amd.size(), QSize(48, 48));
    QCOMPARE(tarnel.size(), QSize(48, 48));
    // The picture must keep its palette; the colour counts below would be 0 for an image without
    // one.
    QCOMPARE(amd.format(), QImage::Format_Indexed8);
    QCOMPARE(tarnel.format(), QImage::Format_Indexed8);
    QCOMPARE(amd.colorCount(), 32);
    QCOMPARE(tarnel.colorCount(), 256);
    // Drawn unscaled and opaque: the window's picture shows the image's top-left pixel.
    const QImage shown = Calc->grab(Calc->ImageAMD->geometry()).toImage();
    // The grab has another pixel format than the indexed picture, so colours are compared instead
    // of raw pixel values.
    QCOMPARE(shown.pixelColor(0, 0).rgb(), amd.pixelColor(0, 0).rgb());
}

void CalcWindowTest::tabCycle_data()
{
    QTest::addColumn<bool>("backward");
    QTest::newRow("Tab") << false;
    QTest::newRow("Shift+Tab") << true;
}

void CalcWindowTest::tabCycle()
{
    QFETCH(bool, backward);
    startCalc();
    // Fsb stands at both ends, so the last step checks the wrap-around, and the reversed list
    // still begins at the control that has the focus at start.
    QList<QWidget *> cycle = { Calc->Fsb, Calc->TrackBarFSB, Calc->Multi, Calc->MaxMem, Calc->LDT,
        Calc->CalcExit, Calc->Fsb };
    if (backward)
        std::reverse(cycle.begin(), cycle.end());
    QCOMPARE(QApplication::focusWidget(), cycle.front());
    for (qsizetype i = 1; i < cycle.size(); ++i) {
        // The key goes to whatever has the focus now, not to the expected control. Backtab carries
        // Shift, as it does from a keyboard.
        QTest::keyClick(QApplication::focusWidget(), backward ? Qt::Key_Backtab : Qt::Key_Tab,
            backward ? Qt::ShiftModifier : Qt::NoModifier);
        QCOMPARE(QApplication::focusWidget(), cycle[i]);
    }
    // Entering the edit by keyboard selects its whole text.
    QCOMPARE(Calc->Fsb->selectedText(), QStringLiteral("200"));
}

// Tries one control of each kind that takes the focus, since each might treat the key differently
// before the window gets it.
void CalcWindowTest::escapeNeverCloses()
{
    startCalc();
    for (QWidget *w :
        { static_cast<QWidget *>(Calc->Fsb), static_cast<QWidget *>(Calc->TrackBarFSB),
            static_cast<QWidget *>(Calc->Multi), static_cast<QWidget *>(Calc->CalcExit) }) {
        w->setFocus(Qt::TabFocusReason);
        QTest::keyClick(w, Qt::Key_Escape);
        QVERIFY2(Calc->isVisible(), qPrintable(w->objectName()));
    }
}

// A default button would react to Enter pressed in any of these controls. The loop rules that out
// first, because the final press hides the window.
void CalcWindowTest::enterPressesExitOnlyWithFocus()
{
    startCalc();
    for (QWidget *w : { static_cast<QWidget *>(Calc->TrackBarFSB),
             static_cast<QWidget *>(Calc->Multi), static_cast<QWidget *>(Calc->LDT) }) {
        w->setFocus(Qt::TabFocusReason);
        QTest::keyClick(w, Qt::Key_Return);
        QVERIFY2(Calc->isVisible(), qPrintable(w->objectName()));
    }
    Calc->CalcExit->setFocus(Qt::TabFocusReason);
    QTest::keyClick(Calc->CalcExit, Qt::Key_Return);
    // Closing hides the window without deleting it, so it can still be asked here and deleted in
    // cleanup.
    QVERIFY(!Calc->isVisible());
}

void CalcWindowTest::closePaths_data()
{
    // The number selects the case in closePaths; the two must be kept in step.
    QTest::addColumn<int>("path");
    QTest::newRow("Exit button clicked") << 0;
    QTest::newRow("Enter on the focused Exit button") << 1;
    QTest::newRow("Space on the focused Exit button") << 2;
    QTest::newRow("closed by the window manager") << 3;
    QTest::newRow("keypad Enter on the focused Exit button") << 4;
}

void CalcWindowTest::closePaths()
{
    QFETCH(int, path);
    Application->CreateForm(Calc);
    // The timer fires once Run has started its loop, so the window is closed from within the loop.
    // If the window never becomes active, nothing is closed and the watchdog ends the run.
    QTimer::singleShot(0, Calc, [path] {
        if (!QTest::qWaitForWindowActive(Calc))
            return;
        switch (path) {
        case 0:
            QTest::mouseClick(Calc->CalcExit, Qt::LeftButton);
            break;
        case 1:
        case 2:
            Calc->CalcExit->setFocus(Qt::TabFocusReason);
            // Qt calls the main key Return and the keypad's Enter. This path sends Enter without
            // the keypad modifier and path 4 sends it with one; Return is covered by
            // enterPressesExitOnlyWithFocus.
            QTest::keyClick(Calc->CalcExit, path == 1 ? Qt::Key_Enter : Qt::Key_Space);
            break;
        case 3:
            // Closes the native window, so the request reaches the widget from below, as one from
            // the system does. The handle exists because the window has been shown.
            Calc->windowHandle()->close();
            break;
        case 4:
            Calc->CalcExit->setFocus(Qt::TabFocusReason);
            QTest::keyClick(Calc->CalcExit, Qt::Key_Enter, Qt::KeypadModifier);
            break;
        }
    });
    // Should the window not close, this ends the loop with another status.
    QTimer watchdog;
    // Ten seconds is the limit for a single row. The timer is local and stops when the test
    // returns, so it cannot end the loop of a later row.
    watchdog.setSingleShot(true);
    connect(&watchdog, &QTimer::timeout, Application, [] { Application->exit(7); });
    watchdog.start(10000);

    // Status 0 means the loop ended because the window closed; the watchdog's 7 fails this
    // comparison.
    QCOMPARE(Application->Run(), 0);
    QVERIFY(!Calc->isVisible());
}

void CalcWindowTest::handlerExceptionShowsErrorBox_data()
{
    QTest::addColumn<bool>("nested");
    QTest::newRow("a link's click") << false;
    QTest::newRow("the track bar's change inside Fsb's") << true;
}

// A failure that escapes a handler shows one error box once the user's action has been handled,
// and the window goes on working.
void CalcWindowTest::handlerExceptionShowsErrorBox()
{
    // In the plain row the failing handler is called by a click; in the nested row it runs while
    // the handler of Fsb is moving the track bar.
    QFETCH(bool, nested);
    startCalc();
    const TNotifyEvent failing = [](TObject *) { throw std::runtime_error("Access violation"); };
    if (nested)
        Calc->TrackBarFSB->OnChange = failing;
    else
        Calc->URLAMD->OnClick = failing;

    // Must be in place before the action: the box waits in a loop of its own, and without the
    // filter nobody would accept it.
    ErrorBoxes boxes;
    if (nested) {
        // The edit's own handler goes on past the failure of the one it runs.
        QTest::keyClicks(Calc->Fsb, "250");
        QCOMPARE(Calc->Fsb->text(), QStringLiteral("250"));
        // These values are reached only if the outer handler continued after the failure: 250
        // times 10 gives 2500.00 MHz.
        QCOMPARE(LastFsb, 250);
        QCOMPARE(Calc->TrackBarFSB->Position(), 250);
        QCOMPARE(Calc->Cpu->text(), QStringLiteral("2500.00 MHz"));
    } else {
        QTest::mouseClick(Calc->URLAMD, Qt::LeftButton);
    }
    // The box has come and gone within the action; whatever the action left pending (a posted
    // event, a zero timer) runs now, so that a second box would be counted too.
    QCoreApplication::processEvents();
    // The filter stays until pending events have run, so that a second box would have been
    // accepted and counted instead of blocking the test.
    boxes.stop();
    QCOMPARE(boxes.titles, QStringList { QStringLiteral("Zentrova") });
    QCOMPARE(boxes.texts, QStringList { QStringLiteral("Access violation") });
    QCOMPARE(boxes.icons, QList<QMessageBox::Icon> { QMessageBox::Critical });

    // The window goes on working.
    QVERIFY(Calc->isVisible());
    Calc->MaxMem->setFocus(Qt::TabFocusReason);
    // Down moves the memory list from 200 to 180, which raises the divider from 10 to 11 in both
    // rows, whether the clock is 200 or 250.
    QTest::keyClick(Calc->MaxMem, Qt::Key_Down);
    QCOMPARE(Calc->Divider->text(), QStringLiteral("11"));
}

// Throws what it is given when an event of its own reaches it: a failure that comes from
// event delivery, outside every handler.
class FailingReceiver : public QObject {
public:
    // Must be set before a User event arrives, since calling an empty function would throw an
    // exception of its own.
    std::function<void()> fail;

protected:
    bool event(QEvent *event) override
    {
        // User is the only type that triggers the failure, so events Qt sends the object by itself
        // pass through normally.
        if (event->type() == QEvent::User)
            fail();
        return QObject::event(event);
    }
};

void CalcWindowTest::exceptionOutsideHandlersShowsErrorBox_data()
{
    // The flag chooses what is thrown; the text is what the box must then show.
    QTest::addColumn<bool>("standard"); // a std::exception, or anything else
    QTest::addColumn<QString>("text");
    QTest::newRow("a standard exception") << true << "Out of resources";
    QTest::newRow("anything else") << false << "Unknown error";
}

// The application object catches what escapes event delivery and shows it in the error box;
// the window goes on working.
void CalcWindowTest::exceptionOutsideHandlersShowsErrorBox()
{
    QFETCH(bool, standard);
    QFETCH(QString, text);
    startCalc();
    FailingReceiver receiver;
    receiver.fail = [standard] {
        if (standard)
            throw std::runtime_error("Out of resources");
        // An int carries no message, so the box has to fall back on a fixed text.
        throw 42;
    };

    ErrorBoxes boxes;
    // Posted rather than sent, so the exception arises while the event loop delivers the event and
    // does not pass through this function. Qt takes ownership of the event.
    QCoreApplication::postEvent(&receiver, new QEvent(QEvent::User));
    QTRY_COMPARE_WITH_TIMEOUT(boxes.texts, QStringList { text }, 30000);
    boxes.stop();
    QCOMPARE(boxes.titles, QStringList { QStringLiteral("Zentrova") });
    QCOMPARE(boxes.icons, QList<QMessageBox::Icon> { QMessageBox::Critical });

    QVERIFY(Calc->isVisible());
    QTest::keyClicks(Calc->Fsb, "250");
    QCOMPARE(Calc->Cpu->text(), QStringLiteral("2500.00 MHz"));
}

// A change of locale reloads the decimal mark at once but leaves the shown results alone; they
// take the new mark when they are next calculated.
void CalcWindowTest::localeChangeAppliesAtNextCalculation()
{
    startCalc();
    const QByteArray saved = qgetenv("LC_ALL");
    qputenv("LC_ALL", "de_DE.UTF-8");
    QEvent change(QEvent::LocaleChange);
    QCoreApplication::sendEvent(Application, &change);
    // The mark and, further down, the result texts are copied so that they can be compared after
    // the environment has been restored; a mismatch found there leaves nothing behind for later
    // tests.
    const char32_t loaded = DecimalMark;
    QCOMPARE(Calc->Cpu->text(), QStringLiteral("2000.00 MHz"));

    Calc->LDT->setFocus(Qt::TabFocusReason);
    // Down moves the link from 5.0 to 4.0, so the bus speed becomes 200 times 4.0, written 800,00
    // MHz.
    QTest::keyClick(Calc->LDT, Qt::Key_Down);
    const QStringList shown = resultTexts(*Calc);

    // A null array means the variable was not set, which differs from set but empty, so it is
    // removed again instead of being set to nothing.
    if (saved.isNull())
        qunsetenv("LC_ALL");
    else
        qputenv("LC_ALL", saved);
    // DecimalMark is global and would otherwise stay a comma for the tests that follow.
    LoadDecimalMark();

    QCOMPARE(loaded, U',');
    QCOMPARE(shown, QStringList({ "2000,00 MHz", "10", "200,00 MHz", "800,00 MHz" }));
}

void CalcWindowTest::assistiveNames()
{
    startCalc();
    // What a screen reader announces for an input: its name, or on Linux for a list the
    // label it is labelled by.
    const auto announced = [](QWidget *w) {
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(w);
        // Collects the control's own name and the names of its labels; finding the caption among
        // them is enough.
        QStringList said = { face->text(QAccessible::Name) };
        for (const auto &[other, relation] : face->relations(QAccessible::Label))
            said << other->text(QAccessible::Name);
        return said;
    };
    const struct {
        QWidget *input;
        const char *caption;
    } inputs[] = { { Calc->Fsb, "HTT (FSB)" }, { Calc->TrackBarFSB, "HTT (FSB)" },
        { Calc->Multi, "CPU multiplier" }, { Calc->MaxMem, "Memory clock" },
        { Calc->LDT, "HTT multiplier" }, { Calc->CalcExit, "Exit" } };
    for (const auto &i : inputs) {
        QVERIFY2(announced(i.input).contains(QString::fromUtf8(i.caption)),
            qPrintable(announced(i.input).join(", ")));
        // The Exit button is announced by its own text, so no separate accessible name is asked of
        // it.
        if (i.input != Calc->CalcExit)
            QCOMPARE(i.input->accessibleName(), QString::fromUtf8(i.caption));
    }

    const struct {
        TLabel *result;
        const char *caption;
    } results[] = { { Calc->Cpu, "CPU speed" }, { Calc->Divider, "Memory divider" },
        { Calc->Mem, "Memory speed" }, { Calc->HT, "HyperTransport bus speed" } };
    for (const auto &r : results) {
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(r.result);
        // A result's name is the value it shows, so a reader speaks the number; the caption comes
        // as description and label.
        QCOMPARE(face->text(QAccessible::Name), r.result->text());
        QCOMPARE(face->text(QAccessible::Description), QString::fromUtf8(r.caption));
        // Labelled by its caption, as an input is, not only by its group box.
        QStringList labels;
        for (const auto &[other, relation] : face->relations(QAccessible::Label))
            labels << other->text(QAccessible::Name);
        QVERIFY2(labels.contains(QString::fromUtf8(r.caption)), qPrintable(labels.join(", ")));
    }
}

void CalcWindowTest::spinEditAsAssistiveToolsSeeIt()
{
    startCalc();
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(Calc->Fsb);
    QCOMPARE(face->role(), QAccessible::SpinBox);
    QCOMPARE(face->text(QAccessible::Name), QStringLiteral("HTT (FSB)"));
    // The arrow buttons are its actions, not unnamed buttons of their own.
    QCOMPARE(face->childCount(), 0);

    // The value interface must give the same range as the track bar, 100 to 500 in steps of 1.
    QAccessibleValueInterface *value = face->valueInterface();
    QVERIFY(value);
    QCOMPARE(value->currentValue().toInt(), 200);
    QCOMPARE(value->minimumValue().toInt(), 100);
    QCOMPARE(value->maximumValue().toInt(), 500);
    QCOMPARE(value->minimumStepSize().toInt(), 1);

    // The whole text, selected on entering, is one run: a screen reader reads all of it.
    QAccessibleTextInterface *text = face->textInterface();
    QVERIFY(text);
    QCOMPARE(text->characterCount(), 3);
    QCOMPARE(text->selectionCount(), 1);
    // With -1 as the starting value, an implementation that leaves the offsets unset cannot pass
    // for one that reports 0 to 3.
    int start = -1;
    int end = -1;
    text->selection(0, &start, &end);
    QCOMPARE(text->text(start, end), QStringLiteral("200"));
    // Asked about offset 1, the call must widen the range to the whole run of equal formatting,
    // here 0 to 3.
    text->attributes(1, &start, &end);
    QCOMPARE(text->text(start, end), QStringLiteral("200"));
    // Offset 3 is the cursor position behind the last digit. It has no character of its own, yet
    // the line and the word there must still be the whole number.
    QCOMPARE(text->textAtOffset(3, QAccessible::LineBoundary, &start, &end), QStringLiteral("200"));
    QCOMPARE(text->textAtOffset(3, QAccessible::WordBoundary, &start, &end), QStringLiteral("200"));

    QAccessibleActionInterface *actions = face->actionInterface();
    QVERIFY(actions);
    const QString increase = QAccessibleActionInterface::increaseAction();
    const QString decrease = QAccessibleActionInterface::decreaseAction();
    QVERIFY(actions->actionNames().contains(increase));
    QVERIFY(actions->actionNames().contains(decrease));
    QVERIFY(!actions->localizedActionName(increase).isEmpty());
    QVERIFY(!actions->localizedActionName(decrease).isEmpty());

    // The actions step as the arrow keys do, with everything a step brings.
    actions->doAction(increase);
    // Two steps from 200 give 202, hence 202 times 10 for the CPU and 202 times 5.0 for the link,
    // with LastFsb and the track bar following.
    actions->doAction(increase);
    QCOMPARE(Calc->Fsb->text(), QStringLiteral("202"));
    QCOMPARE(value->currentValue().toInt(), 202);
    QCOMPARE(Calc->TrackBarFSB->Position(), 202);
    QCOMPARE(LastFsb, 202);
    QCOMPARE(Calc->Cpu->text(), QStringLiteral("2020.00 MHz"));
    QCOMPARE(Calc->HT->text(), QStringLiteral("1010.00 MHz"));
    actions->doAction(decrease);
    QCOMPARE(Calc->Fsb->text(), QStringLiteral("201"));
    QCOMPARE(value->currentValue().toInt(), 201);
    // Stepping through the accessibility actions must not take the focus out of the edit.
    QCOMPARE(Calc->Fsb, QApplication::focusWidget());
}

// Supplies main. The generated moc file has to be included below, after the class, because a class
// with Q_OBJECT defined in a source file is visible to its meta-object code only there.
ZENTROVA_WINDOW_TEST_MAIN(CalcWindowTest)

#include "tst_calc.moc"
