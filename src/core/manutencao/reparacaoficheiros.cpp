#include "core/manutencao/reparacaoficheiros.h"

#include "platform/db/db.h"
#include "platform/sys/progresso.h"

#include <stdexcept>

namespace {

const QStringList Sao{QStringLiteral("ok")};

// "ok" alone when the file is sound; else its first ten complaints, in the user's words. A file too
// damaged to be checked gives the layer's message.
QStringList verificar(TDatabase &db)
{
    QStringList r;
    try {
        TStatement st(db, QByteArrayLiteral("PRAGMA integrity_check(10)"), TStatement::Prepare::Own);
        while (st.step())
            r << st.toText(0);
    } catch (const EDatabaseError &e) {
        if (!e.fileDamaged())
            throw;
        return {e.message()};
    }
    if (r == Sao)
        return r;
    QStringList queixas;
    for (const QString &l : std::as_const(r))
        queixas << integrityComplaintText(l);
    return queixas.mid(0, 10);
}

// What a file no repair could mend calls for.
QString ReporCopia()
{
    return QStringLiteral("Reponha a última cópia de segurança: em \"Cópias de Segurança\", página \"Repor cópias\".");
}

} // namespace

ReparacaoFicheiros::ReparacaoFicheiros(TDatabase &firma, TDatabase *comum, ReconstruirAcumulados reconstruir, Notas notas)
    : firma_(firma), comum_(comum), reconstruir_(std::move(reconstruir)), notas_(std::move(notas))
{
}

bool ReparacaoFicheiros::reparar(TDatabase &db, Progresso *barra)
{
    // The engine's check says nothing until it ends: the bar moves by the repair's three steps
    // (check, rebuild the indexes, check again) and is full when the file is found sound.
    TrabalhoMostrado trabalho(barra, QString(), 3);
    QStringList problemas = verificar(db);
    trabalho.posicionar(problemas == Sao ? 3 : 1);
    if (problemas == Sao)
        return true;
    // Indexes are what a repair can rebuild from the tables; anything else needs a backup. The
    // rebuilt indexes stay only when the file is then sound: a file still damaged is left as it
    // was found.
    try {
        TTransaction t(db);
        db.execSQL(QStringLiteral("REINDEX"), DbValues{});
        trabalho.posicionar(2);
        const QStringList depois = verificar(db);
        trabalho.posicionar(3);
        if (depois == Sao) {
            t.commit();
            notas_(QStringLiteral("   Os índices foram reconstruídos."));
            return true;
        }
        problemas = depois;
    } catch (const EDatabaseError &e) {
        if (!e.fileDamaged())
            throw;
    }
    for (const QString &p : problemas)
        notas_(QStringLiteral("   ") + p);
    notas_(ReporCopia());
    return false;
}

void ReparacaoFicheiros::erroDeLinha(const QStringList &eventos)
{
    ++linhasNotadas_;
    if (linhasNotadas_ <= MaximoErrosNotados) {
        for (const QString &e : eventos)
            notas_(QStringLiteral(" - Erro: Conta ") + e);
    } else if (linhasNotadas_ == MaximoErrosNotados + 1) {
        notas_(QStringLiteral("*** MAIS DE 1000 ERROS. Os restantes não são listados ***"));
    }
}

ReparacaoFicheiros::Resultado ReparacaoFicheiros::executar(const Opcoes &o, const Barras &b)
{
    const auto falhou = [this](const QString &erro) {
        notas_(QString());
        notas_(QStringLiteral("*** ERRO: ") + erro);
        notas_(QStringLiteral("Operação anulada: nada foi alterado."));
        return Erro{CodigoErro::Falha, erro};
    };
    Reparacao r;
    linhasNotadas_ = 0;
    const bool comum = o.comum && comum_;
    try {
        if (o.reparar) {
            notas_(QStringLiteral("A verificar a integridade da firma corrente ..."));
            bool sao = reparar(firma_, b.firma);
            if (sao && comum) {
                notas_(QStringLiteral("A verificar a integridade dos ficheiros comuns ..."));
                sao = reparar(*comum_, b.comum);
            }
            if (!sao)
                return Erro{CodigoErro::Falha, ReporCopia()};
            r.reparado = true;
        }
        if (o.comprimir) {
            const auto compactar = [&](TDatabase &db, Progresso *barra, const QString &nota) {
                notas_(nota);
                TrabalhoMostrado trabalho(barra, nota, 100);
                db.compact([&trabalho](int percent) { trabalho.posicionar(percent); });
            };
            compactar(firma_, b.packFirma, QStringLiteral("A comprimir os ficheiros da firma corrente ..."));
            if (comum)
                compactar(*comum_, b.packComum, QStringLiteral("A comprimir os ficheiros comuns ..."));
        }
        if (o.reintegrar) {
            if (!reconstruir_)
                throw std::runtime_error("A reconstrução dos acumulados não está disponível.");
            notas_(QStringLiteral("A limpar os acumulados dos planos de contas ..."));
            notas_(QStringLiteral("A integrar os movimentos nos planos de contas ..."));
            r.linhasComErro = reconstruir_(firma_, b.limpar, b.integrar, [this](const QStringList &e) { erroDeLinha(e); });
            if (r.linhasComErro > 0)
                notas_(QStringLiteral("Linhas com erro: %1").arg(r.linhasComErro));
            r.reintegrado = true;
        }
    } catch (const ErroLevantado &e) {
        return falhou(e.erro().texto);
    } catch (const EDatabaseError &e) {
        return falhou(e.message());
    } catch (const std::exception &e) {
        return falhou(QString::fromLocal8Bit(e.what()));
    }
    notas_(QString(61, QLatin1Char('_')));
    notas_(QString());
    notas_(QStringLiteral("Operação concluída !"));
    return r;
}

void ReparacaoFicheiros::carimbar(TDatabase &comum, int firma, int ano, const Resultado &resultado, const QDateTime &quando)
{
    if (!resultado)
        return;
    const Reparacao &r = *resultado;
    // Date and time; whoever reads a date takes its first ten characters.
    const QString dia = quando.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (r.reparado)
        comum.execSQL(QStringLiteral("UPDATE FirmasControl SET FUltInd = ? WHERE FNumero = ? AND FAno = ?"), DbValues{dia, firma, ano});
    if (r.reintegrado)
        comum.execSQL(QStringLiteral("UPDATE FirmasControl SET FUltInt = ? WHERE FNumero = ? AND FAno = ?"), DbValues{dia, firma, ano});
}
