// The rows of a sign or marking chapter: picture and text flowing in a wrap, and the
// "Показать еще" step that shows twenty more.
#pragma once

#include "src/classes/library_records.h"

#include <QList>
#include <QString>
#include <QWidget>
#include <functional>

class HtmlContent;
class ServicePicture;
class TextLabel;

// What a sign and a marking share on screen.
struct SignEntry {
    QString num;
    QString title;
    QString description;
    QString image;

    static SignEntry of(const Sign &sign) { return {sign.num, sign.title, sign.description, sign.image}; }
    static SignEntry of(const Mark &mark) { return {mark.num, mark.title, mark.description, mark.image}; }
};

class SignEntryRow : public QWidget
{
    Q_OBJECT
public:
    SignEntryRow(const SignEntry &entry, const QString &heading, QWidget *parent = nullptr);

    ServicePicture *picture() const { return m_picture; }
    HtmlContent *description() const { return m_description; }
    QString heading() const;
    // True when the text block stands beside the picture rather than under it.
    bool sideBySide() const { return m_sideBySide; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {0, 0}; }

protected:
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    struct Geometry {
        QRect picture;
        QRect text;
        bool sideBySide = false;
        int height = 0;
    };
    Geometry arrange(int width) const;
    int textHeight(int width) const;
    void placeChildren();

    ServicePicture *m_picture = nullptr;
    TextLabel *m_heading;
    HtmlContent *m_description;
    bool m_sideBySide = false;
};

// The card with the first `shown` entries, then a divider and "Показать еще" while more remain.
// `heading` gives each entry's heading (pages: number and title; pop-ups: title alone).
QWidget *buildSignEntriesCard(const QList<SignEntry> &entries, int shown, std::function<void()> showMore,
                              std::function<QString(const SignEntry &)> heading, bool framed = true);

QString pageHeading(const SignEntry &entry);
