// The middle button pastes the X selection into the reference-clock edit, as on an X desktop.
// The offscreen platform has no selection, so this window runs on an X server of its own.

#include "main/calc.h"
#include "tests/main/calc_fixture.h"
#include "tests/main/input_fixture.h"
#include "tests/main/own_x_server.h"

#include <QClipboard>

class SelectionPasteTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void middleButtonPastesTheSelection_data();
    void middleButtonPastesTheSelection();
};

void SelectionPasteTest::initTestCase()
{
    QVERIFY2(OwnXServer::failure.isEmpty(), qPrintable(OwnXServer::failure));
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    QVERIFY(QGuiApplication::clipboard()->supportsSelection());
}

void SelectionPasteTest::init()
{
    startCalcOnOwnServer();
    QCOMPARE(QApplication::focusWidget(), Calc->Fsb);
    QCOMPARE(Calc->Fsb->selectedText(), QStringLiteral("200"));
}

void SelectionPasteTest::cleanup()
{
    stopCalc();
}

void SelectionPasteTest::middleButtonPastesTheSelection_data()
{
    QTest::addColumn<bool>("emptied"); // the edit's text deleted first, leaving room
    QTest::addColumn<QString>("selection");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("accepted"); // LastFsb and the thumb afterwards
    QTest::addColumn<int>("changes"); // OnChange of the edit, from the paste
    QTest::addColumn<int>("calculations");

    QTest::newRow("250 accepted") << true << "250" << "250" << 250 << 1 << 1;
    QTest::newRow("abc pending, not filtered") << true << "abc" << "abc" << 200 << 1 << 0;
    QTest::newRow("$FA accepted and rewritten") << true << "$FA" << "250" << 250 << 2 << 2;
    QTest::newRow("cut at three characters") << true << "12345" << "123" << 123 << 1 << 1;
    QTest::newRow("out of range, pending") << true << "99" << "99" << 200 << 1 << 0;
    QTest::newRow("empty selection") << true << "" << "" << 200 << 0 << 0;
    // The middle button places the caret and replaces nothing: a full text takes nothing in.
    QTest::newRow("into the selected full text") << false << "3" << "200" << 200 << 0 << 0;
}

void SelectionPasteTest::middleButtonPastesTheSelection()
{
    QFETCH(bool, emptied);
    QFETCH(QString, selection);
    QFETCH(QString, text);
    QFETCH(int, accepted);
    QFETCH(int, changes);
    QFETCH(int, calculations);

    TSpinEdit *const edit = Calc->Fsb;
    if (emptied)
        QTest::keyClick(edit, Qt::Key_Delete);
    QCOMPARE(edit->text(), emptied ? QString() : QStringLiteral("200"));
    const int calculationsBefore = calculationCount();
    QGuiApplication::clipboard()->setText(selection, QClipboard::Selection);
    QCOMPARE(QGuiApplication::clipboard()->text(QClipboard::Selection), selection);
    EventCounter change(edit->OnChange);

    QTest::mouseClick(edit, Qt::MiddleButton, {}, QPoint(4, edit->height() / 2));

    QCOMPARE(edit->text(), text);
    QCOMPARE(change.count, changes);
    QCOMPARE(calculationCount() - calculationsBefore, calculations);
    QCOMPARE(LastFsb, accepted);
    QCOMPARE(Calc->TrackBarFSB->Position(), accepted);
    QCOMPARE(resultTexts(*Calc), modelTexts(*Calc, accepted));
    QCOMPARE(QApplication::focusWidget(), edit);
}

ZENTROVA_WINDOW_TEST_MAIN_IN(SelectionPasteTest, OwnXServer)

#include "tst_selection_paste.moc"
