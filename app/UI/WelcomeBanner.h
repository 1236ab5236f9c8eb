#pragma once

// The start-up banner: the product's name in large text-art letters, drawn in one of 21 styles chosen
// anew at every launch, carrying the version, the git in use, the update channel and the website, so that
// a log file tells at a glance which build it comes from.

#include <QString>

#include "Platform/UserDefaults.h"

struct WelcomeValues {
    QString version;
    // "internal", "system", "brew" or the path of a custom git.
    QString gitInstance;
    // "stable" or "develop".
    QString updateChannel;
    QString website;
};

namespace WelcomeBanner {

constexpr int kCount = 21;

// Banner index (0 to kCount - 1) with the values: a line feed, then the art lines; the values stand at
// the ends of four art lines, top to bottom: "Tarn " + version, "Git: " + git instance,
// "Update Channel: " + channel (these three starting in one column), and the website, two to four columns
// further right.
QString text(int index, const WelcomeValues& values);

// "stable" when "applicationUpdateChannel" is 1, else "develop".
QString updateChannelName(const UserDefaults& defaults);

// The values of this run: the application's version, the given git instance name, the update channel of
// defaults and the website.
WelcomeValues currentValues(const QString& gitInstance, const UserDefaults& defaults);

// Logs a randomly chosen banner at info level.
void logWelcome(const QString& gitInstance, const UserDefaults& defaults = UserDefaults::standard());

} // namespace WelcomeBanner
