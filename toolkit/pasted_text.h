#pragma once

#include <QClipboard>
#include <QString>

// The text a paste takes from the clipboard; empty when the clipboard yields none: it is
// empty, holds no text, or its owner never answers. The owner is asked as little as possible,
// because the platform waits for each answer up to its time-out while the window stands still.
QString ClipboardText(QClipboard::Mode mode);

// The longest start of text that takes at most room UTF-16 units, the unit of the edit's
// length limit, cut between whole characters: never inside a surrogate pair, nor between a
// character and the marks that combine with it.
QString WholeCharacters(const QString &text, int room);
