// The window on a desktop that has neither the designed face nor its stand-in, only DejaVu: a
// wider face, whose captions would run into the inputs and results beside them at the designed
// size. The font system here is one of the test's own making that offers DejaVu alone, with the
// desktop's usual rules for which face is its sans face.

#include "app/program.h"
#include "main/calc.h"
#include "model/text.h"
#include "tests/main/calc_fixture.h"

#include <QAccessible>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QTemporaryDir>

namespace {

// Every caption, and the width it had in the designed face.
const std::pair<const char *, int> designedWidths[]
    = { { "LabelFsb", 51 }, { "LabelMHz1", 22 }, { "LabelMulti", 65 }, { "LabelMaxMem", 66 },
          { "LabelMHz2", 22 }, { "LabelLDT", 65 }, { "LabelMem", 69 }, { "LabelDivider", 71 },
          { "LabelCPU", 54 }, { "LabelHT", 125 }, { "URLTarnel", 111 }, { "URLAMD", 70 } };

} // namespace

class WindowFontTest : public QObject {
    Q_OBJECT

private slots:
    void init() { startCalc(); }
    void cleanup() { stopCalc(); }

    void onlyDejaVuIsOffered();
    void everyControlTakesTheSansFace();
    void captionFitsItsDesignedWidth_data();
    void captionFitsItsDesignedWidth();
    void largestSizeThatFits();
    void captionsEndBeforeTheirInputsAndResults();
    void screenReaderMeetsControlsInReadingOrder_data();
    void screenReaderMeetsControlsInReadingOrder();
};

void WindowFontTest::onlyDejaVuIsOffered()
{
    // Qt also lists the font system's generic names.
    const QStringList generic { "Sans Serif", "Serif", "Monospace" };
    for (const QString &family : QFontDatabase::families())
        QVERIFY2(family.startsWith(QStringLiteral("DejaVu")) || generic.contains(family),
            qPrintable(family + " is offered"));
}

void WindowFontTest::everyControlTakesTheSansFace()
{
    const int size = QFontInfo(Calc->LabelFsb->font()).pixelSize();
    QVERIFY(size <= 11);
    for (QWidget *control : Calc->findChildren<QWidget *>()) {
        if (control->objectName().isEmpty() || control->objectName().startsWith("qt_"))
            continue;
        const QFontInfo used(control->font());
        QCOMPARE(used.family(), QStringLiteral("DejaVu Sans"));
        QCOMPARE(used.pixelSize(), size);
    }
    QVERIFY(Calc->Cpu->font().bold());
    QVERIFY(!Calc->LabelCPU->font().bold());
}

void WindowFontTest::captionFitsItsDesignedWidth_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("width");

    for (const auto &[name, width] : designedWidths)
        QTest::newRow(name) << QString::fromLatin1(name) << width;
}

void WindowFontTest::captionFitsItsDesignedWidth()
{
    QFETCH(QString, name);
    QFETCH(int, width);

    auto *label = Calc->findChild<TLabel *>(name);
    QVERIFY(label);
    QVERIFY2(label->width() <= width,
        qPrintable(QStringLiteral("%1 px wide, designed %2").arg(label->width()).arg(width)));
    // The label is as wide as its text: nothing of the caption is cut off.
    QCOMPARE(label->width(), QFontMetrics(label->font()).horizontalAdvance(label->text()));
}

void WindowFontTest::largestSizeThatFits()
{
    // One pixel more, and some caption would be wider than designed.
    QFont larger = Calc->LabelFsb->font();
    larger.setPixelSize(QFontInfo(larger).pixelSize() + 1);
    const QFontMetrics metrics(larger);
    QStringList tooWide;
    for (const auto &[name, width] : designedWidths) {
        const auto *label = Calc->findChild<TLabel *>(QString::fromLatin1(name));
        QVERIFY(label);
        if (metrics.horizontalAdvance(label->text()) > width)
            tooWide << label->objectName();
    }
    QVERIFY2(!tooWide.isEmpty(), "a larger size would fit as well");
}

