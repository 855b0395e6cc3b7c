// The title row of bottom sheets: the title and a close icon at the far end.
#pragma once

#include <QWidget>

class IconButton;

class BottomSheetTitle : public QWidget
{
    Q_OBJECT
public:
    explicit BottomSheetTitle(const QString &title, QWidget *parent = nullptr);
    IconButton *closeButton() const { return m_close; }

private:
    IconButton *m_close;
};
