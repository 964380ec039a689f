#include "toolkit/tcombobox.h"
#include "toolkit/tspinedit.h"
#include "toolkit/ttrackbar.h"

#include <QApplication>
#include <QTest>

// What the program's own writes to the input controls do: the clamping, and which writes raise
// OnChange. The window's handlers rely on both to end the echo between the edit and the track
// bar.
class ControlsTest : public QObject {
    Q_OBJECT

private slots:
    void valueWrite_data();
    void valueWrite();
    void changeArrivesInsideTheWrite();
    void positionWrite_data();
    void positionWrite();
    void programSelectionIsSilent();
};

void ControlsTest::valueWrite_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<qint64>("value");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("changes");

    // clang-format off
    QTest::newRow("within the range") << "200" << qint64(300) << "300" << 1;
    QTest::newRow("the text already there") << "300" << qint64(300) << "300" << 0;
    QTest::newRow("above the range") << "200" << qint64(600) << "500" << 1;
    QTest::newRow("above, at the bound already") << "500" << qint64(9999) << "500" << 0;
    QTest::newRow("below the range") << "200" << qint64(-5) << "100" << 1;
    QTest::newRow("far beyond 32 bits") << "200" << qint64(-(1LL << 40)) << "100" << 1;
    QTest::newRow("hexadecimal text of the same number") << "$FA" << qint64(250) << "250" << 1;
    QTest::newRow("leading zero") << "099" << qint64(99) << "100" << 1;
    QTest::newRow("empty text") << "" << qint64(100) << "100" << 1;
    // clang-format on
}

void ControlsTest::valueWrite()
{
    QFETCH(QString, before);
    QFETCH(qint64, value);
    QFETCH(QString, text);
    QFETCH(int, changes);

    TSpinEdit edit(nullptr);
    edit.MinValue = 100;
    edit.MaxValue = 500;
    edit.setMaxLength(3);
    edit.setText(before);
    int raised = 0;
    edit.OnChange = [&](TObject *sender) {
        QCOMPARE(sender, &edit);
        ++raised;
    };
    edit.SetValue(value);
    QCOMPARE(edit.text(), text);
    QCOMPARE(raised, changes);
}

void ControlsTest::changeArrivesInsideTheWrite()
{
    TSpinEdit edit(nullptr);
    edit.MinValue = 100;
    edit.MaxValue = 500;
    edit.setMaxLength(3);
    edit.setText(QStringLiteral("200"));
    QStringList seen;
    // A handler that writes again, as the echo does: the inner change runs inside the outer.
    edit.OnChange = [&](TObject *) {
        seen << edit.text();
        if (edit.text() == QLatin1String("300"))
            edit.SetValue(400);
    };
    edit.SetValue(300);
    QCOMPARE(seen, QStringList({ "300", "400" }));
    QCOMPARE(edit.text(), QStringLiteral("400"));
}

void ControlsTest::positionWrite_data()
{
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("thumb");
    QTest::addColumn<int>("changes");

    QTest::newRow("within the range") << 200 << 300 << 300 << 1;
    QTest::newRow("where the thumb stands") << 200 << 200 << 200 << 0;
    QTest::newRow("above the range") << 200 << 900 << 500 << 1;
    QTest::newRow("above, at the end already") << 500 << 900 << 500 << 0;
    QTest::newRow("below the range") << 200 << -5 << 100 << 1;
}

void ControlsTest::positionWrite()
{
    QFETCH(int, before);
    QFETCH(int, position);
    QFETCH(int, thumb);
    QFETCH(int, changes);

    TTrackBar bar(nullptr);
    bar.setRange(100, 500);
    bar.SetPosition(before);
    int raised = 0;
    bar.OnChange = [&](TObject *) {
        // Raised once the thumb stands at its new place.
        QCOMPARE(bar.Position(), thumb);
        ++raised;
    };
    bar.SetPosition(position);
    QCOMPARE(bar.Position(), thumb);
    QCOMPARE(raised, changes);
}

void ControlsTest::programSelectionIsSilent()
{
    TComboBox list(nullptr);
    list.addItems({ "5.0", "4.0", "3.0" });
    int raised = 0;
    list.OnChange = [&](TObject *) { ++raised; };
    list.SetItemIndex(2);
    QCOMPARE(list.ItemIndex(), 2);
    QCOMPARE(list.currentText(), QStringLiteral("3.0"));
    QCOMPARE(raised, 0);
}

QTEST_MAIN(ControlsTest)

#include "tst_controls.moc"
