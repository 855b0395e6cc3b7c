// The empty-folder picture of the library lists (320 wide) with a centred caption under it.
#pragma once

#include <QWidget>

class EmptyFolderCaption : public QWidget
{
    Q_OBJECT
public:
    explicit EmptyFolderCaption(const QString &caption, QWidget *parent = nullptr);
};
