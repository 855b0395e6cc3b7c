// Flows paragraphs of styled pieces into lines: measured once per font, broken into lines per width.
#pragma once

#include "src/shared/html_content/html_pieces.h"

#include <QFont>
#include <QHash>
#include <QRectF>
#include <QSizeF>
#include <QVector>

namespace html {

struct RichFonts {
    QFont regular; // plain runs
    QFont bold;    // weight 700
    QFont italic;
    QFont chip;    // weight 900
};

struct ChipStyle {
    qreal margin = 3;     // each side of a chip's label
    qreal signMargin = 5; // sign chips stand a little further apart
    qreal iconSize = 0;   // compact chips carry an icon after the label
    qreal iconGap = 2;
};

class RichTextLayout
{
public:
    enum class BoxKind { Chip, Image };

    struct TextRun {
        int paragraph;
        int start;
        int length;
        int font; // 0 regular, 1 bold, 2 italic
        QPointF origin; // baseline start
    };
    struct Box {
        BoxKind kind;
        int paragraph;
        int piece;
        QRectF rect;
    };
    struct Line {
        qreal top;
        qreal bottom;
        int runBegin, runEnd;
        int boxBegin, boxEnd;
    };

    void setParagraphs(const QList<Paragraph> &paragraphs);
    const QList<Paragraph> &paragraphs() const { return m_paragraphs; }
    void setFonts(const RichFonts &fonts);
    const RichFonts &fonts() const { return m_fonts; }
    void setChipStyle(const ChipStyle &style);
    // Multiple of the regular font's size; 0 keeps the font's own line spacing.
    void setLineHeightFactor(qreal factor);
    void setParagraphGap(qreal gap);

    // An image's natural size once known; until then it takes a full-width placeholder.
    void setImageSize(int paragraph, int piece, QSizeF size);

    // Measures the pieces; layout() calls it when fonts or pieces changed.
    void prepare();
    // Breaks into lines for the width; returns the height. Cached for an unchanged width.
    qreal layout(qreal width);
    qreal height() const { return m_height; }
    // The width of the longest line when nothing wraps.
    qreal naturalWidth();

    const QVector<Line> &lines() const { return m_lines; }
    const QVector<TextRun> &runs() const { return m_runs; }
    const QVector<Box> &boxes() const { return m_boxes; }
    QString runText(const TextRun &run) const;
    const QFont &runFont(const TextRun &run) const;
    // The lines that meet the vertical span [top, bottom].
    std::pair<int, int> linesBetween(qreal top, qreal bottom) const;
    // The chip or image under a point, or -1.
    int boxAt(QPointF point) const;

    qreal chipMargin(PieceKind kind) const;

private:
    enum class AtomKind : quint8 { Text, Chip, Image, Break };
    struct Atom {
        AtomKind kind;
        quint8 font;
        bool breakBefore;
        int piece;
        int start;
        int length;
        qreal width;        // advance with trailing spaces
        qreal trimmedWidth; // advance without them
        qreal height;       // chips
    };
    struct Prepared {
        QString text; // the paragraph's text runs, objects as U+FFFC
        QVector<Atom> atoms;
    };

    qreal advance(int font, const QString &text);
    void layoutParagraph(int index, qreal width, qreal &y);

    QList<Paragraph> m_paragraphs;
    QVector<Prepared> m_prepared;
    RichFonts m_fonts;
    ChipStyle m_chipStyle;
    qreal m_lineFactor = 1.5;
    qreal m_gap = 5;
    qreal m_placeholderHeight = 55;
    QHash<quint64, QSizeF> m_imageSizes;
    QHash<QString, qreal> m_widthCache[4];
    bool m_prepareDirty = true;
    bool m_layoutDirty = true;

    qreal m_width = -1;
    qreal m_height = 0;
    qreal m_textLineHeight = 0;
    qreal m_baselineInLine = 0;
    QVector<Line> m_lines;
    QVector<TextRun> m_runs;
    QVector<Box> m_boxes;
};

} // namespace html
