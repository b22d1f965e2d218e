#pragma once
// The settings keys of the imports' sections, spelt as the settings files already hold them.
#include <QString>

namespace importacao {

// A settings key as the imports spell it: the words filled up with "." to the key width, with a
// blank before the dots when the words hold " - " or begin with "Compras".
QString ChaveIni(const QString &palavras);

} // namespace importacao
