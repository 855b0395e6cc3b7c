// The app's drop-down list: a bordered field with the current entry and an arrow, and a list that
// opens under the field, at least as wide, with the current entry marked in both themes.
#pragma once

#include <QComboBox>
#include <QPointer>

class AppDropDown : public QComboBox
{
    Q_OBJECT
public:
    explicit AppDropDown(QWidget *parent = nullptr);
    // The widget the list opens under and matches in width (the field itself unless set).
    void setPopupAnchor(QWidget *anchor) { m_anchor = anchor; }
    // Without a frame the field draws only its text and arrow (a holder draws the box).
    void setFramed(bool framed);
    void showPopup() override;
    void hidePopup() override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // The list's colours: its background, an entry's text, and the marked (current or hovered) row.
    struct ListColors
    {
        QColor background;
        QColor text;
        QColor marked;
    };
    static ListColors listColors(bool dark);

protected:
    void paintEvent(QPaintEvent *) override;
    // Enter opens the list as Space and a click do.
    void keyPressEvent(QKeyEvent *event) override;

private:
    QPointer<QWidget> m_anchor;
    bool m_framed = true;
    bool m_justClosed = false;
};
