// The home dashboard (tab "Главная").
#pragma once

#include "toolkit/global_key.h"

#include <QWidget>

class HomePage : public QWidget
{
    Q_OBJECT
public:
    explicit HomePage(GlobalKey<HomePage> &key, QWidget *parent = nullptr);
    ~HomePage() override;

    void fetch();
    int fetchCount() const { return m_fetchCount; }

private:
    GlobalKey<HomePage> &m_key;
    int m_fetchCount = 0;
};
