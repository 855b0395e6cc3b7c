// The school cards: SchoolBlock (the user's own school on the home page) and SchoolBlockCustom
// (one school of the quiz-battle leader tables).
#pragma once

#include "src/classes/school_records.h"

#include <QWidget>
#include <optional>

class KeyValueStore;
class QVBoxLayout;
class SchoolBanner;

class SchoolBlock : public QWidget
{
    Q_OBJECT
public:
    explicit SchoolBlock(QWidget *parent = nullptr);
    ~SchoolBlock() override;

    // Reads "school" from the store into the field; the card shows it at its next build.
    void initData();
    const std::optional<DrivingSchool> &school() const { return m_school; }
    SchoolBanner *banner() const { return m_banner; }
    void build();

private:
    std::optional<DrivingSchool> m_school;
    KeyValueStore *m_store;
    int m_listener = -1;
    QVBoxLayout *m_layout;
    SchoolBanner *m_banner = nullptr;
};

class SchoolBlockCustom : public QWidget
{
    Q_OBJECT
public:
    SchoolBlockCustom(const DrivingSchool &school, qint64 wins, qint64 points, qint64 usersCount,
                      QWidget *parent = nullptr);
    SchoolBanner *banner() const { return m_banner; }

private:
    SchoolBanner *m_banner;
};
