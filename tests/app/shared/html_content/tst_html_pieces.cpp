/*
 * Feeds HTML snippets to html::parse() and html::parseCompact() and compares the pieces they
 * return, flattened into one string by describe(), with strings written by hand in a table.
 * Smaller tests cover which picture addresses resolve to a URL, which kinds and titles a chip
 * leads to, and how raw text marks its line ends. Each _data() function supplies the rows for the
 * test of the same name, which runs once per row. The tests need no widgets or service, and only
 * the address test depends on outside state, an environment variable naming the content host.
 */
#include "support/test_main.h"

#include "src/shared/html_content/html_pieces.h"

using html::Paragraph;
using html::Piece;
using html::PieceKind;

namespace {

// One line per paragraph, pieces joined by " · ", so a failing row shows what it got.
QString describe(const QList<Paragraph> &paragraphs)
{
    QStringList lines;
    for (const Paragraph &paragraph : paragraphs) {
        QStringList pieces;
        for (const Piece &p : paragraph) {
            QString text = p.text;
            // A real line feed separates paragraphs in the result, so one inside a piece is
            // written as a backslash and an n. Otherwise a paragraph with a break would read the
            // same as two paragraphs.
            text.replace(QLatin1Char('\n'), QLatin1String("\\n"));
            // Text runs are quoted to make empty runs and spaces at the edges visible. There is no
            // default branch, so a new kind without a case here would be missing from the string.
            switch (p.kind) {
            case PieceKind::Plain: pieces << "«" + text + "»"; break;
            case PieceKind::Bold: pieces << "b«" + text + "»"; break;
            case PieceKind::Italic: pieces << "i«" + text + "»"; break;
            case PieceKind::RuleChip: pieces << "rule:" + text; break;
            case PieceKind::SignChip: pieces << "sign:" + text; break;
            case PieceKind::MarkChip: pieces << "mark:" + text; break;
            case PieceKind::Link: pieces << "link[" + text + "]:" + p.target; break;
            case PieceKind::Image: pieces << "img:" + p.target; break;
            }
        }
        lines << pieces.join(QStringLiteral(" · "));
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace

class TestHtmlPieces : public QObject
{
    Q_OBJECT
private slots:
    void pieces_data();
    void pieces();
    void imageAddresses_data();
    void imageAddresses();
    void chipTargets();
    void rawTextMarksLineEnds();
};

void TestHtmlPieces::pieces_data()
{
    QTest::addColumn<bool>("compact");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("expected");

    // No paragraphs at all join to an empty string, while one empty paragraph gives «», as in the
    // row "an empty paragraph stays".
    QTest::newRow("no block element renders nothing") << false << "просто текст <b>жирный</b>" << "";
    QTest::newRow("upper-case blocks render nothing") << false << "<P>Текст</P>" << "";
    QTest::newRow("text outside blocks is dropped")
        << false << "до<p>внутри</p>после" << "«внутри»";
    QTest::newRow("a lone space and an empty strong are skipped")
        << false << "<p> </p><p><strong></strong></p><p>a</p>" << "«a»";
    QTest::newRow("an empty paragraph stays") << false << "<p></p>" << "«»";
    QTest::newRow("element names need not agree")
        << false << "<div class=\"x\">a</p><p>b</div>" << "«a»\n«b»";
    // A token takes the spaces inside it and next to it: "2.1 " becomes 2.1 and the text before it
    // ends without a space. Bold, images and links further down leave the spaces around them in
    // place, as in « т» and «Сайт ».
    QTest::newRow("rule token with inner spaces")
        << false << "<p>см. пункт [[p 2.1 ]] настоящих Правил</p>"
        << "«см. пункт» · rule:2.1 · «настоящих Правил»";
    // A chip at the edge of a paragraph still has a plain run on that side, even an empty one.
    // Piece indexes therefore count it: here the chip is piece 1, not 0.
    QTest::newRow("token at the start gives an empty first run")
        << false << "<p>[[z 1.1]] знак</p>" << "«» · sign:1.1 · «знак»";
    QTest::newRow("marking token") << false << "<p>линия [[r1.14.1]]</p>" << "«линия» · mark:1.14.1 · «»";
    QTest::newRow("token inside bold")
        << false << "<p><strong>[[p 1.2]]</strong></p>" << "«» · b«» · rule:1.2 · «</strong>» · «»";
    QTest::newRow("bold with attributes")
        << false << "<p><strong class=\"x\">Ж</strong> т</p>" << "«» · b«Ж» · « т»";
    QTest::newRow("list items become dashed lines")
        << false << "<ul><li>Первый</li><li>Второй</li></ul>" << "«– Первый\\n– Второй»";
    QTest::newRow("ordered list is a block of its own")
        << false << "<ol><li>Один</li><li>Два</li></ol>" << "«– Один\\n– Два»";
    QTest::newRow("text, image, text")
        << false << "<p>До <img src=\"/img/a.png\" alt=\"\"> после</p>"
        << "«До » · img:/img/a.png · « после»";
    // The image piece is kept with an empty address, so the paragraph still splits in three.
    QTest::newRow("image without a quoted src")
        << false << "<p><img src=a.png></p>" << "«» · img: · «»";
    QTest::newRow("link shows only its chip")
        << false << "<p>Сайт <a href=\"https://example.org/x\">здесь</a> и всё</p>"
        << "«Сайт » · link[Открыть]:https://example.org/x · « и всё»";
    // No empty run comes before this link, unlike the one in the next row, whose address is not
    // recognised. The chip is piece 0 here and piece 1 there.
    QTest::newRow("link with other attributes first")
        << false << "<p><a target=\"_blank\" href=\"tel:+70000000000\">позвонить</a></p>"
        << "link[Открыть]:tel:+70000000000 · «»";
    QTest::newRow("link without a double-quoted href")
        << false << "<p><a href='x'>t</a></p>" << "«» · link[Открыть]: · «»";
    // Exactly two breaks become one line feed. The next two rows show the limits: three breaks, or
    // one break and a space, shrink to a single space.
    QTest::newRow("two line breaks give one line feed")
        << false << "<p>a<br><br>b</p>" << "«a\\nb»";
    QTest::newRow("three line breaks give a space") << false << "<p>a<br /><br><br>b</p>" << "«a b»";
    QTest::newRow("line break and a space give a space") << false << "<p>a<br> b</p>" << "«a b»";
    QTest::newRow("carriage return pairs") << false << "<p>a\r\n\r\nb</p>" << "«a\\nb»";
    QTest::newRow("spans and non-breaking spaces")
        << false << "<p><span style=\"color:red\">a&nbsp;&nbsp;b</span></p>" << "«a b»";
    // A plain <em> turns the whole paragraph into one italic run, including the text after the
    // closing tag.
    QTest::newRow("italic run") << false << "<p><em>курсив</em> дальше</p>" << "i«курсив дальше»";
    QTest::newRow("italic tag with attributes stays plain")
        << false << "<p><i class=\"x\">t</i></p>" << "«<i class=\"x\">t</i>»";
    QTest::newRow("unknown tags are shown") << false << "<p><u>подчёркнуто</u></p>" << "«<u>подчёркнуто</u>»";

    // The compact parser drops line feeds of the source without putting a space in their place,
    // and a single <br> is enough for a line feed. With parse(), paired source line ends act like
    // paired breaks instead.
    QTest::newRow("compact: source line feeds join words")
        << true << "<p>слово\nслово<br>строка</p>" << "«словослово\\nстрока»";
    QTest::newRow("compact: links and images stay text")
        << true << "<p>см <a href=\"https://x.org\">тут</a> <img src=\"/a.png\"></p>"
        << "«см <a href=\"https://x.org\">тут</a> <img src=\"/a.png\">»";
    QTest::newRow("compact: ordered lists are not blocks") << true << "<ol><li>x</li></ol>" << "";
    // parse() leaves out a paragraph holding a lone space; the compact parser keeps it, with its
    // text trimmed to nothing.
    QTest::newRow("compact: nothing is skipped") << true << "<p> </p>" << "«»";
    QTest::newRow("compact: italic tag with attributes")
        << true << "<p><i class=\"x\">t</i></p>" << "i«t»";
    QTest::newRow("compact: chips and bold")
        << true << "<div><strong>Знак</strong> [[z 3.1]] и [[r 1.1]]</div>"
        << "«» · b«Знак» · «» · sign:3.1 · «и» · mark:1.1 · «»";
}

void TestHtmlPieces::pieces()
{
    QFETCH(bool, compact);
    QFETCH(QString, source);
    QFETCH(QString, expected);
    // Both parsers return the same list type, so one table serves both and the first column picks
    // the parser.
    QCOMPARE(describe(compact ? html::parseCompact(source) : html::parse(source)), expected);
}

void TestHtmlPieces::imageAddresses_data()
{
    QTest::addColumn<QString>("src");
    QTest::addColumn<QString>("expected");
    // An address is accepted when it is a path or when its scheme, host and port all match the
    // content host. The rows below change one of these at a time, or add a user name, and expect
    // an empty URL.
    QTest::newRow("path") << "/uploads/a.png" << "https://content.test:9443/uploads/a.png";
    QTest::newRow("relative path") << "uploads/a.png" << "https://content.test:9443/uploads/a.png";
    QTest::newRow("same host in full") << "https://content.test:9443/a.png"
                                       << "https://content.test:9443/a.png";
    QTest::newRow("other host") << "https://evil.test/a.png" << "";
    QTest::newRow("protocol-relative other host") << "//evil.test/a.png" << "";
    QTest::newRow("same host, other port") << "https://content.test:1/a.png" << "";
    QTest::newRow("plain http") << "http://content.test:9443/a.png" << "";
    QTest::newRow("user info") << "https://u@content.test:9443/a.png" << "";
    QTest::newRow("script") << "javascript:alert(1)" << "";
    QTest::newRow("no src") << "" << "";
}

void TestHtmlPieces::imageAddresses()
{
    QFETCH(QString, src);
    QFETCH(QString, expected);
    // Fixes the host and port before the call, so the expected addresses do not depend on the
    // machine's own settings.
    qputenv("VELORA_CONTENT_HOST", "content.test:9443");
    QCOMPARE(html::imageUrl(src).toString(), expected);
    qunsetenv("VELORA_CONTENT_HOST");
}

void TestHtmlPieces::chipTargets()
{
    const auto rule = html::chipTarget(PieceKind::RuleChip, false);
    // Comparing the three fields as one list covers them in a single check. They are the same
    // strings that PddContentModal takes after the number.
    QCOMPARE(QStringList({rule.pluralKind, rule.singularKind, rule.titlePrefix}),
             QStringList({"pdd", "rule", "Раздел ПДД"}));
    const auto sign = html::chipTarget(PieceKind::SignChip, true);
    QCOMPARE(QStringList({sign.pluralKind, sign.singularKind, sign.titlePrefix}),
             QStringList({"signs", "sign", "Дорожный знак"}));
    // The second argument changes the title of a marking: false gives the long form, true the
    // short "Разметка" checked below.
    QCOMPARE(html::chipTarget(PieceKind::MarkChip, false).titlePrefix, QString("Дорожная разметка"));
    const auto mark = html::chipTarget(PieceKind::MarkChip, true);
    QCOMPARE(QStringList({mark.pluralKind, mark.singularKind, mark.titlePrefix}),
             QStringList({"marks", "mark", "Разметка"}));
}

void TestHtmlPieces::rawTextMarksLineEnds()
{
    // The mark goes in front of each line feed and the line feed itself stays, also at the very
    // end of the text.
    QCOMPARE(html::rawText("<p>a</p>\n<p>b</p>\n"), QString("<p>a</p>⏎\n<p>b</p>⏎\n"));
}

VELORA_TEST_MAIN(TestHtmlPieces)
#include "tst_html_pieces.moc"
