// Paints laid-out rich paragraphs and reports taps on their chips and long presses on the view.
#pragma once

#include "src/shared/html_content/rich_text_layout.h"

#include <QColor>
#include <QHash>
#include <QPixmap>
#include <QPointer>
#include <QTimer>
#include <QWidget>

class RichTextView : public QWidget
{
    Q_OBJECT
public:
    enum class Flavour { Full, Compact };

    explicit RichTextView(Flavour flavour, QWidget *parent = nullptr);

    void setParagraphs(const QList<html::Paragraph> &paragraphs);
    const QList<html::Paragraph> &paragraphs() const { return m_main.paragraphs(); }

    // The long-press toggle belongs to the full renderer; the compact one lets presses
    // outside its chips reach the view around it.
    void setLongPressEnabled(bool enabled) { m_longPressEnabled = enabled; }

    QColor textColor() const;
    QColor accentColor() const;
    bool darkTheme() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // The width the text takes when nothing wraps.
    int naturalWidth() const;

    // Where each chip stands, for tests and for the pop-up's keyboardless users.
    QRectF boxRect(int paragraph, int piece) const;

signals:
    void pieceActivated(int paragraph, int piece);
    void longPressed();

protected:
    enum class ImageState { Loading, Ready, Failed, None };

    html::RichTextLayout &layoutEngine() const { return *m_current; }
    void showLayout(html::RichTextLayout *layout);
    html::RichTextLayout &mainLayout() { return m_main; }
    void setImage(int paragraph, int piece, ImageState state, const QPixmap &pixmap = {});
    void relayout();

    virtual void paintChipIcon(QPainter &painter, const QRectF &rect, html::PieceKind kind,
                               const QColor &color);
    virtual QWidget *createImagePlaceholder();

    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    // Tab and Shift+Tab step through the chips, then on to the next control; Enter and Space
    // open the focused chip.
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    struct ImageEntry {
        ImageState state = ImageState::Loading;
        QPixmap pixmap;
        QPointer<QWidget> placeholder;
    };

    void applyFonts();
    void placePlaceholders();
    int chipBoxAt(QPointF pos) const;
    // The boxes of the chips, in reading order.
    QList<int> chipBoxes() const;
    void updateFocusPolicy();
    void paintChip(QPainter &painter, const html::RichTextLayout::Box &box, int index);
    void paintImage(QPainter &painter, const html::RichTextLayout::Box &box);

    Flavour m_flavour;
    mutable html::RichTextLayout m_main;
    html::RichTextLayout *m_current = &m_main;
    QHash<quint64, ImageEntry> m_images;
    bool m_longPressEnabled = false;
    QTimer m_longPress;
    int m_pressedBox = -1;
    int m_hoverBox = -1;
    int m_focusChip = -1; // among chipBoxes()
    QPoint m_pressPos;
    bool m_longPressFired = false;
};