void WindowFontTest::captionsEndBeforeTheirInputsAndResults()
{
    // "HyperTransport bus speed" was covered by its result; now each caption leaves a gap.
    for (TLabel *label : { Calc->LabelFsb, Calc->LabelMulti, Calc->LabelMaxMem, Calc->LabelLDT })
        QVERIFY2(label->geometry().right() < Calc->Fsb->x(), qPrintable(label->objectName()));
    for (TLabel *label : { Calc->LabelCPU, Calc->LabelDivider, Calc->LabelMem, Calc->LabelHT })
        QVERIFY2(label->geometry().right() < Calc->HT->x(), qPrintable(label->objectName()));
}

// A screen reader walks the window's objects from the top left, as the eye reads it: in each row
// a caption before its input or result and a unit after, whatever order the definition made them
// in. The wider face moves no control out of its row.
void WindowFontTest::screenReaderMeetsControlsInReadingOrder_data()
{
    QTest::addColumn<QString>("container"); // none: the window
    QTest::addColumn<QStringList>("objects");
    QTest::addColumn<QStringList>("names"); // none: the inputs name themselves

    QTest::newRow("window") << QString()
                            << QStringList { "GroupBoxLeft", "GroupBoxRight", "CalcExit",
                                   "ImageTarnel", "ImageAMD", "URLTarnel", "URLAMD" }
                            << QStringList { "BIOS settings", "Calculated values", "Exit", "", "",
                                   "www.tarnel.example", "www.amd.com" };
    QTest::newRow("BIOS settings")
        << "GroupBoxLeft"
        << QStringList { "LabelFsb", "Fsb", "LabelMHz1", "TrackBarFSB", "LabelMulti", "Multi",
               "LabelMaxMem", "MaxMem", "LabelMHz2", "LabelLDT", "LDT" }
        << QStringList();
    QTest::newRow("Calculated values")
        << "GroupBoxRight"
        << QStringList { "LabelCPU", "Cpu", "LabelDivider", "Divider", "LabelMem", "Mem", "LabelHT",
               "HT" }
        << QStringList { "CPU speed", "2000.00 MHz", "Memory divider", "10", "Memory speed",
               "200.00 MHz", "HyperTransport bus speed", "1000.00 MHz" };
}

void WindowFontTest::screenReaderMeetsControlsInReadingOrder()
{
    QFETCH(QString, container);
    QFETCH(QStringList, objects);
    QFETCH(QStringList, names);
    QWidget *const within = container.isEmpty() ? Calc : Calc->findChild<QWidget *>(container);
    QVERIFY(within);
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(within);
    QVERIFY(face);
    QStringList metObjects;
    QStringList metNames;
    for (int i = 0; i < face->childCount(); ++i) {
        metObjects << face->child(i)->object()->objectName();
        metNames << face->child(i)->text(QAccessible::Name);
    }
    QCOMPARE(metObjects, objects);
    if (!names.isEmpty())
        QCOMPARE(metNames, names);
    // The window itself is a frame named by its caption, which a screen reader's title command
    // reads.
    if (within == Calc) {
        QCOMPARE(face->role(), QAccessible::Window);
        QCOMPARE(face->text(QAccessible::Name), QStringLiteral("Zentrova"));
    }
}

// A font system that offers DejaVu alone: its folder, the desktop's rules for generic faces,
// and nothing of the user's. Should it fail to be made, onlyDejaVuIsOffered says so.
class DejaVuAlone {
public:
    DejaVuAlone()
    {
        if (!home_.isValid())
            return;
        QFile configuration(home_.filePath(QStringLiteral("fonts.conf")));
        if (!configuration.open(QIODevice::WriteOnly))
            return;
        configuration.write("<?xml version=\"1.0\"?>\n"
                            "<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
                            "<fontconfig>\n"
                            "  <dir>" ZENTROVA_DEJAVU_DIR "</dir>\n"
                            "  <include ignore_missing=\"yes\">/etc/fonts/conf.d</include>\n"
                            "  <cachedir>"
            + QFile::encodeName(home_.filePath(QStringLiteral("cache")))
            + "</cachedir>\n"
              "</fontconfig>\n");
        configuration.close();
        qputenv("FONTCONFIG_FILE", QFile::encodeName(configuration.fileName()));
        for (const char *variable : { "HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME" })
            qputenv(variable, QFile::encodeName(home_.path()));
    }

private:
    QTemporaryDir home_;
};

ZENTROVA_WINDOW_TEST_MAIN_IN(WindowFontTest, DejaVuAlone)

#include "tst_window_font.moc"
