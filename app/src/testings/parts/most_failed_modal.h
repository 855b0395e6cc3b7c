// The dialogs that explain the personal tests of the tests tab before they start.
#pragma once

#include <QString>
#include <QWidget>

class OverlayRoute;

// "Мои ошибки": the test of the learner's most frequent errors in one category.
class MostFailedModal
{
public:
    // Opens the dialog over `context`'s window; `categoryId` reaches the runner as given.
    static OverlayRoute *show(const QWidget *context, const QString &categoryId);
};

// "Тест из закладок": the test made of the learner's bookmarked questions.
class BookmarksExamModal
{
public:
    static OverlayRoute *show(const QWidget *context);
};

// Closes the dialog that holds `from`, then pushes `path`, so the page opens over the tab.
void closeDialogThenPush(QWidget *from, const QString &path);
