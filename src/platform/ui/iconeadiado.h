#pragma once
// Icons read the first time they are drawn or measured: a window names many that nobody sees
// before it is used, and reading a picture can load Qt's image plugins.
#include <QIcon>
#include <QStringList>

#include <functional>

namespace iconeadiado {

// Read from these files (one per size); never null.
QIcon DeFicheiros(QStringList ficheiros);
// Made by `ler`, also when first asked whether it is null.
QIcon De(std::function<QIcon()> ler);

} // namespace iconeadiado
