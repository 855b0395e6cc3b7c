// One card of a lesson: title, swipeable pictures with page marks, rich text.
#pragma once

#include "src/classes/library_records.h"

#include <QWidget>

class Carousel;
class CarouselDots;
class QLabel;

class LibraryLessonCardView : public QWidget
{
    Q_OBJECT
public:
    explicit LibraryLessonCardView(const LessonCard &card, QWidget *parent = nullptr);

    const LessonCard &card() const { return m_card; }
    int current() const { return m_current; }
    Carousel *carousel() const { return m_carousel; }
    CarouselDots *dots() const { return m_dots; }

    // The picture's full address: the service base followed by its path.
    static QString pictureUrl(const QString &path);

private:
    void build();
    void applyTheme();
    void pageChanged(int index);
    void openPicture(int index);

    LessonCard m_card;
    int m_current = 0;
    Carousel *m_carousel = nullptr;
    CarouselDots *m_dots = nullptr;
    QLabel *m_title = nullptr;
};
