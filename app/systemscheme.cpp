/*
 * Samples the palette at construction, then again when the application object gets a palette
 * change, and signals only when the dark answer flips.
 */
#include "systemscheme.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPalette>

namespace {

// A window colour darker than the middle grey means a dark scheme.
constexpr int kDarkBelowLightness = 128;

bool paletteIsDark()
{
    return QGuiApplication::palette().color(QPalette::Active, QPalette::Window).lightness() < kDarkBelowLightness;
}

} // namespace

SystemScheme::SystemScheme(QObject *parent)
    : QObject(parent)
{
    if (qGuiApp)
        qGuiApp->installEventFilter(this);
    m_dark = paletteIsDark();
}

bool SystemScheme::eventFilter(QObject *watched, QEvent *event)
{
    // A filter on the application object sees the events of every object, so the watched check
    // limits refreshes to the application's own.
    if (event->type() == QEvent::ApplicationPaletteChange && watched == qGuiApp)
        refresh();
    return QObject::eventFilter(watched, event);
}

void SystemScheme::refresh()
{
    const bool dark = paletteIsDark();
    if (dark == m_dark)
        return;
    m_dark = dark;
    emit darkChanged();
}
