// The local stores and the keys the screens keep in them (toolkit/key_value_store keeps the
// files). The service's counters of "notify" are kept under the service's own names
// ("notify_messages", …), as writeNotify stores them.
#pragma once

#include <QString>

namespace store_keys {

// The signed-in user's store, emptied at sign-out; the guest's store outlives it.
inline const QString defaultStore = QStringLiteral("default");
inline const QString guestStore = QStringLiteral("GuestStorage");

// In the default store.
inline const QString token = QStringLiteral("token");     // the session, kept in the secure storage
inline const QString profile = QStringLiteral("profile"); // Profile::toStoredText()
inline const QString school = QStringLiteral("school");   // the school's record as JSON text
inline const QString quiz = QStringLiteral("quiz");       // the question of the day as JSON text
inline const QString news = QStringLiteral("news");       // the unread news count
inline const QString selectedCategory = QStringLiteral("selected_category");
inline const QString selectedImage = QStringLiteral("selected_image"); // a question's picture shown
// The exam runner's switches.
inline const QString autoNext = QStringLiteral("enableAutoNext");
inline const QString confirmationMode = QStringLiteral("enableConfirmationMode");
inline const QString hapticFeedback = QStringLiteral("enableHapticFeedback");

// A guest's answers to the question of the day `id` (a signed-in user's go to the service).
inline QString quizAnswers(qint64 id) { return quiz + QString::number(id); }

// In the guest store: the ids of the videos a guest has watched, "3,10".
inline const QString watchedVideos = QStringLiteral("osv_videos_watched");

} // namespace store_keys
