// The journal maintenance as a supervisor runs it on a fresh program folder: the companies page
// on 999/2019, each window filled and run through its own controls, every box answered through
// the modal seam. After each step the journal is what the step asked and every total of the
// three charts is the reference recomputation of that journal.
#include "app/creationtable.h"
#include "support/janelaprincipal.h"
#include "bookkeeping/journal/tframelancamentos.h"
#include "bookkeeping/posting/modelo_referencia.h"
#include "core/app/janelas.h"
#include "core/app/startup.h"
#include "core/data/tdm.h"
#include "core/firmas/tframefirmas.h"
#include "core/login/tframelogin.h"
#include "core/mainwindow/tform1.h"
#include "core/manutencao/tformindexar.h"
#include "core/manutencao/tformmanuapagarmov.h"
#include "core/manutencao/tformmanumoverrenumerar.h"
#include "platform/db/db.h"
#include "platform/sys/desktopseam.h"
#include "platform/sys/modalseam.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/notesmemo.h"
#include "platform/ui/radiomenu.h"
#include "support/startupfixture.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <map>

namespace {

// A journal line as the test follows it.
struct Linha {
    // The fields the journal comparison and the reference model need; id is MovId and is kept
    // across moves, so snapshots match line by line.
    qint64 id = 0;
    QString con, ana, cus;
    // Keeps a NULL MovCon apart from an empty one, because the model receives that flag separately
    // from the text.
    bool conNulo = false;
    int mes = 0, dia = 0;
    qint64 nint = 0;
    bool deb = false;
    qint64 valor = 0;

