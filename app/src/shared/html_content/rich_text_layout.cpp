/*
 * Breaks paragraphs of pieces into positioned lines, text runs and boxes for a given width,
 * without painting anything. prepare() joins each paragraph into one string and cuts it into
 * measured atoms, which do not depend on the width; layout() then fills lines with them from left
 * to right. The setters only mark work as due: new content, fonts or chip style repeat both
 * stages, while line height, gap and image sizes repeat just the second. Run and box queries read
 * the result of the last layout(), so that has to come first.
 */
#include "src/shared/html_content/rich_text_layout.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QTextBoundaryFinder>

#include <algorithm>

namespace html {
namespace {

constexpr QChar objectChar(0xFFFC);

// The paragraph fills the upper 32 bits and the piece the lower: paragraph 2, piece 3 gives
// 0x0000000200000003. Going through quint32 keeps the sign of one half out of the other.
quint64 imageKey(int paragraph, int piece)
{
    return (quint64(quint32(paragraph)) << 32) | quint32(piece);
}

// These numbers index m_widthCache and the font choices below: 0 regular, 1 bold, 2 italic. Chips
// use 3, which prepare() sets directly.
int fontOf(PieceKind kind)
{
    switch (kind) {
    case PieceKind::Bold:
        return 1;
    case PieceKind::Italic:
        return 2;
    default:
        return 0;
    }
}

bool isText(PieceKind kind)
{
    return kind == PieceKind::Plain || kind == PieceKind::Bold || kind == PieceKind::Italic;
}

qreal emSize(const QFont &font)
{
    // pixelSize() is -1 for a font set in points, so the resolved size is asked for instead.
    if (font.pixelSize() > 0)
        return font.pixelSize();
    return QFontInfo(font).pixelSize();
}

} // namespace

void RichTextLayout::setParagraphs(const QList<Paragraph> &paragraphs)
{
    m_paragraphs = paragraphs;
    // The sizes are keyed by position, which means nothing in a new list.
    m_imageSizes.clear();
    m_prepareDirty = true;
}

void RichTextLayout::setFonts(const RichFonts &fonts)
{
    if (fonts.regular == m_fonts.regular && fonts.bold == m_fonts.bold
        && fonts.italic == m_fonts.italic && fonts.chip == m_fonts.chip)
        return;
    m_fonts = fonts;
    // Cached widths were measured with the old fonts.
    for (auto &cache : m_widthCache)
        cache.clear();
    m_prepareDirty = true;
}

void RichTextLayout::setChipStyle(const ChipStyle &style)
{
    m_chipStyle = style;
    m_prepareDirty = true;
}

void RichTextLayout::setLineHeightFactor(qreal factor)
{
    m_lineFactor = factor;
    m_layoutDirty = true;
}

void RichTextLayout::setParagraphGap(qreal gap)
{
    m_gap = gap;
    m_layoutDirty = true;
}

void RichTextLayout::setImageSize(int paragraph, int piece, QSizeF size)
{
    m_imageSizes.insert(imageKey(paragraph, piece), size);
    // Atoms hold no image size, it is looked up while placing, so prepare() need not run again.
    m_layoutDirty = true;
}

qreal RichTextLayout::chipMargin(PieceKind kind) const
{
    return kind == PieceKind::SignChip ? m_chipStyle.signMargin : m_chipStyle.margin;
}

qreal RichTextLayout::advance(int font, const QString &text)
{
    // Service texts repeat their words a lot; shaping each distinct word once keeps
    // measuring a long chapter cheap.
    QHash<QString, qreal> &cache = m_widthCache[font];
    auto it = cache.constFind(text);
    if (it != cache.constEnd())
        return *it;
    const QFont &f = font == 1 ? m_fonts.bold : font == 2 ? m_fonts.italic : font == 3 ? m_fonts.chip
                                                                                        : m_fonts.regular;
    const qreal w = QFontMetricsF(f).horizontalAdvance(text);
    cache.insert(text, w);
    return w;
}

void RichTextLayout::prepare()
{
    if (!m_prepareDirty)
        return;
    m_prepareDirty = false;
    m_layoutDirty = true;

    const qreal spaceWidth[3] = {QFontMetricsF(m_fonts.regular).horizontalAdvance(QLatin1Char(' ')),
                                 QFontMetricsF(m_fonts.bold).horizontalAdvance(QLatin1Char(' ')),
                                 QFontMetricsF(m_fonts.italic).horizontalAdvance(QLatin1Char(' '))};
    const QFontMetricsF chipMetrics(m_fonts.chip);
    const qreal chipHeight = std::max(chipMetrics.ascent() + chipMetrics.descent(), m_chipStyle.iconSize);

    m_prepared.clear();
    m_prepared.reserve(m_paragraphs.size());
    for (const Paragraph &paragraph : std::as_const(m_paragraphs)) {
        Prepared pr;
        // Joining the pieces lets the break finder see words that run across a style change: a
        // bold "wo" followed by a plain "rd" has no break between them. A chip or image takes one
        // object character, so every position still maps to one piece.
        QVector<int> starts(paragraph.size());
        for (int i = 0; i < paragraph.size(); ++i) {
            starts[i] = pr.text.size();
            if (isText(paragraph[i].kind))
                pr.text += paragraph[i].text;
            else
                pr.text += objectChar;
        }
        const int n = pr.text.size();
        // One entry more than there are characters, because the finder also reports the end of the
        // text. Position 0 may stay false: the first atom starts a group in any case.
        QVector<bool> breakable(n + 1, false);
        QTextBoundaryFinder finder(QTextBoundaryFinder::Line, pr.text);
        for (qsizetype pos = finder.toNextBoundary(); pos > 0; pos = finder.toNextBoundary())
            breakable[pos] = true;

        for (int i = 0; i < paragraph.size(); ++i) {
            const Piece &piece = paragraph[i];
            const int s = starts[i];
            if (!isText(piece.kind)) {
                // Objects may always stand at the start or end of a line.
                breakable[s] = true;
                breakable[s + 1] = true;
            }
        }

        for (int i = 0; i < paragraph.size(); ++i) {
            const Piece &piece = paragraph[i];
            const int s = starts[i];
            if (piece.kind == PieceKind::Image) {
                pr.atoms.append({AtomKind::Image, 0, true, i, s, 1, 0, 0, 0});
                continue;
            }
            if (!isText(piece.kind)) {
                const qreal label = advance(3, piece.text);
                qreal w = label + 2 * chipMargin(piece.kind);
                if (m_chipStyle.iconSize > 0)
                    w += m_chipStyle.iconGap + m_chipStyle.iconSize;
                pr.atoms.append({AtomKind::Chip, 3, true, i, s, 1, w, w, chipHeight});
                continue;
            }
            const int font = fontOf(piece.kind);
            const int e = s + int(piece.text.size());
            // Adds the text from a up to b as one atom with two widths. For "word  " the trimmed
            // width is that of "word" and the full width adds two spaces, so trailing white space
            // can hang over the line's end without forcing a wrap. An empty range adds nothing.
            auto flush = [&](int a, int b) {
                if (b <= a)
                    return;
                int k = 0;
                while (b - k > a && pr.text.at(b - k - 1).isSpace())
                    ++k;
                const qreal trimmed = b - k > a ? advance(font, pr.text.mid(a, b - k - a)) : 0;
                pr.atoms.append({AtomKind::Text, quint8(font), breakable[a], i, a, b - a,
                                 trimmed + k * spaceWidth[font], trimmed, 0});
            };
            int segStart = s;
            for (int p = s; p < e; ++p) {
                // A line feed becomes an atom of its own and never part of a text run, so two in a
                // row give an empty line.
                if (pr.text.at(p) == QLatin1Char('\n')) {
                    flush(segStart, p);
                    pr.atoms.append({AtomKind::Break, 0, true, i, p, 1, 0, 0, 0});
                    segStart = p + 1;
                } else if (p > segStart && breakable[p]) {
                    flush(segStart, p);
                    segStart = p;
                }
            }
            flush(segStart, e);
        }
        m_prepared.append(std::move(pr));
    }
}

qreal RichTextLayout::layout(qreal width)
{
    // Has to come before the reuse check, because it raises m_layoutDirty when the atoms were
    // rebuilt.
    prepare();
    width = std::max<qreal>(width, 1);
    if (!m_layoutDirty && qFuzzyCompare(width, m_width))
        return m_height;
    m_layoutDirty = false;
    m_width = width;

    const QFontMetricsF fm(m_fonts.regular);
    const qreal textHeight = fm.ascent() + fm.descent();
    // With a factor of 1.5 and a 16-pixel font a line is 24 high. If ascent is 15 and descent 4,
    // the spare 5 is shared evenly above and below, and the baseline lies 2.5 + 15 = 17.5 from the
    // top.
    m_textLineHeight = m_lineFactor > 0 ? m_lineFactor * emSize(m_fonts.regular) : fm.lineSpacing();
    m_textLineHeight = std::max(m_textLineHeight, textHeight);
    m_baselineInLine = (m_textLineHeight - textHeight) / 2 + fm.ascent();

    m_lines.clear();
    m_runs.clear();
    m_boxes.clear();
    qreal y = 0;
    for (int i = 0; i < m_prepared.size(); ++i)
        layoutParagraph(i, width, y);
    m_height = y;
    return m_height;
}

void RichTextLayout::layoutParagraph(int index, qreal width, qreal &y)
{
    const Prepared &pr = m_prepared[index];
    const QVector<Atom> &atoms = pr.atoms;

    qreal lineTop = y;
    qreal x = 0;
    qreal imageHeight = 0;
    int runBegin = int(m_runs.size());
    int boxBegin = int(m_boxes.size());

    // Closes the current line. Vertical positions are set only here, because a later image can
    // still make the line taller. Text keeps to the bottom of a tall line: with a text height of
    // 24, a baseline at 17.5 and an image 100 high, the baseline lies at 100 - 6.5 = 93.5. Chips
    // are centred in that text strip, and images stand on the line's bottom edge.
    auto finishLine = [&] {
        const qreal lineHeight = std::max(m_textLineHeight, imageHeight);
        const qreal baseline = lineTop + lineHeight - (m_textLineHeight - m_baselineInLine);
        for (int r = runBegin; r < m_runs.size(); ++r)
            m_runs[r].origin.setY(baseline);
        for (int b = boxBegin; b < m_boxes.size(); ++b) {
            QRectF &rect = m_boxes[b].rect;
            if (m_boxes[b].kind == BoxKind::Chip)
                rect.moveTop(baseline - m_baselineInLine + (m_textLineHeight - rect.height()) / 2);
            else
                rect.moveTop(lineTop + lineHeight - rect.height());
        }
        m_lines.append({lineTop, lineTop + lineHeight, runBegin, int(m_runs.size()), boxBegin,
                        int(m_boxes.size())});
        lineTop += lineHeight;
        x = 0;
        imageHeight = 0;
        runBegin = int(m_runs.size());
        boxBegin = int(m_boxes.size());
    };

    // An image of unknown size reserves the full width at the placeholder height. A wider one is
    // scaled in proportion: 800 by 400 in a width of 400 becomes 400 by 200.
    auto imageSize = [&](const Atom &a) {
        const auto it = m_imageSizes.constFind(imageKey(index, a.piece));
        if (it == m_imageSizes.constEnd())
            return QSizeF(width, m_placeholderHeight);
        QSizeF s = *it;
        if (s.width() > width)
            s = QSizeF(width, s.height() * width / s.width());
        return s;
    };
    auto atomWidth = [&](const Atom &a) {
        return a.kind == AtomKind::Image ? imageSize(a).width() : a.width;
    };
    auto atomTrimmed = [&](const Atom &a) {
        return a.kind == AtomKind::Image ? imageSize(a).width() : a.trimmedWidth;
    };
    auto placeText = [&](int font, int start, int length, qreal w) {
        // Adjoining text in the same font extends the last run instead of starting one. The
        // runBegin test keeps a run within its line, and a chip or image in between leaves a gap
        // in the positions that prevents joining.
        if (m_runs.size() > runBegin) {
            TextRun &last = m_runs.last();
            if (last.paragraph == index && last.font == font && last.start + last.length == start) {
                last.length += length;
                x += w;
                return;
            }
        }
        m_runs.append({index, start, length, font, QPointF(x, 0)});
        x += w;
    };
    auto place = [&](const Atom &a) {
        switch (a.kind) {
        case AtomKind::Text:
            placeText(a.font, a.start, a.length, a.width);
            break;
        case AtomKind::Chip:
            m_boxes.append({BoxKind::Chip, index, a.piece, QRectF(x, 0, a.width, a.height)});
            x += a.width;
            break;
        case AtomKind::Image: {
            const QSizeF s = imageSize(a);
            m_boxes.append({BoxKind::Image, index, a.piece, QRectF(QPointF(x, 0), s)});
            imageHeight = std::max(imageHeight, s.height());
            x += s.width();
            break;
        }
        case AtomKind::Break:
            break;
        }
    };
    // A word longer than the line is cut between characters, as a last resort.
    auto placeSplit = [&](const Atom &a) {
        if (a.kind != AtomKind::Text) {
            // At x = 0 a new line would not help, so an object too wide for the line is placed
            // anyway.
            if (x > 0 && x + atomTrimmed(a) > width)
                finishLine();
            place(a);
            return;
        }
        const QFont &f = a.font == 1 ? m_fonts.bold : a.font == 2 ? m_fonts.italic : m_fonts.regular;
        const QFontMetricsF metrics(f);
        int start = a.start;
        const int end = a.start + a.length;
        // With a width of 100 and characters 30 wide, eight characters become lines of 3, 3 and 2;
        // the last line stays open for what follows.
        while (start < end) {
            int take = 0;
            qreal taken = 0;
            for (int k = start + 1; k <= end; ++k) {
                // Cutting here would separate the two halves of a surrogate pair.
                if (k < end && pr.text.at(k).isLowSurrogate())
                    continue;
                const qreal w = metrics.horizontalAdvance(pr.text.mid(start, k - start));
                // At the start of a line the first character is taken even if it is too wide,
                // otherwise the loop would never advance.
                if (x + w > width && (take > 0 || x > 0))
                    break;
                take = k - start;
                taken = w;
            }
            if (take == 0) {
                finishLine();
                continue;
            }
            placeText(a.font, start, take, taken);
            start += take;
            if (start < end)
                finishLine();
        }
    };

    const int n = int(atoms.size());
    int i = 0;
    while (i < n) {
        if (atoms[i].kind == AtomKind::Break) {
            finishLine();
            ++i;
            continue;
        }
        // Gathers the atoms up to the next allowed break, which must stay on one line. Only the
        // last one counts by its trimmed width, since white space inside the group is visible.
        int j = i + 1;
        while (j < n && atoms[j].kind != AtomKind::Break && !atoms[j].breakBefore)
            ++j;
        qreal groupTrimmed = 0;
        for (int k = i; k < j - 1; ++k)
            groupTrimmed += atomWidth(atoms[k]);
        groupTrimmed += atomTrimmed(atoms[j - 1]);
        if (x > 0 && x + groupTrimmed > width)
            finishLine();
        // Wider than a whole line, so moving it down was not enough and it has to be cut.
        if (groupTrimmed > width) {
            for (int k = i; k < j; ++k)
                placeSplit(atoms[k]);
        } else {
            for (int k = i; k < j; ++k)
                place(atoms[k]);
        }
        i = j;
    }
    // Runs even if nothing was placed, so an empty paragraph still takes one line. The gap is
    // added after the last paragraph too and is part of the total height.
    finishLine();
    y = lineTop + m_gap;
}

// Finds the width at which only line feeds would break lines. An image of unknown size counts as 0
// here, whereas layout() gives it the full width.
qreal RichTextLayout::naturalWidth()
{
    prepare();
    qreal widest = 0;
    for (int p = 0; p < m_prepared.size(); ++p) {
        qreal line = 0;
        qreal trimmed = 0;
        for (const Atom &a : std::as_const(m_prepared[p].atoms)) {
            if (a.kind == AtomKind::Break) {
                widest = std::max(widest, trimmed);
                line = trimmed = 0;
                continue;
            }
            qreal w = a.width;
            if (a.kind == AtomKind::Image)
                w = m_imageSizes.value(imageKey(p, a.piece), QSizeF(0, 0)).width();
            trimmed = line + (a.kind == AtomKind::Text ? a.trimmedWidth : w);
            line += w;
        }
        widest = std::max(widest, trimmed);
    }
    return widest;
}

QString RichTextLayout::runText(const TextRun &run) const
{
    // Run offsets refer to the joined text from prepare(), so after a content change layout() must
    // run before old runs are replaced and read.
    return m_prepared[run.paragraph].text.mid(run.start, run.length);
}

const QFont &RichTextLayout::runFont(const TextRun &run) const
{
    // Chips become boxes and not runs, so the chip font is not needed here.
    return run.font == 1 ? m_fonts.bold : run.font == 2 ? m_fonts.italic : m_fonts.regular;
}

std::pair<int, int> RichTextLayout::linesBetween(qreal top, qreal bottom) const
{
    auto first = std::lower_bound(m_lines.begin(), m_lines.end(), top,
                                  [](const Line &l, qreal v) { return l.bottom < v; });
    auto last = std::upper_bound(first, m_lines.end(), bottom,
                                 [](qreal v, const Line &l) { return v < l.top; });
    return {int(first - m_lines.begin()), int(last - m_lines.begin())};
}

int RichTextLayout::boxAt(QPointF point) const
{
    // A point on the edge shared by two lines yields both, hence the loop. The result is an index
    // into m_boxes, or -1.
    const auto [from, to] = linesBetween(point.y(), point.y());
    for (int l = from; l < to; ++l) {
        for (int b = m_lines[l].boxBegin; b < m_lines[l].boxEnd; ++b) {
            if (m_boxes[b].rect.contains(point))
                return b;
        }
    }
    return -1;
}

} // namespace html
