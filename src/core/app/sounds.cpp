#include "core/app/sounds.h"

#include "core/app/tid.h"
#include "platform/sys/desktopseam.h"

#include <QApplication>
#include <QCoreApplication>

namespace {

void playSystemSound(const char *name)
{
    const QString systemDir = AppID ? AppID->SystemDir : QCoreApplication::applicationDirPath() + QStringLiteral("/System");
    desktopseam::playSound(systemDir + QStringLiteral("/Sounds/") + QLatin1String(name) + QStringLiteral(".wav"));
}

} // namespace

void MessageBeep(int kind)
{
    Q_UNUSED(kind); // the desktop has one beep for every kind
    desktopseam::beep();
}

void PlaySoundOK()
{
    playSystemSound("SOUND_OK");
}

void PlaySoundErro()
{
    playSystemSound("SOUND_ERROR");
}
