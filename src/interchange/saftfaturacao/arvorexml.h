#pragma once
// The element tree of an XML file for the tree view, read by the same guarded source as the
// SAF-T lists (no DOCTYPE, nothing outside the file). A very large file gives the first nodes
// only, with a last node saying so.
#include <QList>
#include <QString>
#include <QStringList>

class QIODevice;

namespace saftfaturacao {

struct NoXml {
    enum Tipo { Declaracao, Comentario, Instrucao, Elemento, Texto, Corte } tipo = Elemento;
    QString nome;            // element name, the target of an instruction
    QString texto;           // declaration, comment, instruction data or text
    QStringList atributos;   // "nome=valor"
    QList<NoXml> filhos;
};

struct ArvoreXml {
    QList<NoXml> raiz;       // in document order: declaration, comments, the root element
    QString erro;            // why the reading stopped; the nodes read until then stay
    int nos = 0;
};

ArvoreXml LerArvoreXml(QIODevice &dispositivo, qint64 tamanho, int maximoNos = 200000);

} // namespace saftfaturacao
