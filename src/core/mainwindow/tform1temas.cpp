// The main window's skin: its menus' and side panel's colours, its pages' and the status bar's
// swatches.
#include "core/mainwindow/tform1.h"
#include "core/mainwindow/tform1interno.h"

#include "core/app/tapp.h"
#include "core/app/tid.h"
#include "platform/ui/outlookbar.h"

#include <QAction>
#include <QActionGroup>
#include <QLabel>
#include <QPalette>

// Does nothing until the menus are built and APP and AppID exist. The listed skins get the
// gradient drawing style and any other skin gets the flat one. The hover colour is the first body
// colour of the skin's hot button, or the panel colour darkened by a factor of 110, and the
// checked colour is that darkened again by 112.
void TForm1::temaDosMenus()
{
    if (!menusFeitos_ || !APP || !AppID)
        return;
    for (QAction *a : temas_->actions())
        a->setChecked(a->data().toInt() == AppID->Tema);
    const QString skin = AppID->SkinName;
    const bool segundo = skin == QLatin1String("Default") || skin == QLatin1String("Office 2003")
        || skin == QLatin1String("Office 2007 Blue") || skin == QLatin1String("Office 2007 Silver")
        || skin == QLatin1String("Vista Blue");
    MAIN_Outlook->setDrawingStyle(segundo ? OutlookBar::Gradient : OutlookBar::Flat);
    OutlookBar::Colors c;
    c.face = AppID->ColorSidePanel;
    c.border = AppID->ColorSkin;
    const TEstiloElemento quente = APP->SkinActual()->Opcao(TSkin::Botao, TSkin::Quente);
    c.hot = quente.corpo.isEmpty() ? AppID->ColorPanel.darker(110) : CorBGR(quente.corpo.first());
    c.checked = c.hot.darker(112);
    switch (APP->esquemaCores) {
    case TCoresSkin::Azul:
        c.text = QColor(0x15, 0x42, 0x8B);
        break;
    default:
        c.text = QColor(0x1E, 0x1E, 0x1E);
        break;
    }
    MAIN_Outlook->setColors(c);
}

void TForm1::SetTema(int index)
{
    if (!APP)
        return;
    APP->SetSkin(index);
    temaNaJanela();
}

// Only pages that comTema accepts, Firmas through Tabelas plus Bancos, receive the fixed-grid
// colour and the tab-icon flag, which is off only for the "Default" skin. The first three swatches
// show the panel, side-panel and skin colours.
void TForm1::temaNaJanela()
{
    if (!APP)
        return;
    temaDosMenus();
    const QString skin = AppID->SkinName;
    temaAplicado_ = true;
    corFixas_ = AppID->ColorGridFixed;
    iconesAbas_ = skin != QLatin1String("Default");
    for (auto [p, f] : frames_.asKeyValueRange())
        if (tform1::comTema(p))
            f->AplicarTema(corFixas_, iconesAbas_);
    const QColor cores[3] = {AppID->ColorPanel, AppID->ColorSidePanel, AppID->ColorSkin};
    for (int i = 0; i < 3; ++i) {
        QPalette p = Swatches[i]->palette();
        p.setColor(QPalette::Window, cores[i]);
        p.setColor(QPalette::WindowText, QColor(0x80, 0x80, 0x80));
        Swatches[i]->setPalette(p);
    }
}

void TForm1::MudarTemaManual(int tag)
{
    SetTema(tag);
}
