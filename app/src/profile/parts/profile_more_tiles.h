// The comments, driving and quiz-battle tiles of the statistics card.
#pragma once

#include "src/classes/structures.h"

#include <QWidget>

class OverlayRoute;
class ProfileStatTile;

class ProfileComments : public QWidget
{
    Q_OBJECT
public:
    explicit ProfileComments(const Profile &profile, QWidget *parent = nullptr);
    ProfileStatTile *tile() const { return m_tile; }
    OverlayRoute *showCommentsExplain();

private:
    Profile m_profile;
    ProfileStatTile *m_tile;
};

class ProfileDriving : public QWidget
{
    Q_OBJECT
public:
    explicit ProfileDriving(const Profile &profile, QWidget *parent = nullptr);
    ProfileStatTile *tile() const { return m_tile; }
    // The driving sheet (the name is the one the tile has always had).
    OverlayRoute *showExamsPercentage();

private:
    Profile m_profile;
    ProfileStatTile *m_tile;
};

// The statistics tile; the battle history page of the same name lives outside this namespace.
namespace stats {

class ProfileQuizBattles : public QWidget
{
    Q_OBJECT
public:
    explicit ProfileQuizBattles(const Profile &profile, QWidget *parent = nullptr);
    ProfileStatTile *tile() const { return m_tile; }
    OverlayRoute *showQuizExplain();

private:
    Profile m_profile;
    ProfileStatTile *m_tile;
};

} // namespace stats
