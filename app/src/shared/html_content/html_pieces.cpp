/*
 * Turns the service's HTML-like text into paragraphs of typed pieces by pattern matching, without
 * a real HTML parser. run() drives both pipelines: it takes each matched block, lets a clean
 * function rewrite its content with "||" as a cut mark, splits there, and has a classify function
 * type every part by how it starts. The two functions depend on each other: a tag is cut out of
 * the surrounding text only if the clean step puts marks around it. Helpers at the end map chips
 * to their targets and image addresses to the content host.
 */
#include "src/shared/html_content/html_pieces.h"

#include "src/classes/picture_address.h"
#include "src/classes/app_settings.h"

#include <QRegularExpression>

namespace html {
namespace {

// The service's texts follow the web's notion of white space, which is wider than ASCII.
QRegularExpression re(const char *pattern)
{
    return QRegularExpression(QString::fromUtf8(pattern),
                              QRegularExpression::UseUnicodePropertiesOption);
}

// Group 2 is the block's content, which run() relies on. The lazy match ends at the first closing
// tag of any listed name.
const QRegularExpression &blockPattern()
{
    static const QRegularExpression p = re(R"(<(p|div|ul|ol)[^<>]*>([\s\S]*?)<\/(p|div|ul|ol)>)");
    return p;
}

const QRegularExpression &compactBlockPattern()
{
    static const QRegularExpression p = re(R"(<(p|div|ul)[^<>]*>([\s\S]*?)<\/(p|div|ul)>)");
    return p;
}

struct Patterns {
    QRegularExpression spanOpen = re(R"(<span*?[^<>]*>)");
    QRegularExpression manySpaces = re(R"(\s{2,})");
    QRegularExpression ruleOpen = re(R"(\s{0,}\[\[p)");
    QRegularExpression markOpen = re(R"(\s{0,}\[\[r)");
    QRegularExpression signOpen = re(R"(\s{0,}\[\[z)");
    QRegularExpression tokenClose = re(R"(\]\]\s{0,})");
    QRegularExpression strongOpen = re(R"(<strong*?[^<>]*>)");
    QRegularExpression image = re(R"((<img*?[^<>]*>))");
    QRegularExpression linkOpen = re(R"(<a href)");
    QRegularExpression boldTag = re(R"(<strong[^<>]*>)");
    QRegularExpression italicTag = re(R"(<i>)");
    QRegularExpression emTag = re(R"(<em>)");
    QRegularExpression italicAnyTag = re(R"(<i[^<>]*>)");
    QRegularExpression emAnyTag = re(R"(<em[^<>]*>)");
    // Group 1 is the opening quote, matched again as the closing one, and group 2 the address;
    // other attributes may come first.
    QRegularExpression href = re(R"(<a\s+(?:[^>]*?\s+)?href=(["])(.*?)\1)");
    QRegularExpression src = re(R"(<img\s+(?:[^>]*?\s+)?src=(["])(.*?)\1)");
};

const Patterns &patterns()
{
    static const Patterns p;
    return p;
}

