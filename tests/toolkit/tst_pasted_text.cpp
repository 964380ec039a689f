#include "toolkit/pasted_text.h"

#include <QApplication>
#include <QImage>
#include <QMimeData>
#include <QTest>

// What a paste takes from the clipboard, and where it is cut to fit the edit.
class PastedTextTest : public QObject {
    Q_OBJECT

private slots:
    void wholeCharacters_data();
    void wholeCharacters();
    void clipboardText_data();
    void clipboardText();
};

void PastedTextTest::wholeCharacters_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("room");
    QTest::addColumn<QString>("cut");

    const QString grinning = QString::fromUtf8("\xF0\x9F\x98\x80"); // U+1F600, two units
    const QString accent = QString::fromUtf8("\xCC\x81"); // U+0301, combines with the e before
    // clang-format off
    QTest::newRow("fits") << "123" << 3 << "123";
    QTest::newRow("shorter than the room") << "1" << 3 << "1";
    QTest::newRow("cut at the room") << "12345" << 3 << "123";
    QTest::newRow("no room") << "123" << 0 << "";
    QTest::newRow("less than no room") << "123" << -1 << "";
    QTest::newRow("empty") << "" << 3 << "";
    QTest::newRow("emoji that fits") << "1" + grinning << 3 << "1" + grinning;
    QTest::newRow("emoji across the limit") << "12" + grinning << 3 << "12";
    QTest::newRow("emoji first, no room for it") << grinning + "1" << 1 << "";
    QTest::newRow("two emoji, room for one") << grinning + grinning << 3 << grinning;
    QTest::newRow("combining mark across the limit") << "12e" + accent << 3 << "12";
    QTest::newRow("combining mark that fits") << "1e" + accent + "2" << 3 << "1e" + accent;
    // clang-format on
}

void PastedTextTest::wholeCharacters()
{
    QFETCH(QString, text);
    QFETCH(int, room);
    QFETCH(QString, cut);
    QCOMPARE(WholeCharacters(text, room), cut);
}

void PastedTextTest::clipboardText_data()
{
    QTest::addColumn<QString>("holds");
    QTest::addColumn<QString>("text");
    QTest::newRow("text") << "text"
                          << "250";
    QTest::newRow("empty text") << "empty text"
                                << "";
    QTest::newRow("a picture only") << "picture"
                                    << "";
    QTest::newRow("nothing at all") << "nothing"
                                    << "";
}

void PastedTextTest::clipboardText()
{
    QFETCH(QString, holds);
    QFETCH(QString, text);

    QClipboard *clipboard = QGuiApplication::clipboard();
    if (holds == QLatin1String("text")) {
        clipboard->setText(QStringLiteral("250"));
    } else if (holds == QLatin1String("empty text")) {
        clipboard->setText(QString());
    } else if (holds == QLatin1String("picture")) {
        clipboard->setImage(QImage(4, 4, QImage::Format_RGB32));
    } else {
        // What an owner that never answers leaves the platform with: no forms at all.
        clipboard->setMimeData(new QMimeData);
    }
    QCOMPARE(ClipboardText(QClipboard::Clipboard), text);
}

QTEST_MAIN(PastedTextTest)
#include "tst_pasted_text.moc"
