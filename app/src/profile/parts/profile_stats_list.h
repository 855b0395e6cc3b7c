// The statistics card under the profile header: seven tiles for one profile, each opening a
// sheet that explains its figures. Shown by the profile screen and the school's user view.
#pragma once

#include "src/classes/structures.h"

#include <QPointer>
#include <QWidget>

class QVBoxLayout;
class ProfileStatTile;

class ProfileLevel : public QWidget
{
    Q_OBJECT
public:
    explicit ProfileLevel(const Profile &profile, QWidget *parent = nullptr);
    ProfileStatTile *tile() const { return m_tile; }
    void showLevels();

private:
    Profile m_profile;
    ProfileStatTile *m_tile;
};

class ProfileAnswers : public QWidget
{
    Q_OBJECT
public:
    explicit ProfileAnswers(const Profile &profile, QWidget *parent = nullptr);
    ProfileStatTile *tile() const { return m_tile; }
    void showAnswersPercentage();

private:
    Profile m_profile;
    ProfileStatTile *m_tile;
};

class ProfileExams : public QWidget
{
    Q_OBJECT
public:
    explicit ProfileExams(const Profile &profile, QWidget *parent = nullptr);
    ProfileStatTile *tile() const { return m_tile; }
    void showExamsPercentage();

private:
    Profile m_profile;
    ProfileStatTile *m_tile;
};

class ProfileStatsList : public QWidget
{
    Q_OBJECT
public:
    explicit ProfileStatsList(const Profile &profile, QWidget *parent = nullptr);

    // Wide from a window 700 wide: a thin border and rounded corners.
    bool isWide() const { return m_wide; }
    // The tiles in their order.
    QList<QWidget *> tiles() const { return m_tiles; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    void updateShape();

    Profile m_profile;
    QVBoxLayout *m_layout;
    QWidget *m_topDivider;
    QList<QWidget *> m_tiles;
    bool m_wide = true;
};
