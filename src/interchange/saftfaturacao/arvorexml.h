#pragma once
// The element tree of an XML file for the tree views, read by the same guarded source as the
// SAF-T lists (nothing outside the file; no DOCTYPE, or one of a bounded size for the viewer of
// any XML file). A very large file gives the first nodes only, with a last node saying so.
#include "interchange/saftfaturacao/analisadorxml.h"

#include <QList>
#include <QString>
#include <QStringList>

class Progresso;
class QIODevice;

namespace saftfaturacao {

struct NoXml {
    enum Tipo { Declaracao, Comentario, Instrucao, Elemento, Texto, Corte, Dtd, Referencia } tipo = Elemento;
    QString nome;            // element name, the target of an instruction, "&entidade;"
    QString texto;           // declaration, comment, instruction data, text or the DOCTYPE
    QStringList atributos;   // "nome=valor"
    QList<NoXml> filhos;
};

struct ArvoreXml {
    QList<NoXml> raiz;       // in document order: declaration, comments, the root element
    QString erro;            // why the reading stopped; the nodes read until then stay
    int nos = 0;
};

struct OpcoesArvore {
    int maximoNos = 200000;
    // 0: a DOCTYPE refuses the file, as in a SAF-T file; else the largest one let through, whose
    // declarations go to `declaracoes`.
    qsizetype maximoDtd = 0;
    EventosXml *declaracoes = nullptr;
    Progresso *progresso = nullptr;
    QString nome;            // the file in the refusals
};

ArvoreXml LerArvoreXml(QIODevice &dispositivo, qint64 tamanho, int maximoNos = 200000);
ArvoreXml LerArvoreXml(QIODevice &dispositivo, qint64 tamanho, const OpcoesArvore &opcoes);

} // namespace saftfaturacao
