// The pop-up's own reduced renderer for the texts of its rule tiles.
#pragma once

#include "src/shared/html_content/rich_text_view.h"

class CompactRichText : public RichTextView
{
    Q_OBJECT
public:
    explicit CompactRichText(const QString &text, QWidget *parent = nullptr);

    static QList<html::Paragraph> getCommentWidgets(const QString &text);

protected:
    void paintChipIcon(QPainter &painter, const QRectF &rect, html::PieceKind kind,
                       const QColor &color) override;

private:
    void activate(int paragraph, int piece);
};
