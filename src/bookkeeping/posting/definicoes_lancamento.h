#pragma once
// The setting that caps the posting walk, as kept in the settings file.
class OrvaneIni;

// Section "Plano Geral", key "Tamanho máximo intermédias..."; missing, unreadable or outside
// 3..15 reads as 10.
int lerMaxIntermedias(const OrvaneIni &ini);