    // Leaves out ana, cus and conNulo, so comparisons by text see only id, month, number, day,
    // account, side (D or C) and value.
    QString texto() const
    {
        return QStringLiteral("%1 %2/%3 dia %4 %5 %6 %7").arg(id).arg(mes).arg(nint).arg(dia).arg(con).arg(deb ? 'D' : 'C').arg(valor);
    }
};

// Reads every PLA_MOV line ordered by MovId, so two snapshots can be compared position by position
// with the expected copy.
std::vector<Linha> jornal(TDatabase &db)
{
    std::vector<Linha> r;
    TStatement st(db, QByteArrayLiteral("SELECT MovId, MovCon, MovAna, MovCus, MovMes, MovDia, MovNint, MovDeb, MovValor "
                                        "FROM PLA_MOV ORDER BY MovId"),
                  TStatement::Prepare::Own);
    while (st.step()) {
        Linha l;
        l.id = st.toInt64(0);
        l.conNulo = st.isNull(1);
        l.con = st.toText(1);
        l.ana = st.toText(2);
        l.cus = st.toText(3);
        l.mes = int(st.toInt64(4));
        l.dia = int(st.toInt64(5));
        l.nint = st.toInt64(6);
        l.deb = st.toInt64(7) != 0;
        l.valor = st.toInt64(8);
        r.push_back(l);
    }
    return r;
}

// One texto() per line, in the same order, for QCOMPARE to show readable differences.
QStringList textos(const std::vector<Linha> &ls)
{
    QStringList r;
    for (const Linha &l : ls)
        r << l.texto();
    return r;
}

// Every account with a total, "chart code kind: slots", from the file.
QStringList totaisDoFicheiro(TDatabase &db)
{
    // One entry per account that has a non-zero slot, chart by chart, in the format "<chart
    // number> <account> <type>: name=value ...".
    QStringList r;
    for (Plano p : TodosPlanos) {
        const DescritorPlano &d = descritorPlano(p);
        TStatement st(db,
                      QStringLiteral("SELECT %1, coalesce(%2, ''), %3 FROM %4 ORDER BY %1")
                          .arg(QLatin1String(d.campoConta), QLatin1String(d.campoTipo), listaSlots(p), QLatin1String(d.tabela))
                          .toUtf8(),
                      TStatement::Prepare::Own);
        // Re-sorted by a QString-keyed map so the order matches the model's own map of accounts
        // rather than the database collation.
        std::map<QString, QString> linhas;
        while (st.step()) {
            QString s;
            // Column 2 onward holds the slots in the order listSlots gives them, hence the offset
            // of 2. Zero slots are skipped, so an all-zero account produces no entry, as in
            // totaisDoModelo.
            for (int per = 0; per < NumPeriodos; ++per)
                for (bool deb : {true, false})
                    if (const qint64 v = st.toInt64(2 + indiceSlot(per, deb)))
                        s += QStringLiteral(" %1=%2").arg(nomeSlot(p, deb, per)).arg(v);
            if (!s.isEmpty())
                linhas[st.toText(0)] = QStringLiteral("%1 %2 %3:").arg(int(p)).arg(st.toText(0), st.toText(1)) + s;
        }
        for (const auto &[c, l] : linhas)
            r << l;
    }
    return r;
}

// The same, as the reference model recomputes it from `linhas` over the charts of the file.
QStringList totaisDoModelo(TDatabase &db, const std::vector<Linha> &linhas)
{
    // Only each account's type is taken from the file, with no totals, so the model rebuilds every
    // total from nothing. Charts are stored at index int(p) - 1.
    modelo::Resultado inicial;
    for (Plano p : TodosPlanos) {
        const DescritorPlano &d = descritorPlano(p);
        TStatement st(db,
                      QStringLiteral("SELECT %1, coalesce(%2, '') FROM %3")
                          .arg(QLatin1String(d.campoConta), QLatin1String(d.campoTipo), QLatin1String(d.tabela))
                          .toUtf8(),
                      TStatement::Prepare::Own);
        while (st.step())
            inicial.planos[int(p) - 1][st.toText(0)].tipo = st.toText(1);
    }
    std::vector<modelo::Linha> ms;
    for (const Linha &l : linhas) {
        modelo::Linha m;
        m.id = l.id;
        m.conNulo = l.conNulo;
        m.m.movCon = l.con;
        m.m.movAna = l.ana;
        m.m.movCus = l.cus;
        m.m.movMes = l.mes;
        m.m.movDeb = l.deb;
        // MovValor is read as a whole number of units and is handed over in the same units.
        m.m.movValor = Montante::fromUnidades(l.valor);
        ms.push_back(m);
    }
    // The result is turned into the same text format as totaisDoFicheiro, with zero slots skipped,
    // so the two lists can be compared directly.
    const modelo::Resultado r = modelo::reconstruir(inicial, ms, MaxIntermediasPadrao);
    QStringList s;
    for (Plano p : TodosPlanos)
        for (const auto &[codigo, conta] : r.planos[int(p) - 1]) {
            QString v;
            for (int per = 0; per < NumPeriodos; ++per)
                for (bool deb : {true, false})
                    if (const qint64 x = conta.totais[size_t(indiceSlot(per, deb))])
                        v += QStringLiteral(" %1=%2").arg(nomeSlot(p, deb, per)).arg(x);
            if (!v.isEmpty())
                s << QStringLiteral("%1 %2 %3:").arg(int(p)).arg(codigo, conta.tipo) + v;
        }
    return s;
}

// Moves the grid's current row to the first whose `campo` is `valor`, as a click would.
bool destacar(DataGrid *grelha, const QString &campo, qint64 valor)
{
    // Matches on the stored field value, not on a visible column, and stops at the first match.
    // Returns false when the grid has no model or no row matches, which makes entrar fail.
    QAbstractItemModel *m = grelha->model();
    for (int row = 0; m && row < m->rowCount(); ++row)
        if (grelha->storedValue(row, campo).toInt64() == valor) {
            grelha->view()->setCurrentIndex(m->index(row, 0));
            return true;
        }
    return false;
}

// Runs `passo` once `w` is up on the screen, inside its own modal loop.
void quandoMostrada(QWidget *w, std::function<void()> passo, int espera = 0)
{
    // Waits until the window is visible, checking every 5 ms after the first try, so passo runs
    // inside the window's modal loop. The timer is tied to w, so it stops if w is destroyed.
    QTimer::singleShot(espera, w, [w, passo] {
        if (w->isVisible())
            passo();
        else
            quandoMostrada(w, passo, 5);
    });
}

// Fills the move window as a user types it, both options ticked, confirms and runs it.
void moverPara(TFormManuMoverRenumerar *mv, int mes, int de, int ate, int novoMes, int novoNumero)
{
    // Fills the fields in the order a user would, ticking each option before typing its value.
    mv->SpinEditMes->setValue(mes);
    mv->SpinEditNumIni->setValue(de);
    mv->SpinEditNumFim->setValue(ate);
    mv->CheckBoxMover->click();
    mv->SpinEditNovoMes->setValue(novoMes);
    mv->CheckBoxRenumerar->click();
    mv->SpinEditNovoNumero->setValue(novoNumero);
    // Confirmation comes before Gravar, since Gravar stays disabled until the box is ticked.
    mv->CheckBoxConfirmar->click();
    mv->btnGravar->click();
}

// Writes one line per entry plus a final newline, replacing any earlier file. Returns false only
// when the open fails; the result of the write is not checked.
bool escrever(const QString &caminho, const QStringList &linhas)
{
    QFile f(caminho);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    f.write((linhas.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
    return true;
}

} // namespace

class TstManutencao : public QObject {
    Q_OBJECT

    QStringList perguntas_;                               // kinds the seam was asked, in order
    QStringList legendas_;                                // and the captions of those that have one
    QStringList sons_;                                    // the program's sounds, by name
    std::map<QString, std::function<void()>> janelas_;   // what to do in each window once shown

    // Arms the next showing of the window `kind` with `passo`.
    void naJanela(const QString &kind, QWidget *w, std::function<void()> passo)
    {
        // The stored action only schedules passo. The responder gives no answer for this kind,
        // which leaves the real window to run its own loop.
        janelas_[kind] = [w, passo] { quandoMostrada(w, passo); };
    }
    // Hands back the list and empties it, so each check sees only what happened since the previous
    // one.
    static QStringList levar(QStringList &lista)
    {
        const QStringList r = lista;
        lista.clear();
        return r;
    }
    QStringList perguntas() { return levar(perguntas_); }
    QStringList sons() { return levar(sons_); }

    // The seams as a user at the screen: every warning and tick-to-confirm box confirmed, the
    // armed windows shown and worked, anything else acknowledged; the sounds heard.
    void atender()
    {
        // Drops everything a previous test method recorded or armed.
        perguntas_.clear();
        legendas_.clear();
        sons_.clear();
        janelas_.clear();
        modalseam::reset();
        modalseam::setShowUnattended(true);
        modalseam::setResponder([this](const modalseam::Question &q) -> std::optional<QVariant> {
            perguntas_ << q.kind;
            if (!q.caption.isEmpty())
                legendas_ << q.caption;
            // Warning and safe-delete boxes are answered yes. Armed windows are worked once each,
            // and every other kind is acknowledged with mrOk.
            if (q.kind == QLatin1String("FormAvisoRed") || q.kind == QLatin1String("FormApagarItemSeguro"))
                return int(mrYes);
            const auto it = janelas_.find(q.kind);
            if (it != janelas_.end()) {
                it->second();
                // One-shot: a second showing of the same kind falls through to mrOk unless it is
                // armed again.
                janelas_.erase(it);
                return std::nullopt;
            }
            return int(mrOk);
        });
        desktopseam::setHandler([this](const desktopseam::Request &r) {
            // Sounds are recorded by their file's base name, for example "SOUND_OK". Every desktop
            // request reports success.
            if (r.kind == desktopseam::Request::Sound)
                sons_ << QFileInfo(r.target).completeBaseName();
            return true;
        });
    }
    // Undoes atender; cleanup calls it, so a failed check does not leave the responder installed
    // for the next method.
    static void desatender()
    {
        modalseam::reset();
        modalseam::setShowUnattended(false);
        desktopseam::setHandler({});
    }

    // Logged in as `utilizador`, the companies page on 999/2019.
    static TFrameFirmas *entrar(const QString &utilizador, const QString &chave)
    {
        // Returns null if either frame has another type, the login does not return Entrou, or
        // company 999 or year 2019 has no row.
        auto *login = dynamic_cast<TFrameLogin *>(JanelaPrincipal()->FrameLogin());
        auto *firmas = dynamic_cast<TFrameFirmas *>(JanelaPrincipal()->FrameFirmas());
        if (!login || !firmas || login->Entrar(utilizador, chave) != TResultadoLogin::Entrou)
            return nullptr;
        JanelaPrincipal()->SetPagina(TForm1::PagFirmas);
        firmas->SetTab(1);
        if (!destacar(firmas->grelhaFirmas, QStringLiteral("FirNumero"), 999)
            || !destacar(firmas->grelhaAnos, QStringLiteral("FAno"), 2019))
            return nullptr;
        return firmas;
    }

private slots:
    void init() { QCoreApplication::setApplicationName(QStringLiteral("tst_manutencao")); }
    void cleanup() { desatender(); }

    void manutencaoPeloMenu()
    {
        // Each test gets fresh folders; saida receives the notes and file copies for inspection.
        StartupFolders pastas;
        testsupport::TestOutputFolder saida;
        QVERIFY(saida.isValid());
        ProgramRun run(pastas.env(), CreationTable(), DeveloperCreationTable());
        QVERIFY(run.Start());
        atender();
        TFrameFirmas *firmas = entrar(QStringLiteral("SUPERVISOR"), QStringLiteral("SUPERVISOR"));
        QVERIFY(firmas);
        QVERIFY(AppID->IsSupervisor);
        // Discards the questions and sounds from logging in, so the step checks start from empty
        // lists.
        perguntas();
        sons();

        const QString ficheiro = QDir(pastas.prog.path()).filePath(TDM::NomeFicheiroFirma(999, 2019));
        // Maps a button tag to its slot in BotoesManutencao: 50 gives index 4, 40 gives 3 and 10
        // gives 0.
        const auto botao = [firmas](int tag) { return firmas->BotoesManutencao.at(tag / 10 - 1); };
        // The other workstation's view of the file while a window holds it.
        const auto sondaEntra = [&ficheiro] {
            try {
                TDatabase outro(ficheiro);
                outro.open();
                outro.selectValue(QStringLiteral("SELECT count(*) FROM PLA_MOV"));
                return true;
            } catch (const EDatabaseError &) {
                return false;
            }
        };
        std::vector<Linha> esperado;
        {
            // The file as the selection opens it: the journal and totals to follow.
            QVERIFY(firmas->SeleccionarFirma(false));
            TDatabase &db = DM->DatabaseFirma;
            esperado = jornal(db);
            // Makes sure the seed data is large enough for the steps below to mean something.
            QVERIFY(esperado.size() > 800);
            QVERIFY(totaisDoFicheiro(db).size() > 50);
            // The file must agree with the model before any step, so any later mismatch comes from
            // a step.
            QCOMPARE(totaisDoFicheiro(db), totaisDoModelo(db, esperado));
        }
        // After each step the connection is back to shared, the journal equals the edited expected
        // copy, and every total equals the model's.
        const auto conferir = [&](const char *passo) {
            TDatabase &db = DM->DatabaseFirma;
            QVERIFY2(db.connected() && !db.exclusive(), passo);
            QCOMPARE(textos(jornal(db)), textos(esperado));
            QCOMPARE(totaisDoFicheiro(db), totaisDoModelo(db, esperado));
        };
        // apagar and contar work on the expected copy, which mirrors what each step should do to
        // the file.
        const auto apagar = [&esperado](const std::function<bool(const Linha &)> &sai) {
            std::erase_if(esperado, sai);
        };
        const auto contar = [&esperado](const std::function<bool(const Linha &)> &conta) {
            return std::count_if(esperado.begin(), esperado.end(), conta);
        };

        // 1. "Apagar movimentos": April's 95 to 110 (May's 103..110 keep theirs), then March's 72
        //    and 73.
        TFormManuApagarMov *ap = &Janelas::De(JanelaPrincipal()).Obter<TFormManuApagarMov>();
        QVERIFY(ap);
        QStringList notasApagar;
        // Runs one deletion through button 50. The probe must fail while the window is up and
        // succeed after it closes.
        const auto correrApagar = [&](int mes, int de, int ate) {
            bool sondaFora = false;
            naJanela(QStringLiteral("FormManuApagarMov"), ap, [&, mes, de, ate] {
                ap->SpinEditMes->setValue(mes);
                ap->SpinEditNumIni->setValue(de);
                ap->SpinEditNumFim->setValue(ate);
                QVERIFY(!ap->btnGravar->isEnabled());
                ap->CheckBoxConfirmar->click();
                // Taken after confirming but before Gravar, while the window holds the file.
                sondaFora = !sondaEntra();
                ap->btnGravar->click();
                // A blank entry separates the runs, hence the size() - 2 reads below.
                notasApagar << ap->MemoNotas->lines() << QString();
                QCOMPARE(ap->btnSair->text(), QStringLiteral("&Sair"));
                ap->btnSair->click();
            });
            // click() returns only after the modal window has closed, so passo has run by then.
            botao(50)->click();
            QVERIFY(sondaFora);
            QVERIFY(sondaEntra());
            QCOMPARE(perguntas(), QStringList({"FormAvisoRed", "FormManuApagarMov"}));
            QCOMPARE(sons(), QStringList{"SOUND_OK"});
        };
        const auto entre = [](int mes, qint64 de, qint64 ate) {
            return [=](const Linha &l) { return l.mes == mes && l.nint >= de && l.nint <= ate; };
        };
        const qint64 abril = contar(entre(4, 95, 110));
        // April has no numbers 103 to 110, so the range deletes only April's 95 to 102 and must
        // leave May's 103 to 110 alone.
        QCOMPARE(abril, contar(entre(4, 95, 102)));
        QVERIFY(abril > 0 && contar(entre(5, 103, 110)) > 0);
        correrApagar(4, 95, 110);
        QCOMPARE(notasApagar.at(notasApagar.size() - 2), QStringLiteral("Linhas apagadas: %1").arg(abril));
        apagar(entre(4, 95, 110));
        conferir("apagar 4");
        const qint64 marco = contar(entre(3, 72, 73));
        QVERIFY(marco > 0);
        correrApagar(3, 72, 73);
        QCOMPARE(notasApagar.at(notasApagar.size() - 2), QStringLiteral("Linhas apagadas: %1").arg(marco));
        apagar(entre(3, 72, 73));
        conferir("apagar 3");
        QVERIFY(escrever(saida.filePath(QStringLiteral("notas_apagar.txt")), notasApagar));

        // 2. "Mover e renumerar movimentos": March's 70 to 80 to February from 40 clashes with
        //    February's own numbers; from 5001, 70, 71, 74, 75 and 76 become 5001..5005 on the
        //    28th at most, April's 77..80 stay.
        TFormManuMoverRenumerar *mv = &Janelas::De(JanelaPrincipal()).Obter<TFormManuMoverRenumerar>();
        QVERIFY(mv);
        QStringList notasMover, recusa;
        QStringList depoisDaRecusa;
        bool sondaDepoisDaRecusa = true;
        // Both runs happen in one showing: a refused check leaves the window open, so the second
        // run only changes the number and presses Gravar again.
        naJanela(QStringLiteral("FormManuMoverRenumerar"), mv, [&] {
            moverPara(mv, 3, 70, 80, 2, 40);
            recusa = mv->MemoNotas->lines();
            notasMover << recusa << QString();
            // Snapshot and probe taken right after the refusal: nothing has changed, and the file
            // is still held.
            depoisDaRecusa = textos(jornal(DM->DatabaseFirma));
            sondaDepoisDaRecusa = sondaEntra();
            QCOMPARE(mv->btnSair->text(), QStringLiteral("&Cancelar"));
            mv->SpinEditNovoNumero->setValue(5001);
            mv->btnGravar->click();
            notasMover << mv->MemoNotas->lines();
            mv->btnSair->click();
        });
        botao(40)->click();
        QCOMPARE(perguntas(), QStringList({"FormAvisoRed", "FormManuMoverRenumerar"}));
        QCOMPARE(sons(), QStringList{"SOUND_OK"});
        QCOMPARE(recusa, QStringList({"Verificação e validação de parâmetros ...",
                                      " * Os números de destino entram em conflito com números existentes", "",
                                      "POR FAVOR CORRIJA OS ERROS ASSINALADOS E TENTE NOVAMENTE"}));
        QCOMPARE(depoisDaRecusa, textos(esperado));
        QVERIFY(!sondaDepoisDaRecusa);
        // Keyed by old number in ascending order, so new numbers follow the old order: 70→5001,
        // 71→5002, 74→5003, 75→5004, 76→5005.
        std::map<qint64, qint64> novos;
        for (const Linha &l : esperado)
            if (entre(3, 70, 80)(l))
                novos.emplace(l.nint, 0);
        QList<qint64> existentes;
        qint64 proximo = 5001;
        for (auto &[antigo, novo] : novos) {
            existentes << antigo;
            novo = proximo++;
        }
        // 72 and 73 are absent because step 1 deleted them.
        QCOMPARE(existentes, QList<qint64>({70, 71, 74, 75, 76}));
        qint64 dias3031 = 0;
        for (Linha &l : esperado)
            if (entre(3, 70, 80)(l)) {
                // Counts lines dated the 30th or 31st, so the clamp below is exercised.
                dias3031 += l.dia >= 30;
                l.nint = novos.at(l.nint);
                l.mes = 2;
                // February of 2019 has 28 days, so later days become the 28th.
                l.dia = qMin(l.dia, 28);
            }
        QVERIFY(dias3031 > 0);
        QVERIFY(contar(entre(4, 77, 80)) > 0);
        QCOMPARE(notasMover.last(),
                 QStringLiteral("Documentos alterados: 5 (%1 linhas)").arg(contar(entre(2, 5001, 5005))));
        // 5001 plus five documents gives 5006.
        QCOMPARE(mv->SpinEditNovoNumero->value(), 5006);
        conferir("mover");
        QVERIFY(escrever(saida.filePath(QStringLiteral("notas_mover.txt")), notasMover));

        // 3. June chosen in the period group, "Apagar todos os movimentos do mês corrente".
        QVERIFY(contar([](const Linha &l) { return l.mes == 6; }) > 0);
        // The period group's item index is the month number, here June.
        firmas->grupoMeses->item(6)->click();
        QCOMPARE(botao(10)->text(), QStringLiteral("Apagar todos os movimentos do mês corrente"));
        botao(10)->click();
        // Both boxes are answered yes by the responder; no window opens.
        QCOMPARE(perguntas(), QStringList({"FormAvisoRed", "FormApagarItemSeguro"}));
        QCOMPARE(JanelaPrincipal()->Sessao().Mes(), 6);
        apagar([](const Linha &l) { return l.mes == 6; });
        conferir("mês 6");

        // 4. "Verificar Integridade da Firma": repair, compact and re-post, stamped.
        QPushButton *integridade = firmas->btnVerIntegridadeFirma;
        QCOMPARE(integridade->text(), QStringLiteral("Verificar Integridade da Firma"));
        TFormIndexar *ix = &Janelas::De(JanelaPrincipal()).Obter<TFormIndexar>();
        QVERIFY(ix);
        // The stamps are cleared, so the dates checked later must have been written by this run.
        DM->DatabaseComum.execSQL(QStringLiteral("UPDATE FirmasControl SET FUltInd = NULL, FUltInt = NULL"));
        // Totals gone stale behind the journal's back: the re-posting must bring them back.
        DM->DatabaseFirma.execSQL(QStringLiteral("UPDATE PLA_GER SET PLADEB1 = PLADEB1 + 7770000, PLACRE12 = 0"));
        QVERIFY(totaisDoFicheiro(DM->DatabaseFirma) != totaisDoModelo(DM->DatabaseFirma, esperado));
        // Compacting must not leave the file larger than it was.
        const qint64 tamanhoAntes = QFileInfo(ficheiro).size();
        QStringList notasIndexar;
        naJanela(QStringLiteral("FormIndexar"), ix, [&] {
            QCOMPARE(ix->MemoNotas->toPlainText(), TFormIndexar::Explicacao());
            QVERIFY(ix->CheckBoxIntegrar->isChecked());
            ix->CheckBoxIndexar->click();
            ix->CheckBoxPack->click();
            // Re-posting is ticked on every show: a click would untick it.
            QVERIFY(ix->CheckBoxIntegrar->isChecked());
            ix->btnGravar->click();
            notasIndexar = ix->MemoNotas->lines();
            ix->btnSair->click();
        });
        integridade->click();
        QCOMPARE(perguntas(), QStringList({"FormIndexar"}));
        QCOMPARE(sons(), QStringList{"SOUND_OK"});
        QVERIFY(sondaEntra());
        QCOMPARE(notasIndexar.first(), QStringLiteral("A verificar a integridade da firma corrente ..."));
        for (const char *passo : {"A comprimir os ficheiros da firma corrente ...", "A limpar os acumulados dos planos de contas ...",
                                  "A integrar os movimentos nos planos de contas ..."})
            QVERIFY2(notasIndexar.contains(QString::fromUtf8(passo)), passo);
        QCOMPARE(notasIndexar.last(), QStringLiteral("Operação concluída !"));
        QVERIFY(QFileInfo(ficheiro).size() <= tamanhoAntes);
        // Both stamps must start with today's date in ISO format.
        const QString hoje = QDate::currentDate().toString(Qt::ISODate);
        for (const char *carimbo : {"FUltInd", "FUltInt"})
            QVERIFY2(DM->DatabaseComum
                         .selectValue(QStringLiteral("SELECT %1 FROM FirmasControl WHERE FNumero = 999 AND FAno = 2019")
                                          .arg(QLatin1String(carimbo)))
                         .toString()
                         .startsWith(hoje),
                     carimbo);
        QVERIFY2(firmas->LabelUltInd->text().contains(QString::number(QDate::currentDate().year())),
                 qPrintable(firmas->LabelUltInd->text()));
        conferir("verificar");
        QVERIFY(escrever(saida.filePath(QStringLiteral("notas_indexar.txt")), notasIndexar));

        desatender();
        run.ShutDown();
        // The two files as the run left them, closed.
        for (const QString &rel : {TDM::NomeFicheiroFirma(999, 2019), TDM::FicheiroComum}) {
            const QString destino = saida.filePath(QFileInfo(rel).fileName());
            QFile::remove(destino);
            QVERIFY2(QFile::copy(QDir(pastas.prog.path()).filePath(rel), destino), qPrintable(rel));
        }
    }

    // As a new user would try it: the supervisor moves a document and finds it on the journal
    // page of its new period; a normal user gets the restricted box for every button, and
    // nothing else.
    void supervisorMoveNormalRestrito()
    {
        StartupFolders pastas;
        ProgramRun run(pastas.env(), CreationTable(), DeveloperCreationTable());
        QVERIFY(run.Start());
        atender();
        TFrameFirmas *firmas = entrar(QStringLiteral("SUPERVISOR"), QStringLiteral("SUPERVISOR"));
        QVERIFY(firmas);
        TFormManuMoverRenumerar *mv = &Janelas::De(JanelaPrincipal()).Obter<TFormManuMoverRenumerar>();
        naJanela(QStringLiteral("FormManuMoverRenumerar"), mv, [mv] {
            moverPara(mv, 3, 70, 70, 2, 5001);
            mv->btnSair->click();
        });
        firmas->BotoesManutencao.at(3)->click();
        QCOMPARE(perguntas(), QStringList({"FormAvisoRed", "FormManuMoverRenumerar"}));

        // February chosen and selected: the journal page shows the document under its new number.
        firmas->grupoMeses->item(2)->click();
        QPushButton *seleccionar = nullptr;
        // Several buttons may carry this text; only one visible within the first tab's page is
        // taken, and the last such match wins.
        for (QPushButton *b : firmas->findChildren<QPushButton *>())
            if (b->text() == QLatin1String("&Seleccionar Firma") && b->isVisibleTo(firmas->TabControlFirmas->widget(0)))
                seleccionar = b;
        QVERIFY(seleccionar);
        seleccionar->click();
        QCOMPARE(JanelaPrincipal()->Sessao().Mes(), 2);
        JanelaPrincipal()->SetPagina(TForm1::PagLancamentos);
        QCOMPARE(JanelaPrincipal()->PaginaActual(), int(TForm1::PagLancamentos));
        auto *diario = dynamic_cast<TFrameLancamentos *>(JanelaPrincipal()->FrameLancamentos());
        QVERIFY(diario);
        DataGrid *grelha = diario->Grelha->Linhas;
        QList<qint64> meses;   // of the rows numbered 5001
        for (int row = 0; row < grelha->model()->rowCount(); ++row)
            if (grelha->storedValue(row, QStringLiteral("MovNint")).toInt64() == 5001)
                meses << grelha->storedValue(row, QStringLiteral("MovMes")).toInt64();
        QVERIFY(!meses.isEmpty());
        // Every row numbered 5001 on the journal page must be in month 2.
        QCOMPARE(meses, QList<qint64>(meses.size(), 2));
        perguntas();

        // A normal user: the restricted box, nothing asked or changed after it.
        const qint64 linhas = DM->DatabaseFirma.selectValue(QStringLiteral("SELECT count(*) FROM PLA_MOV")).toInt64();
        JanelaPrincipal()->SetPagina(TForm1::PagLogin);
        firmas = entrar(QStringLiteral("NORMAL"), QString());
        QVERIFY(firmas);
        QVERIFY(!AppID->IsSupervisor);
        perguntas();
        legendas_.clear();
        // Each button must raise only the warning box with the restricted-access caption, and open
        // no window.
        for (QPushButton *b : firmas->BotoesManutencao) {
            b->click();
            QCOMPARE(perguntas(), QStringList{"FormAvisoRed"});
            QCOMPARE(levar(legendas_), QStringList{"Opção de acesso restricto"});
        }
        QCOMPARE(DM->DatabaseFirma.selectValue(QStringLiteral("SELECT count(*) FROM PLA_MOV")).toInt64(), linhas);
        // The company file must still be there after the normal user's attempts.
        QVERIFY(QFileInfo::exists(QDir(pastas.prog.path()).filePath(TDM::NomeFicheiroFirma(999, 2019))));
        desatender();
        run.ShutDown();
    }
};

QTEST_MAIN(TstManutencao)
#include "tst_manutencao.moc"
