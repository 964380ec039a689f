// What a screen reader reads of a list as the user tabs to it: the list's name from its
// caption, its value, and the opened list as its child. Qt from 6.8 gives the value itself; older
// Qt's view is ours, with the value as the list's text. (What is told on each change goes over
// AT-SPI: tests/app.)

#include "tests/main/calc_fixture.h"

#include <QAbstractItemView>
#include <QAccessible>

namespace {

// What the list offers as its value to a screen reader that reads it on focus: its text where
// it has one, its value otherwise.
QString listValue(TComboBox *list)
{
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(list);
    if (QAccessibleTextInterface *text = face->textInterface())
        return text->text(0, text->characterCount());
    return face->text(QAccessible::Value);
}

} // namespace

class HeardTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup();
    void listValueOnFocus_data();
    void listValueOnFocus();
};

void HeardTest::cleanup()
{
    stopCalc();
}

void HeardTest::listValueOnFocus_data()
{
    QTest::addColumn<TComboBox * TCalc::*>("list");
    QTest::addColumn<int>("downs"); // Down keys pressed on the list
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("value");
    QTest::newRow("CPU multiplier") << &TCalc::Multi << 0 << "CPU multiplier" << "10";
    QTest::newRow("memory clock") << &TCalc::MaxMem << 0 << "Memory clock" << "200";
    QTest::newRow("HTT multiplier") << &TCalc::LDT << 0 << "HTT multiplier" << "5.0";
    QTest::newRow("HTT multiplier after two steps down")
        << &TCalc::LDT << 2 << "HTT multiplier" << "3.0";
}

void HeardTest::listValueOnFocus()
{
    QFETCH(TComboBox * TCalc::*, list);
    QFETCH(int, downs);
    QFETCH(QString, name);
    QFETCH(QString, value);
    startCalc();
    TComboBox *box = Calc->*list;
    box->setFocus(Qt::TabFocusReason);
    for (int i = 0; i < downs; ++i)
        QTest::keyClick(box, Qt::Key_Down);
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(box);
    QCOMPARE(face->role(), QAccessible::ComboBox);
    QCOMPARE(listValue(box), value);
    QStringList labels;
    for (const auto &[other, relation] : face->relations(QAccessible::Label))
        labels << other->text(QAccessible::Name);
    QVERIFY2(labels.contains(name), qPrintable(labels.join(", ")));
    // The opened list is still there to be read, item by item.
    QCOMPARE(face->childCount(), 1);
    QCOMPARE(face->child(0)->object(), static_cast<QObject *>(box->view()));
    QVERIFY(face->actionInterface());
    QVERIFY(face->actionInterface()->actionNames().contains(
        QAccessibleActionInterface::showMenuAction()));
}

ZENTROVA_WINDOW_TEST_MAIN(HeardTest)

#include "tst_heard.moc"
