/*
 * Puts a back arrow in the bar of a scrolling page and registers the page with the theme.
 */
#include "src/library/lessons/lesson_page_frame.h"

#include "src/shared/icon_button.h"
#include "src/shared/icons.h"
#include "src/shared/scaffold_unifed.h"
#include "src/shared/theme.h"
#include "toolkit/router/router.h"

LessonPageFrame::LessonPageFrame(const QString &title, QWidget *parent) : ScrollPageFrame(title, parent)
{
    appBar()->setLeading(new IconButton(Icons::rounded(Icons::arrowBack), 24,
                                        [] { return Theme::instance()->colors().appBarForeground; },
                                        [this] {
                                            // The router is looked up at the click, not at
                                            // construction, when the page may still have no place
                                            // in the tree; without one the click does nothing.
                                            if (Router *router = Router::of(this))
                                                router->pop();
                                        }));
    Theme::watch(this);
}