QString cleanFull(QString t)
{
    const Patterns &p = patterns();
    t.replace(p.spanOpen, QString());
    t.replace(QStringLiteral("</span>"), QString());
    t.replace(QStringLiteral("&nbsp;"), QStringLiteral(" "));
    t.replace(QStringLiteral("<br />"), QStringLiteral("\n"));
    t.replace(QStringLiteral("<br>"), QStringLiteral("\n"));
    t.replace(QStringLiteral("\r\n\r\n"), QStringLiteral("\n"));
    // Double line feeds are reduced before the white space step below, which would turn them into
    // a space and lose the break.
    t.replace(QStringLiteral("\n\n"), QStringLiteral("\n"));
    t.replace(p.manySpaces, QStringLiteral(" "));
    // The chip patterns swallow the white space around a chip: "see [[p13.4]] now" becomes
    // "see||[[p13.4]]||now", which splits into "see", "[[p13.4]]" and "now".
    t.replace(p.ruleOpen, QStringLiteral("||[[p"));
    t.replace(p.markOpen, QStringLiteral("||[[r"));
    t.replace(p.signOpen, QStringLiteral("||[[z"));
    t.replace(p.tokenClose, QStringLiteral("]]||"));
    t.replace(p.strongOpen, QStringLiteral("||<strong>"));
    t.replace(QStringLiteral("</strong>"), QStringLiteral("</strong>||"));
    t.replace(QStringLiteral("<li>"), QStringLiteral("– "));
    t.replace(QStringLiteral("</li>"), QStringLiteral("\n"));
    t.replace(QStringLiteral("<ol>"), QStringLiteral("– "));
    t.replace(QStringLiteral("</ol>"), QStringLiteral("\n"));
    t.replace(p.image, QStringLiteral("||\\1||"));
    t.replace(p.linkOpen, QStringLiteral("||<a href"));
    t.replace(QStringLiteral("</a>"), QStringLiteral("</a>||"));
    return t;
}

QString cleanCompact(QString t)
{
    const Patterns &p = patterns();
    t.replace(p.spanOpen, QString());
    t.replace(QStringLiteral("</span>"), QString());
    t.replace(QStringLiteral("&nbsp;"), QStringLiteral(" "));
    // Source line feeds go before the br tags are converted; afterwards they could not be told
    // from the breaks the markup asks for.
    t.remove(QLatin1Char('\n'));
    t.replace(QStringLiteral("<br />"), QStringLiteral("\n"));
    t.replace(QStringLiteral("<br>"), QStringLiteral("\n"));
    t.replace(p.manySpaces, QStringLiteral(" "));
    t.replace(p.ruleOpen, QStringLiteral("||[[p"));
    t.replace(p.markOpen, QStringLiteral("||[[r"));
    t.replace(p.signOpen, QStringLiteral("||[[z"));
    t.replace(p.tokenClose, QStringLiteral("]]||"));
    t.replace(p.strongOpen, QStringLiteral("||<strong>"));
    t.replace(QStringLiteral("</strong>"), QStringLiteral("</strong>||"));
    t.replace(QStringLiteral("<li>"), QStringLiteral("– "));
    t.replace(QStringLiteral("</li>"), QStringLiteral("\n"));
    return t;
}

QString chipLabel(QString piece, const char *prefix)
{
    // For "[[p 13.4]]" with the prefix "[[p" this leaves "13.4".
    piece.remove(QLatin1String(prefix));
    piece.remove(QStringLiteral("]]"));
    return piece.trimmed();
}

// Chips and bold runs are recognised alike by both pipelines.
bool commonPiece(const QString &s, Piece &out)
{
    // out is written only on a match, so on false the caller goes on with its own tests.
    if (s.startsWith(QLatin1String("[[p"))) {
        out = {PieceKind::RuleChip, chipLabel(s, "[[p"), {}};
    } else if (s.startsWith(QLatin1String("[[z"))) {
        out = {PieceKind::SignChip, chipLabel(s, "[[z"), {}};
    } else if (s.startsWith(QLatin1String("[[r"))) {
        out = {PieceKind::MarkChip, chipLabel(s, "[[r"), {}};
    } else if (s.startsWith(QLatin1String("<strong"))) {
        QString t = s;
        t.remove(patterns().boldTag);
        t.remove(QStringLiteral("</strong>"));
        out = {PieceKind::Bold, t, {}};
    } else {
        return false;
    }
    return true;
}

