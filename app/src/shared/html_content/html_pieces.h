// Cuts the service's rich text into paragraphs of styled pieces (the renderer's document model).
#pragma once

#include <QList>
#include <QString>
#include <QMetaType>
#include <QUrl>

namespace html {

enum class PieceKind { Plain, Bold, Italic, RuleChip, SignChip, MarkChip, Link, Image };

struct Piece {
    PieceKind kind = PieceKind::Plain;
    QString text;   // shown text; a chip's number; "Открыть" for a link; empty for an image
    QString target; // a link's href or an image's src, as written in the text

    bool operator==(const Piece &other) const = default;
};

using Paragraph = QList<Piece>;

// The full renderer's pipeline: p, div, ul and ol blocks, links and images.
QList<Paragraph> parse(const QString &source);

// The reduced pipeline of the pop-up's rule tiles: no ol blocks, links or images, source
// line feeds dropped.
QList<Paragraph> parseCompact(const QString &source);

// The raw view: every line end marked with "⏎".
QString rawText(const QString &source);

bool isChip(PieceKind kind);

// What a rule, sign or marking chip opens: the path word, the answer key and the title prefix.
struct ChipTarget {
    QString pluralKind;
    QString singularKind;
    QString titlePrefix;
};
// `compact` is true for chips of the pop-up's own tiles (their markings read "Разметка").
ChipTarget chipTarget(PieceKind kind, bool compact);

// An image src resolved against the content host; empty when it names another host or
// there is no src at all.
QUrl imageUrl(const QString &src);

} // namespace html

Q_DECLARE_METATYPE(html::ChipTarget)
