#pragma once
// What the main window's units share among themselves: not for use outside the main window.
#include "core/mainwindow/tform1.h"

#include <QString>

namespace tform1 {

inline const QString MsgSemFirma = QStringLiteral("Seleccione primeiro a firma e o ano de trabalho.");

// The pages whose frames show the tabs option, and those that take the skin's colours.
inline bool comAbas(int pagina)
{
    return pagina >= TForm1::PagFirmas && pagina <= TForm1::PagTabelas;
}
inline bool comTema(int pagina)
{
    return comAbas(pagina) || pagina == TForm1::PagBancos;
}

} // namespace tform1
