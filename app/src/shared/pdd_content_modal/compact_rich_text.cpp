/*
 * Parses a text into paragraphs with the compact parser, paints the icons of its chips and opens a
 * further pop-up when a chip is activated. The base view reports an activation as two indexes,
 * which activate() looks up in its paragraphs.
 */
#include "src/shared/pdd_content_modal/compact_rich_text.h"

#include "src/shared/icons.h"
#include "src/shared/pdd_content_modal/pdd_content_modal.h"

namespace {
constexpr char32_t libraryBooks = 0xE02F;
constexpr char32_t directions = 0xE52E;
constexpr char32_t texture = 0xE421;
} // namespace

CompactRichText::CompactRichText(const QString &text, QWidget *parent)
    : RichTextView(Flavour::Compact, parent)
{
    setParagraphs(getCommentWidgets(text));
    connect(this, &RichTextView::pieceActivated, this, &CompactRichText::activate);
}

QList<html::Paragraph> CompactRichText::getCommentWidgets(const QString &text)
{
    return html::parseCompact(text);
}

void CompactRichText::paintChipIcon(QPainter &painter, const QRectF &rect, html::PieceKind kind,
                                    const QColor &color)
{
    IconData icon;
    switch (kind) {
    case html::PieceKind::RuleChip: icon = Icons::outlined(libraryBooks); break;
    case html::PieceKind::SignChip: icon = Icons::outlined(directions); break;
    case html::PieceKind::MarkChip: icon = Icons::outlined(texture); break;
    // Kinds without an icon leave here, so an unset IconData is never painted.
    default: return;
    }
    Icons::paint(&painter, rect, icon, 16, color);
}

void CompactRichText::activate(int paragraph, int piece)
{
    const html::Piece &p = paragraphs()[paragraph][piece];
    // Activated pieces that are not chips are ignored. The final false keeps useRootNavigator off
    // for the new sheet.
    if (html::isChip(p.kind))
        PddContentModal::open(this, p.text, html::chipTarget(p.kind, true), false);
}