Piece fullPiece(const QString &s)
{
    const Patterns &p = patterns();
    Piece piece;
    if (commonPiece(s, piece))
        return piece;
    // The whole "<i>" is compared, since "<i" would also take "<img". Italics get no cut marks, so
    // a part is italic only if it begins with the tag, and then as a whole.
    if (s.startsWith(QLatin1String("<i>")) || s.startsWith(QLatin1String("<em"))) {
        QString t = s;
        t.remove(p.italicTag);
        t.remove(p.emTag);
        t.remove(QStringLiteral("</i>"));
        t.remove(QStringLiteral("</em>"));
        return {PieceKind::Italic, t, {}};
    }
    // Without a match the captured address is empty; HtmlContent then ignores taps on such a link
    // and requests nothing for such an image.
    if (s.startsWith(QLatin1String("<a")))
        return {PieceKind::Link, QStringLiteral("Открыть"), p.href.match(s).captured(2)};
    if (s.startsWith(QLatin1String("<img")))
        return {PieceKind::Image, QString(), p.src.match(s).captured(2)};
    return {PieceKind::Plain, s, {}};
}

Piece compactPiece(const QString &s)
{
    const Patterns &p = patterns();
    Piece piece;
    if (commonPiece(s, piece))
        return piece;
    // There is no image kind to confuse with "<i" here, and the shorter test also accepts italic
    // tags with attributes.
    if (s.startsWith(QLatin1String("<i")) || s.startsWith(QLatin1String("<em"))) {
        QString t = s;
        t.remove(p.italicAnyTag);
        t.remove(p.emAnyTag);
        t.remove(QStringLiteral("</i>"));
        t.remove(QStringLiteral("</em>"));
        return {PieceKind::Italic, t, {}};
    }
    return {PieceKind::Plain, s, {}};
}

template <typename Clean, typename Classify>
QList<Paragraph> run(const QString &source, const QRegularExpression &blocks, bool skipBlank,
                     Clean clean, Classify classify)
{
    QList<Paragraph> out;
    auto it = blocks.globalMatch(source);
    while (it.hasNext()) {
        const QString inner = it.next().captured(2);
        // Only these two exact contents are skipped. An empty block still gives a paragraph,
        // because splitting an empty string returns one empty part.
        if (skipBlank && (inner == QLatin1String(" ") || inner == QLatin1String("<strong></strong>")))
            continue;
        // Trimming happens before the split, so white space at the inner edges of parts is kept.
        // Marks at an end or side by side give empty Plain pieces: "||[[p1]]||" becomes an empty
        // piece, the chip and another empty piece.
        const QStringList parts = clean(inner).trimmed().split(QStringLiteral("||"));
        Paragraph paragraph;
        paragraph.reserve(parts.size());
        for (const QString &part : parts)
            paragraph.append(classify(part));
        out.append(paragraph);
    }
    return out;
}

} // namespace

QList<Paragraph> parse(const QString &source)
{
    return run(source, blockPattern(), true, cleanFull, fullPiece);
}

QList<Paragraph> parseCompact(const QString &source)
{
    return run(source, compactBlockPattern(), false, cleanCompact, compactPiece);
}

QString rawText(const QString &source)
{
    QString t = source;
    // The line feed stays after the mark, so the raw view still breaks its lines there.
    t.replace(QStringLiteral("\n"), QStringLiteral("⏎\n"));
    return t;
}

bool isChip(PieceKind kind)
{
    return kind == PieceKind::RuleChip || kind == PieceKind::SignChip || kind == PieceKind::MarkChip;
}

ChipTarget chipTarget(PieceKind kind, bool compact)
{
    switch (kind) {
    case PieceKind::RuleChip:
        return {QStringLiteral("pdd"), QStringLiteral("rule"), QStringLiteral("Раздел ПДД")};
    case PieceKind::SignChip:
        return {QStringLiteral("signs"), QStringLiteral("sign"), QStringLiteral("Дорожный знак")};
    case PieceKind::MarkChip:
        return {QStringLiteral("marks"), QStringLiteral("mark"),
                compact ? QStringLiteral("Разметка") : QStringLiteral("Дорожная разметка")};
    default:
        return {};
    }
}

QUrl imageUrl(const QString &src)
{
    // An empty reference would resolve to the base address itself, so it is caught first.
    if (src.isEmpty())
        return {};
    const QUrl base(settings::contentBase());
    return picture_address::onHostOf(base.resolved(QUrl(src)), base);
}

} // namespace html
