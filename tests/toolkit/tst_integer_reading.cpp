#include "toolkit/integer_reading.h"
#include "toolkit/tspinedit.h"

#include <QApplication>
#include <QRegularExpression>
#include <QTest>

#include <optional>

namespace {

// The reading rule written a second time, from its description rather than from the reader:
// leading spaces, then a signed decimal or a prefixed hexadecimal number, then nothing.
std::optional<std::int32_t> referenceReading(const QString &text)
{
    static const QRegularExpression rule(QStringLiteral(
        "^ *(?:(?<sign>[+-]?)(?<decimal>[0-9]+)|(?:\\$|0[xX]|[xX])(?<hex>[0-9a-fA-F]+))$"));
    const QRegularExpressionMatch match = rule.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    bool ok = false;
    if (match.hasCaptured(u"hex")) {
        const qint64 value = match.captured(u"hex").toLongLong(&ok, 16);
        return ok && value <= 0xFFFFFFFFLL ? std::optional(std::int32_t(quint32(value)))
                                           : std::nullopt;
    }
    qint64 value = match.captured(u"decimal").toLongLong(&ok, 10);
    if (match.captured(u"sign") == u"-")
        value = -value;
    return ok && value >= INT32_MIN && value <= INT32_MAX ? std::optional(std::int32_t(value))
                                                          : std::nullopt;
}

QString describe(std::optional<std::int32_t> reading)
{
    return reading ? QString::number(*reading) : QStringLiteral("no integer");
}

// Digits, signs, the prefixes' characters, hexadecimal letters of both cases, space, both
// decimal separators, letters beyond f, a tab and a digit of another script.
const QString alphabet = QStringLiteral("0123456789+-$xXabcdefABCDEF .,gGz\t") + QChar(0x0663);

// Every text of up to three characters over the alphabet, in a fixed order.
QStringList allShortTexts()
{
    QStringList texts { QString() };
    qsizetype begin = 0;
    for (int length = 1; length <= 3; ++length) {
        const qsizetype end = texts.size();
        for (qsizetype i = begin; i < end; ++i)
            for (const QChar c : alphabet)
                texts << texts[i] + c;
        begin = end;
    }
    return texts;
}

} // namespace

class IntegerReadingTest : public QObject {
    Q_OBJECT

private slots:
    void examples_data();
    void examples();
    void everyShortTextAgreesWithTheReference();
    void valueOfEveryShortText();
};

void IntegerReadingTest::examples_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("readable");
    QTest::addColumn<int>("number");

    QTest::newRow("plain") << "250" << true << 250;
    QTest::newRow("leading zero") << "099" << true << 99;
    QTest::newRow("minus zero") << "-0" << true << 0;
    QTest::newRow("plus sign") << "+20" << true << 20;
    QTest::newRow("leading spaces") << "  7" << true << 7;
    QTest::newRow("dollar prefix") << "$FA" << true << 250;
    QTest::newRow("x prefix") << "xff" << true << 255;
    QTest::newRow("X prefix") << "X1a" << true << 26;
    QTest::newRow("0x prefix") << "0xF" << true << 15;
    QTest::newRow("0X prefix") << "0X9" << true << 9;
    QTest::newRow("empty") << "" << false << 0;
    QTest::newRow("spaces alone") << "   " << false << 0;
    QTest::newRow("sign alone") << "-" << false << 0;
    QTest::newRow("prefix alone") << "0x" << false << 0;
    QTest::newRow("sign before prefix") << "-$1" << false << 0;
    QTest::newRow("decimal separator") << "1.5" << false << 0;
    QTest::newRow("comma") << "1,5" << false << 0;
    QTest::newRow("trailing space") << "12 " << false << 0;
    QTest::newRow("space after sign") << "- 5" << false << 0;
    QTest::newRow("hex digit without prefix") << "1a" << false << 0;
    QTest::newRow("leading tab") << "\t5" << false << 0;
    QTest::newRow("digit of another script") << QString(QChar(0x0663)) << false << 0;
    QTest::newRow("largest") << "2147483647" << true << 2147483647;
    QTest::newRow("smallest") << "-2147483648" << true << int(INT32_MIN);
    QTest::newRow("beyond 32 bits") << "2147483648" << false << 0;
    QTest::newRow("hexadecimal 32-bit pattern") << "$FFFFFFFF" << true << -1;
    QTest::newRow("hexadecimal beyond 32 bits") << "$100000000" << false << 0;
}

void IntegerReadingTest::examples()
{
    QFETCH(QString, text);
    QFETCH(bool, readable);
    QFETCH(int, number);

    const std::optional<std::int32_t> reading = ReadInteger(text);
    QCOMPARE(reading.has_value(), readable);
    if (readable)
        QCOMPARE(*reading, number);
    QCOMPARE(describe(referenceReading(text)), describe(reading));
}

void IntegerReadingTest::everyShortTextAgreesWithTheReference()
{
    const QStringList texts = allShortTexts();
    int readable = 0;
    for (const QString &text : texts) {
        const std::optional<std::int32_t> expected = referenceReading(text);
        const std::optional<std::int32_t> actual = ReadInteger(text);
        if (actual != expected)
            QFAIL(qPrintable(QStringLiteral("\"%1\" reads as %2, expected %3")
                    .arg(text, describe(actual), describe(expected))));
        if (actual) {
            ++readable;
            // Within three characters: decimals from -99 to 999, hexadecimals up to 255.
            QVERIFY2(*actual >= -99 && *actual <= 999, qPrintable(text));
        }
    }
    // The alphabet makes both kinds common; an empty intersection would make the test vacuous.
    QVERIFY(readable > 1000);
}

void IntegerReadingTest::valueOfEveryShortText()
{
    TSpinEdit edit(nullptr);
    edit.MinValue = 100;
    edit.MaxValue = 500;
    edit.setMaxLength(3);
    for (const QString &text : allShortTexts()) {
        edit.setText(text);
        QCOMPARE(edit.text(), text);
        // Unclamped, and MinValue for a text that reads as no integer.
        const std::int32_t expected = referenceReading(text).value_or(100);
        if (edit.Value() != expected)
            QFAIL(qPrintable(QStringLiteral("Value of \"%1\" is %2, expected %3")
                    .arg(text)
                    .arg(edit.Value())
                    .arg(expected)));
    }
}

QTEST_MAIN(IntegerReadingTest)

#include "tst_integer_reading.moc"
