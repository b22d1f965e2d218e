#include "bench_posting_gerador.h"

#include "bookkeeping/posting/motor_lancamentos.h"
#include "bookkeeping/posting/reconstrucao_acumulados.h"
#include "platform/db/tdatabase.h"
#include "platform/db/tstatement.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QSet>

namespace bench {

namespace {

QString digitos(int v, int n) { return QStringLiteral("%1").arg(v, n, 10, QLatin1Char('0')); }

QString textoValor(qint64 unidades)
{
    const qint64 a = unidades < 0 ? -unidades : unidades;
    return QStringLiteral("%1%2.%3").arg(unidades < 0 ? "-" : "").arg(a / 10000).arg(a % 10000, 4, 10, QLatin1Char('0'));
}

} // namespace

GeradorLancamentos::GeradorLancamentos(quint64 semente)
    : estado_(semente)
{
    auto g = [&](const QString &c, const char *t, const QString &d = QStringLiteral("Conta")) {
        plano_.push_back({Plano::Geral, c, QString::fromLatin1(t), d});
    };
    for (int c = 1; c <= 8; ++c)
        g(QString::number(c), "C");
    for (const char *r : {"11", "12", "21", "22", "24", "27", "31", "32", "36", "61", "62", "63", "64", "68",
                          "69", "71", "72", "78", "79", "81"})
        g(QString::fromLatin1(r), "R");
    g("111", "M", "Caixa");
    g("121", "I", "Depósitos à ordem");
    for (int b = 1; b <= 5; ++b) {
        g("121" + QString::number(b), "M", "Banco");
        bancos_.push_back("121" + QString::number(b));
    }
    g("211", "I", "Clientes c/c");
    g("2111", "I", "Clientes gerais");
    for (int i = 1; i <= 4000; ++i)
        g("2111" + digitos(i, 4), "M", "Cliente");
    g("221", "I", "Fornecedores c/c");
    g("2211", "I", "Fornecedores gerais");
    for (int i = 1; i <= 3000; ++i)
        g("2211" + digitos(i, 4), "M", "Fornecedor");
    g("243", "I");
    g("2432", "I");
    g("24321", "M", "IVA dedutível");
    g("2433", "I");
    g("24331", "M", "IVA liquidado");
    g("311", "M");
    g("312", "M");
    g("621", "I");
    g("6211", "M");
    g("622", "I");
    for (int i = 1; i <= 9; ++i) {
        g("622" + QString::number(i), i == 6 ? "I" : "M");
        if (i != 6)
            gastos_.push_back("622" + QString::number(i));
    }
    // 12-character accounts under an 11-character summary that the posting walk never visits.
    g("62260000000", "I");
    for (int i = 1; i <= 20; ++i) {
        g("6226000000" + digitos(i, 2), "M");
        gastos_.push_back("6226000000" + digitos(i, 2));
    }
    g("711", "I");
    g("712", "I");
    g("721", "I");
    for (const char *m : {"7111", "7112", "7121", "7211"}) {
        g(QString::fromLatin1(m), "M");
        vendas_.push_back(QString::fromLatin1(m));
    }
    g("811", "M");

    plano_.push_back({Plano::Analitico, "9", "C", "Analítica"});
    for (int r = 1; r <= 3; ++r) {
        plano_.push_back({Plano::Analitico, "9" + QString::number(r), "R", "Grupo"});
        for (int i = 1; i <= 9; ++i) {
            const QString c3 = "9" + QString::number(r) + QString::number(i);
            plano_.push_back({Plano::Analitico, c3, "I", "Subgrupo"});
            for (int j = 1; j <= 9; ++j) {
                plano_.push_back({Plano::Analitico, c3 + QString::number(j), "M", "Actividade"});
                analiticas_.push_back(c3 + QString::number(j));
            }
        }
    }
    plano_.push_back({Plano::CentroCusto, "0", "C", "Centros"});
    for (int r = 1; r <= 3; ++r) {
        plano_.push_back({Plano::CentroCusto, "0" + QString::number(r), "R", "Secção"});
        for (int i = 1; i <= 9; ++i) {
            plano_.push_back({Plano::CentroCusto, "0" + QString::number(r) + QString::number(i), "M", "Centro"});
            centros_.push_back("0" + QString::number(r) + QString::number(i));
        }
    }
}

quint64 GeradorLancamentos::aleatorio()
{
    // xorshift64*: the same sequence on every machine.
    estado_ ^= estado_ >> 12;
    estado_ ^= estado_ << 25;
    estado_ ^= estado_ >> 27;
    return (estado_ * 2685821657736338717ULL) >> 11;
}

// About one choice in a hundred names a missing or a non-movement account.
QString GeradorLancamentos::cliente()
{
    if (ate(100) == 0)
        return ate(3) == 0 ? QStringLiteral("2111") : "2111" + digitos(5000 + ate(300), 4);
    return "2111" + digitos(1 + ate(4000), 4);
}
QString GeradorLancamentos::fornecedor()
{
    if (ate(100) == 0)
        return ate(3) == 0 ? QStringLiteral("2211") : "2211" + digitos(5000 + ate(300), 4);
    return "2211" + digitos(1 + ate(3000), 4);
}
QString GeradorLancamentos::analitica()
{
    if (ate(100) == 0)
        return ate(3) == 0 ? QStringLiteral("911") : "95" + digitos(ate(50), 2);
    return analiticas_[size_t(ate(int(analiticas_.size())))];
}
QString GeradorLancamentos::centro()
{
    if (ate(100) == 0)
        return ate(3) == 0 ? QStringLiteral("01") : "05" + QString::number(ate(10));
    return centros_[size_t(ate(int(centros_.size())))];
}
Montante GeradorLancamentos::valor() { return Montante::fromUnidades(qint64(100 + ate(500000)) * 100); }

void GeradorLancamentos::jornal(qint64 linhas, const std::function<void(const Documento &)> &porDocumento)
{
    qint64 feitas = 0;
    qint64 numeros[16] = {};
    auto linha = [](const QString &con, bool deb, Montante v, const QString &ana = {}, const QString &cus = {}) {
        return LinhaMovimento{con, ana, cus, 0, deb, v};
    };
    while (feitas < linhas) {
        Documento d;
        const int p = ate(100);
        d.mes = p == 0 ? 0 : p == 1 ? 13 : p == 2 ? 14 : 1 + ate(12);
        d.dia = 1 + ate(28);
        d.nint = ++numeros[d.mes];
        const int tipo = ate(20);
        if (tipo < 8 || tipo >= 14) {
            const bool venda = tipo < 8;
            const int n = 1 + ate(3);
            Montante base, iva;
            for (int i = 0; i < n; ++i) {
                const Montante b = valor();
                const Montante v = Montante::fromUnidades((b.unidades() / 100 * 23 + 50) / 100 * 100);
                base += b;
                iva += v;
                const QString conta = venda ? vendas_[size_t(ate(int(vendas_.size())))] : gastos_[size_t(ate(int(gastos_.size())))];
                d.linhas.push_back(linha(conta, !venda, b, analitica(), centro()));
            }
            d.linhas.push_back(linha(venda ? QStringLiteral("24331") : QStringLiteral("24321"), !venda, iva));
            d.linhas.push_back(linha(venda ? cliente() : fornecedor(), venda, base + iva));
        } else {
            const bool recebimento = tipo < 11;
            const Montante v = valor();
            const QString banco = bancos_[size_t(ate(int(bancos_.size())))];
            d.linhas.push_back(linha(recebimento ? banco : fornecedor(), true, v));
            d.linhas.push_back(linha(recebimento ? cliente() : banco, false, v));
        }
        for (auto &l : d.linhas)
            l.movMes = d.mes;
        feitas += qint64(d.linhas.size());
        porDocumento(d);
    }
}

qint64 criarBaseDados(const QString &ficheiro, const QString &esquema, qint64 linhas)
{
    QFile::remove(ficheiro);
    TDatabase db(ficheiro);
    db.open(true);
    db.execSQL(QStringLiteral("PRAGMA synchronous = OFF"));
    db.startTransaction();
    db.execSQL(esquema);
    GeradorLancamentos g;
    for (const ContaGerada &c : g.plano()) {
        const DescritorPlano &d = descritorPlano(c.plano);
        TStatement(db, QStringLiteral("INSERT INTO %1 (%2, %3, %4) VALUES (?1, ?2, ?3)")
                           .arg(QLatin1String(d.tabela), QLatin1String(d.campoTipo), QLatin1String(d.campoConta),
                                QLatin1String(d.campoDescricao))
                           .toUtf8())
            .bind(1, c.tipo)
            .bind(2, c.codigo)
            .bind(3, c.descricao)
            .execute();
    }
    qint64 total = 0;
    const QByteArray sql =
        "INSERT INTO PLA_MOV (MovCon, MovAna, MovCus, MovMes, MovDia, MovDiario, MovNint, MovDes, MovDesCod, "
        "MovDeb, MovValor, MovTipo, MovErro, MovDataLan, MovSysDate, MovConvertedV7, MovBanConciliado, MovPais) "
        "VALUES (?1, ?2, ?3, ?4, ?5, 1, ?6, 'Documento', 0, ?7, ?8, ?9, 0, '2026-01-31', "
        "'2026-01-31T10:00:00.000', 0, 0, 'PT')";
    g.jornal(linhas, [&](const Documento &d) {
        for (const LinhaMovimento &l : d.linhas) {
            TStatement q(db, sql);
            q.bind(1, l.movCon).bind(2, l.movAna).bind(3, l.movCus).bind(4, l.movMes).bind(5, d.dia);
            q.bind(6, d.nint).bind(7, l.movDeb ? 1 : 0).bind(8, l.movValor.unidades());
            q.bind(9, l.movDeb ? QStringLiteral("1") : QStringLiteral("2"));
            q.execute();
            ++total;
        }
    });
    db.commit();
    db.execSQL(QStringLiteral("PRAGMA synchronous = FULL"));
    db.close();
    return total;
}

void escreverLedger(const QString &ficheiro, qint64 linhas)
{
    GeradorLancamentos g;
    QSet<QString> existentes[3];
    for (const ContaGerada &c : g.plano())
        existentes[int(c.plano) - 1].insert(c.codigo);
    QHash<QString, QByteArray> caminhos[3];
    auto caminho = [&](int plano, const QString &codigo) -> const QByteArray & {
        auto it = caminhos[plano].find(codigo);
        if (it == caminhos[plano].end()) {
            QStringList partes{codigo};
            for (QString a = GetContaPai(codigo, MaxIntermediasPadrao); !a.isEmpty(); a = GetContaPai(a, MaxIntermediasPadrao))
                if (existentes[plano].contains(a))
                    partes.prepend(a);
            it = caminhos[plano].insert(codigo, partes.join(':').toUtf8());
        }
        return *it;
    };
    QFile f(ficheiro);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    QByteArray buf;
    g.jornal(linhas, [&](const Documento &d) {
        const int mes = d.mes == 0 ? 1 : d.mes > 12 ? 12 : d.mes;
        const int dia = d.mes == 0 ? 1 : d.mes > 12 ? 31 : d.dia;
        buf += QStringLiteral("2026/%1/%2 Documento %3/%4\n").arg(mes, 2, 10, QLatin1Char('0')).arg(dia, 2, 10, QLatin1Char('0'))
                   .arg(d.mes).arg(d.nint).toUtf8();
        for (const LinhaMovimento &l : d.linhas) {
            const QByteArray v = textoValor(l.movDeb ? l.movValor.unidades() : -l.movValor.unidades()).toUtf8();
            buf += "    " + caminho(0, l.movCon) + "    " + v + '\n';
            if (!l.movAna.isEmpty())
                buf += "    (" + caminho(1, l.movAna) + ")    " + v + '\n';
            if (!l.movCus.isEmpty())
                buf += "    (" + caminho(2, l.movCus) + ")    " + v + '\n';
        }
        buf += '\n';
        if (buf.size() > (1 << 20)) {
            f.write(buf);
            buf.clear();
        }
    });
    f.write(buf);
}

void garantirAnoLancado(const QString &ficheiro, const QString &esquema, qint64 linhas)
{
    if (QFile::exists(ficheiro))
        return;
    QFile f(esquema);
    if (!f.open(QIODevice::ReadOnly))
        qFatal("firma_schema.sql em falta");
    const QString tmp = ficheiro + QStringLiteral(".tmp");
    QFile::remove(tmp);
    criarBaseDados(tmp, QString::fromUtf8(f.readAll()), linhas);
    {
        TDatabase d(tmp);
        d.open(true);
        ReconstrucaoAcumulados(d).executar();
        // Suppliers (those the rebuild opened too) with a tax number whose check digit is right:
        // the year's SAF-T is then a valid file.
        QStringList fornecedores;
        for (TStatement q(d, "SELECT PlaCon FROM PLA_GER WHERE PlaTip = 'M' AND PlaCon LIKE '221%'"); q.step();)
            fornecedores << q.toText(0);
        d.startTransaction();
        for (const QString &c : std::as_const(fornecedores)) {
            QString nif = QString::number(50000000 + c.right(4).toInt());
            int soma = 0;
            for (int i = 0; i < 8; ++i)
                soma += nif[i].digitValue() * (9 - i);
            nif += QString::number(soma % 11 < 2 ? 0 : 11 - soma % 11);
            TStatement(d, "UPDATE PLA_GER SET PlaContrib = ?1 WHERE PlaCon = ?2").bind(1, nif).bind(2, c).execute();
        }
        d.commit();
    }
    QFile::rename(tmp, ficheiro);
}

std::unique_ptr<TDatabase> abrirAnoLancado(const QString &ficheiro, const QString &esquema, qint64 linhas)
{
    garantirAnoLancado(ficheiro, esquema, linhas);
    auto db = std::make_unique<TDatabase>(ficheiro);
    db->open(true);
    return db;
}

QString anoPostado(const QString &nome, qint64 linhas)
{
    const QString ficheiro = QDir::current().filePath(QStringLiteral("%1_%2.abs").arg(nome).arg(linhas));
    garantirAnoLancado(ficheiro, QDir(QStringLiteral(CALV_PROGRAM_DIR)).filePath(QStringLiteral("System/Data/firma_schema.sql")),
                       linhas);
    return ficheiro;
}

QString copiaVazia(const QString &origem, const QString &nome)
{
    const QString copia = QDir::current().filePath(nome);
    QFile::remove(copia);
    QFile::copy(origem, copia);
    TDatabase db(copia);
    db.open();
    db.execSQL(QStringLiteral("DELETE FROM PLA_MOV"));
    MotorLancamentos(db).LimparAcumulados().valor();
    db.close();
    return copia;
}

} // namespace bench
