#include "toolkit/pasted_text.h"

#include <QGuiApplication>
#include <QMimeData>
#include <QTextBoundaryFinder>
#include <algorithm>

QString ClipboardText(QClipboard::Mode mode)
{
    const QMimeData *data = QGuiApplication::clipboard()->mimeData(mode);
    if (!data)
        return {};
    // A silent owner fails here once; asking for the text would wait on it for each form tried.
    if (data->formats().isEmpty())
        return {};
    return data->text();
}

QString WholeCharacters(const QString &text, int room)
{
    if (room <= 0)
        return {};
    if (text.size() <= room)
        return text;
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, text);
    characters.setPosition(int(room));
    if (!characters.isAtBoundary())
        characters.toPreviousBoundary();
    return text.left(std::max<qsizetype>(characters.position(), 0));
}
