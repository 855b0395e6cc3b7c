// The service's rich text as readable paragraphs with chips, links and inline images.
#pragma once

#include "src/shared/html_content/rich_text_view.h"

class QNetworkReply;

class HtmlContent : public RichTextView
{
    Q_OBJECT
public:
    explicit HtmlContent(const QString &source, QWidget *parent = nullptr);

    const QString &source() const { return m_source; }
    bool rawView() const { return m_rawView; }
    void toggleRawView();

    // The paragraphs of a text as the full renderer cuts them.
    static QList<html::Paragraph> getCommentWidgets(const QString &text);

    // Opens an address from service text through the launcher.
    static void openLink(const QString &address);

signals:
    // A rule, sign or marking chip was tapped; the pop-up opens from here.
    void chipOpened(const QString &number, const html::ChipTarget &target);

protected:
    QWidget *createImagePlaceholder() override;

private:
    void activate(int paragraph, int piece);
    void loadImages();
    void imageArrived(int paragraph, int piece, QNetworkReply *reply);

    QString m_source;
    bool m_rawView = false;
    html::RichTextLayout m_rawLayout;
    bool m_rawReady = false;
};
