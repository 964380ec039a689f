#include "toolkit/integer_reading.h"

namespace {

int digitValue(QChar c, int base)
{
    const char16_t u = c.unicode();
    int value = -1;
    if (u >= u'0' && u <= u'9')
        value = u - u'0';
    else if (u >= u'a' && u <= u'f')
        value = u - u'a' + 10;
    else if (u >= u'A' && u <= u'F')
        value = u - u'A' + 10;
    return value < base ? value : -1;
}

} // namespace

std::optional<std::int32_t> ReadInteger(QStringView text)
{
    qsizetype pos = 0;
    while (pos < text.size() && text[pos] == u' ')
        ++pos;

    bool negative = false;
    int base = 10;
    const QStringView rest = text.mid(pos);
    if (rest.startsWith(u'$') || rest.startsWith(u'x') || rest.startsWith(u'X')) {
        base = 16;
        pos += 1;
    } else if (rest.startsWith(u"0x") || rest.startsWith(u"0X")) {
        base = 16;
        pos += 2;
    } else if (rest.startsWith(u'+') || rest.startsWith(u'-')) {
        negative = rest.startsWith(u'-');
        pos += 1;
    }

    if (pos == text.size())
        return std::nullopt;

    // 64 bits: a hexadecimal text may fill all 32, a decimal one must stay in the signed range.
    std::int64_t magnitude = 0;
    for (; pos < text.size(); ++pos) {
        const int digit = digitValue(text[pos], base);
        if (digit < 0)
            return std::nullopt;
        magnitude = magnitude * base + digit;
        if (magnitude > 0xFFFFFFFFLL)
            return std::nullopt;
    }

    if (base == 16)
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(magnitude));
    if (negative)
        magnitude = -magnitude;
    if (magnitude < INT32_MIN || magnitude > INT32_MAX)
        return std::nullopt;
    return static_cast<std::int32_t>(magnitude);
}

QString WithPlainDigits(QStringView text)
{
    QString plain;
    plain.reserve(text.size());
    for (qsizetype pos = 0; pos < text.size(); ++pos) {
        char32_t c = text[pos].unicode();
        qsizetype units = 1;
        if (QChar::isHighSurrogate(c) && pos + 1 < text.size() && text[pos + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text[pos], text[pos + 1]);
            units = 2;
        }
        if (c > 0x7F && QChar::isDigit(c))
            plain += QChar(char16_t(u'0' + QChar::digitValue(c)));
        else
            plain += text.mid(pos, units);
        pos += units - 1;
    }
    return plain;
}
