/*
 * Drives the shared dialogs through their real modal loops and checks both the answer each one
 * returns and that each goes back to its neutral state afterwards, so the next caller finds it
 * unchanged. executar queues a zero-delay action on the dialog, which can only run once
 * QDialog::exec has started its loop, so the action always meets a shown box. tecla sends keys
 * through the window so that focus decides who gets them. pelaCostura skips executar and calls
 * each dialog's own exec, with modalseam reset and optionally scripted, then reads back what the
 * seam recorded as asked. The progress tests go from TFormAProcessar's job fields and Barra
 * handles down to EscalaBarra, which maps 64-bit step counts onto an int bar.
 */
#include "core/dialogs/barraprogresso.h"
#include "core/dialogs/formacalcular.h"
#include "core/dialogs/formapagaritem.h"
#include "core/dialogs/formapagaritemseguro.h"
#include "core/dialogs/formaprocessar.h"
#include "core/dialogs/formavisored.h"
#include "core/dialogs/splashscreen.h"
#include "core/dialogs/dialogoslib.h"
#include "core/dialogs/formabout.h"
#include "core/app/tid.h"
#include "platform/sys/modalseam.h"

#include "support/testsupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <limits>

namespace {

// Runs `accao` on the shown dialog once its modal loop is running, and returns the result.
// The window's own loop (QDialog::exec): the seam would answer for it on this platform.
int executar(QDialog &d, std::function<void(QDialog &)> accao)
{
    // The timer has &d as its context, so the lambda is queued and fires only after exec below has
    // entered its event loop. accao is copied into the lambda.
    QTimer::singleShot(0, &d, [&d, accao] {
        d.activateWindow();
        (void)QTest::qWaitForWindowActive(&d, 10000);
        accao(d);
        // A box that is still open after the action would hang the test: record it and leave.
        if (d.isVisible()) {
            // Each test reads this property back with QVERIFY(!…ficouAberto) once exec has
            // returned.
            d.setProperty("ficouAberto", true);
            // The call is qualified so that a subclass's done cannot refuse to close.
            // apagarItemSeguroNuncaSemVisto shows f.done(6) leaving the box visible. The value -1
            // keeps this exit apart from every result a button gives.
            d.QDialog::done(-1);
        }
    });
    // exec is qualified for the same reason. The dialogs' own exec consults modalseam first (see
    // pelaCostura), and here the real loop must run so the queued action can act.
    return d.QDialog::exec();
}

// The key as a person presses it: through the window to whatever has the focus.
void tecla(QDialog &d, Qt::Key k)
{
    // The key goes to the QWindow rather than a widget, so Qt routes it to the focus widget.
    // Enter, Escape and Space then reach whatever the dialog's focus and default-button handling
    // decide.
    QTest::keyClick(d.windowHandle(), k);
}

} // namespace

// Each private slot is a test function. A slot named X_data adds the rows that QFETCH reads in X,
// and X runs once per row.
class TstDialogosPartilhados : public QObject {
    Q_OBJECT
private slots:
    void avisoRed_data()
    {
        QTest::addColumn<bool>("confirmar");
        QTest::addColumn<int>("accao");   // 0 Enter, 1 Escape, 2 click OK, 3 click Confirmar, 4 click Abortar
        QTest::addColumn<int>("esperado");
        // The expected answers are as follows. The plain notice answers 1 to every action. With
        // confirmation, only the Confirmar click gives 6, while Enter, Escape and Abortar all give
        // 7.
        QTest::newRow("info enter") << false << 0 << 1;
        QTest::newRow("info escape") << false << 1 << 1;
        QTest::newRow("info ok") << false << 2 << 1;
        QTest::newRow("confirmar enter aborta") << true << 0 << 7;
        QTest::newRow("confirmar escape aborta") << true << 1 << 7;
        QTest::newRow("confirmar clique") << true << 3 << 6;
        QTest::newRow("abortar clique") << true << 4 << 7;
    }
    void avisoRed()
    {
        QFETCH(bool, confirmar);
        QFETCH(int, accao);
        QFETCH(int, esperado);
        TFormAvisoRed f;
        // Every piece of state the dialog later resets is changed here: title, hidden footer, a
        // memo line, memo top 80 and size 500x400. The checks at the end then prove that each one
        // is put back.
        f.rotuloTitulo->setText(QStringLiteral("Apagar a firma"));
        f.rotuloRodape->setVisible(false);
        f.LabelMemo.add(QStringLiteral("<b>Linha 1</b><br>"));
        f.LabelMemo.setTop(80);
        f.resize(500, 400);
        f.PedeConfirmacao = confirmar;
        // These are read inside the action while the box is shown. After exec the window, and with
        // it every button, is hidden, so isVisible would be false for all of them.
        bool okVisivel = false, confVisivel = false;
        const int r = executar(f, [&](QDialog &) {
            okVisivel = f.btnOK->isVisible();
            confVisivel = f.btnConfirmar->isVisible() && f.btnAbortar->isVisible();
            switch (accao) {
            case 0: tecla(f, Qt::Key_Return); break;
            case 1: tecla(f, Qt::Key_Escape); break;
            case 2: f.btnOK->click(); break;
            case 3: f.btnConfirmar->click(); break;
            case 4: f.btnAbortar->click(); break;
            }
        });
        // Each action must close the box by itself. Otherwise executar forces it shut and sets
        // ficouAberto.
        QVERIFY(!f.property("ficouAberto").toBool());
        QCOMPARE(r, esperado);
        QCOMPARE(okVisivel, !confirmar);
        QCOMPARE(confVisivel, confirmar);
        // Neutral state for the next caller.
        QCOMPARE(f.PedeConfirmacao, false);
        QCOMPARE(f.rotuloAlerta->text(), QStringLiteral("Atenção"));
        QCOMPARE(f.rotuloTitulo->text(), QStringLiteral("Aviso Importante"));
        QCOMPARE(f.rotuloRodape->text(), QStringLiteral("Leia com atenção"));
        QVERIFY(!f.rotuloRodape->isHidden());
        QVERIFY(f.LabelMemo.lines().isEmpty());
        // The memo top 50 and the size 300x300 are the values the dialog returns to, distinct from
        // the 80 and 500x400 set above.
        QCOMPARE(f.LabelMemo.top(), 50);
        QCOMPARE(f.size(), QSize(300, 300));
    }

    // The first exec clears PedeConfirmacao. The second showing therefore has no new setup, shows
    // only OK, and Enter gives the plain answer 1, not the 7 a confirming box would give.
    void avisoRedConfirmacaoNaoPassaAoSeguinte()
    {
        TFormAvisoRed f;
        f.PedeConfirmacao = true;
        QCOMPARE(executar(f, [&](QDialog &) { f.btnConfirmar->click(); }), 6);
        bool soOk = false;
        QCOMPARE(executar(f, [&](QDialog &) {
                     soOk = f.btnOK->isVisible() && !f.btnConfirmar->isVisible();
                     tecla(f, Qt::Key_Return);
                 }),
                 1);
        QVERIFY(soOk);
    }

    void apagarItem_data()
    {
        QTest::addColumn<int>("accao");   // 0 Enter, 1 Escape, 2 click Apagar, 3 click Sair, 4 space on focus
        QTest::addColumn<int>("esperado");
        // Every action other than clicking Apagar gives 7. This includes Enter and a space on the
        // initially focused widget, so neither of them reaches the delete button.
        QTest::newRow("enter") << 0 << 7;
        QTest::newRow("escape") << 1 << 7;
        QTest::newRow("apagar") << 2 << 6;
        QTest::newRow("sair") << 3 << 7;
        QTest::newRow("espaco no foco") << 4 << 7;
    }
    void apagarItem()
    {
        QFETCH(int, accao);
        QFETCH(int, esperado);
        TFormApagarItem f;
        // OwnerForm is set to point at this widget; the check at the end shows exec clears it, so
        // f keeps no link to dono afterwards.
        QWidget dono;
        // The width is widened to 600 so that the return to 400, checked below, is visible.
        f.resize(600, f.height());
        f.LabelQuestion->setText(QStringLiteral("Deseja apagar o utilizador ?"));
        f.LabelItem->setText(QStringLiteral("Utilizador:"));
        f.LabelDesc->setText(QStringLiteral("JOÃO"));
        f.OwnerForm = &dono;
        const int r = executar(f, [&](QDialog &) {
            switch (accao) {
            case 0: tecla(f, Qt::Key_Return); break;
            case 1: tecla(f, Qt::Key_Escape); break;
            case 2: f.btnApagar->click(); break;
            case 3: f.btnSair->click(); break;
            case 4: tecla(f, Qt::Key_Space); break;
            }
        });
        QVERIFY(!f.property("ficouAberto").toBool());
        QCOMPARE(r, esperado);
        QCOMPARE(f.width(), 400);
        QCOMPARE(f.LabelQuestion->text(), QStringLiteral("Deseja apagar este registo ?"));
        QVERIFY(f.LabelItem->text().isEmpty());
        QVERIFY(f.LabelDesc->text().isEmpty());
        QVERIFY(f.OwnerForm.isNull());
    }

    void apagarItemSeguroNuncaSemVisto()
    {
        TFormApagarItemSeguro f;
        bool desactivado = false, activo = false, desactivadoOutraVez = false;
        // Unticked: the button, Enter and a forced result all fail to confirm.
        int r = executar(f, [&](QDialog &) {
            // Unticked at first showing, the button starts disabled.
            desactivado = !f.btnApagar->isEnabled();
            f.btnApagar->click();
            // A forced result of 6 while unticked must not close the box.
            f.done(6);
            // If this QVERIFY fails, it returns only from the lambda. The box then stays open,
            // executar ends it with -1, and the comparison of r with 7 fails the test.
            QVERIFY(f.isVisible());
            // Ticking and then unticking checks that the button's enabled state follows the
            // checkbox both ways.
            f.CheckBoxConfirmar->click();
            activo = f.btnApagar->isEnabled();
            f.CheckBoxConfirmar->click();
            desactivadoOutraVez = !f.btnApagar->isEnabled();
            f.btnApagar->click();
            QVERIFY(f.isVisible());
            // After all the refused attempts, Enter is what closes the box with 7.
            tecla(f, Qt::Key_Return);
        });
        QCOMPARE(r, 7);
        QVERIFY(desactivado);
        QVERIFY(activo);
        QVERIFY(desactivadoOutraVez);

        // Ticked: "&Apagar" answers 6; the next showing starts unticked again.
        r = executar(f, [&](QDialog &) {
            f.CheckBoxConfirmar->click();
            f.btnApagar->click();
        });
        QCOMPARE(r, 6);
        bool limpo = false;
        // The third showing only reads state and escapes. It confirms that the tick from the
        // second showing was cleared and the button disabled again.
        r = executar(f, [&](QDialog &) {
            limpo = !f.CheckBoxConfirmar->isChecked() && !f.btnApagar->isEnabled();
            tecla(f, Qt::Key_Escape);
        });
        QCOMPARE(r, 7);
        QVERIFY(limpo);
    }

    // exec() asks the seam first: a scripted answer is returned as given, an unattended run gets
    // the answer that confirms nothing, and either way the box is neutral afterwards.
    void pelaCostura_data()
    {
        QTest::addColumn<int>("caixa");   // 0 aviso, 1 aviso com confirmacao, 2 apagar, 3 apagar seguro
        QTest::addColumn<QVariant>("guiao");
        QTest::addColumn<int>("esperado");
        QTest::newRow("aviso sem guiao") << 0 << QVariant() << 1;
        QTest::newRow("confirmacao sem guiao") << 1 << QVariant() << 7;
        QTest::newRow("confirmacao com guiao") << 1 << QVariant(6) << 6;
        QTest::newRow("apagar sem guiao") << 2 << QVariant() << 7;
        QTest::newRow("apagar com guiao") << 2 << QVariant(6) << 6;
        QTest::newRow("seguro sem guiao") << 3 << QVariant() << 7;
    }
    void pelaCostura()
    {
        QFETCH(int, caixa);
        QFETCH(QVariant, guiao);
        QFETCH(int, esperado);
        // The seam keeps its script and its record of questions between calls. It is therefore
        // cleared at the start and again at the end, so each case sees exactly its own single
        // question.
        modalseam::reset();
        if (guiao.isValid())
            modalseam::scriptAnswer(guiao);
        TFormAvisoRed aviso;
        TFormApagarItemSeguro seguro;
        TFormApagarItem apagar;
        int r = 0;
        // Box kinds 0 and 1 are the notice, without and with confirmation.
        if (caixa <= 1) {
            aviso.PedeConfirmacao = caixa == 1;
            aviso.rotuloTitulo->setText(QStringLiteral("Apagar firma"));
            aviso.LabelMemo.add(QStringLiteral("<b>Tem a certeza?</b>"));
            // This is a direct exec with no executar, so the dialog asks the seam. Per the data
            // rows, an unattended run gets 1 from the plain notice and 7 from the others.
            r = aviso.exec();
            QCOMPARE(aviso.PedeConfirmacao, false);
            QVERIFY(aviso.LabelMemo.lines().isEmpty());
        } else {
            // Binding a TFormApagarItem reference to seguro needs TFormApagarItemSeguro to derive
            // from it. The same steps then drive both delete boxes.
            TFormApagarItem &f = caixa == 2 ? apagar : seguro;
            f.resize(600, f.height());
            f.LabelItem->setText(QStringLiteral("Conta:"));
            f.LabelDesc->setText(QStringLiteral("2111"));
            r = f.exec();
            QCOMPARE(f.width(), 400);
            QVERIFY(f.LabelDesc->text().isEmpty());
        }
        QCOMPARE(r, esperado);
        // Exactly one question is recorded per exec. It is marked Script when a scripted answer
        // was given and Unattended otherwise.
        const QList<modalseam::Asked> feitas = modalseam::asked();
        QCOMPARE(feitas.size(), 1);
        QCOMPARE(feitas.first().by, guiao.isValid() ? modalseam::AnsweredBy::Script : modalseam::AnsweredBy::Unattended);
        if (caixa <= 1) {
            QCOMPARE(feitas.first().question.caption, QStringLiteral("Apagar firma"));
            QCOMPARE(feitas.first().question.text, QStringLiteral("<b>Tem a certeza?</b>"));
        } else {
            // For the delete boxes, the recorded text is LabelItem and LabelDesc joined by a
            // space: "Conta:" and "2111" give "Conta: 2111".
            QCOMPARE(feitas.first().question.text, QStringLiteral("Conta: 2111"));
        }
        modalseam::reset();
    }

    void acercaDe()
    {
        TIDEnvironment env;
        testsupport::TempProgramFolder pasta;
        env.programDir = pasta.path();
        env.localRoot = pasta.filePath(QStringLiteral("local"));
        env.documentsDir = pasta.filePath(QStringLiteral("docs"));
        env.tempPath = pasta.filePath(QStringLiteral("tmp"));
        // AppID is a global that the about box reads. It is created before TFormAbout, then
        // deleted and nulled at the end so no later test sees it.
        AppID = new TID(QStringLiteral("Calvinor"), 20230215, QStringLiteral("8.9.53"), env);
        TFormAbout about;
        about.show();
        QCOMPARE(about.windowTitle(), QStringLiteral(" Acerca do Calvinor . . ."));
        QCOMPARE(about.LabelFullName->text(), AppID->ProductTitle);
        // The version string passed to TID comes back prefixed: "8.9.53" shows as "Versão 8.9.53".
        QCOMPARE(about.LabelVersion->text(), QStringLiteral("Versão 8.9.53"));
        QCOMPARE(about.LabelVerDate->text(), AppID->BuildDateText);
        about.btnFechar->click();
        QVERIFY(!about.isVisible());
        delete AppID;
        AppID = nullptr;
    }

    void aCalcularVoltaAoNeutro()
    {
        // Closing must stop the timer and put back both the message text and the width, which goes
        // from 400 back to 220.
        TFormACalcular f;
        f.rotuloMensagem->setText(QStringLiteral("A actualizar os ficheiros comuns"));
        f.resize(400, f.height());
        f.show();
        QVERIFY(f.TimerSplash->isActive());
        QCOMPARE(f.width(), 400);
        f.close();
        QVERIFY(!f.TimerSplash->isActive());
        QCOMPARE(f.rotuloMensagem->text(), QStringLiteral("A Calcular"));
        QCOMPARE(f.width(), 220);
    }

    void passo_data()
    {
        QTest::addColumn<int>("maximo");
        QTest::addColumn<int>("passo");
        // The step follows the maximum: 250 gives 2, 99 gives 1, 5000 gives 50 and 0 gives 1.
        // These rows fit the maximum divided by 100, rounded down, with a floor of 1.
        QTest::newRow("250") << 250 << 2;
        QTest::newRow("99") << 99 << 1;
        QTest::newRow("5000") << 5000 << 50;
        QTest::newRow("0") << 0 << 1;
    }
    void passo()
    {
        QFETCH(int, maximo);
        QFETCH(int, passo);
        TFormAProcessar f;
        // Pausa starts at 1000 (checked in aProcessarBarras). Every test here sets it to 0 before
        // showing the window.
        f.Pausa = 0;
        f.Job1Texto = QStringLiteral("A verificar os planos de contas");
        f.Job1Max = maximo;
        f.show();
        QCOMPARE(f.Job1Passo, passo);
        QCOMPARE(f.barraTarefa->maximum(), maximo);
        f.close();
    }

    void aProcessarBarras()
    {
        TFormAProcessar f;
        f.Pausa = 0;
        f.Job1Texto = QStringLiteral("Um");
        f.Job1Max = 250;
        f.show();
        // The height is 140 with one job and the second bar hidden. It becomes 180 once Job2Texto
        // is set and the second bar appears.
        QCOMPARE(f.height(), 140);
        QVERIFY(f.barraSubtarefa->isHidden());
        // SetProgresso's second argument picks the bar, 1 or 2. Both calls here are expected to
        // return true.
        QVERIFY(f.SetProgresso(3, 1));
        QCOMPARE(f.barraTarefa->value(), 0);   // not a multiple of the step 2
        QVERIFY(f.SetProgresso(4, 1));
        QCOMPARE(f.barraTarefa->value(), 4);
        f.close();
        // Back to the values at creation.
        QVERIFY(f.Job1Texto.isEmpty());
        QCOMPARE(f.Job1Max, 100);
        QCOMPARE(f.Pausa, 1000);
        QCOMPARE(f.Job1Passo, 1);
        QCOMPARE(f.LabelTitulo->text(), QStringLiteral("A Processar"));
        QCOMPARE(f.LabelAguarde->text(), QStringLiteral("... aguarde por favor ..."));

        // Job1Max is not set again, so the first bar keeps its creation default; only the second
        // job is given a maximum.
        f.Pausa = 0;
        f.Job1Texto = QStringLiteral("Um");
        f.Job2Texto = QStringLiteral("Dois");
        f.Job2Max = 5000;
        f.show();
        QCOMPARE(f.height(), 180);
        QVERIFY(!f.barraSubtarefa->isHidden());
        QVERIFY(f.SetProgresso(100, 2));
        QCOMPARE(f.barraSubtarefa->value(), 100);
        f.close();
    }

    // The window as code without windows sees it: bar 1 is a job that shows the window with its
    // text and steps and closes it at the end; bar 2 moves inside it.
    void aProcessarComoProgresso()
    {
        TFormAProcessar f;
        f.Pausa = 0;
        // Barra(n) hands out a Progresso for bar n. Below, iniciar on bar 1 shows the window, and
        // terminar on bar 1 hides it and restores the creation defaults.
        Progresso *um = f.Barra(1);
        Progresso *dois = f.Barra(2);
        f.Job2Texto = QStringLiteral("de outro trabalho");
        um->iniciar(QStringLiteral("A verificar os planos de contas"), 250);
        QVERIFY(f.isVisible());
        QCOMPARE(f.rotuloTarefa->text(), QStringLiteral("A verificar os planos de contas"));
        QCOMPARE(f.barraTarefa->maximum(), 250);
        QVERIFY(f.barraSubtarefa->isHidden());  // a job of its own: no second bar left over
        um->posicionar(3);
        QCOMPARE(f.barraTarefa->value(), 0);  // not a multiple of the step 2
        um->posicionar(4);
        QCOMPARE(f.barraTarefa->value(), 4);
        // Bar 2 works inside the open window. Its terminar fills the bar to its maximum of 5000
        // even though the last position was 100.
        dois->iniciar(QStringLiteral("Compactação"), 5000);
        QCOMPARE(f.barraSubtarefa->maximum(), 5000);
        dois->posicionar(100);
        QCOMPARE(f.barraSubtarefa->value(), 100);
        dois->terminar();
        QCOMPARE(f.barraSubtarefa->value(), 5000);
        QVERIFY(f.isVisible());
        um->terminar();
        QVERIFY(!f.isVisible());
        QCOMPARE(f.Job1Max, 100);  // back to the values at creation
    }

    // A job's steps on a bar: counted as they are while they fit an int, in proportion beyond,
    // never full before the last step and always full at it.
    void escalaDaBarra_data()
    {
        constexpr qint64 I = std::numeric_limits<int>::max();
        constexpr qint64 Q = std::numeric_limits<qint64>::max();
        constexpr qint64 G = 1'000'000'000'000;
        QTest::addColumn<qint64>("total");
        QTest::addColumn<qint64>("posicao");
        QTest::addColumn<int>("maximo");
        QTest::addColumn<int>("valor");
        // A total of zero or less gives a 0..0 bar whatever position is given.
        QTest::newRow("sem passos") << qint64(0) << qint64(0) << 0 << 0;
        QTest::newRow("sem passos, posição dada") << qint64(0) << qint64(5) << 0 << 0;
        QTest::newRow("total negativo") << qint64(-3) << qint64(1) << 0 << 0;
        QTest::newRow("início") << qint64(250) << qint64(0) << 250 << 0;
        QTest::newRow("a meio") << qint64(250) << qint64(125) << 250 << 125;
        QTest::newRow("último passo") << qint64(250) << qint64(250) << 250 << 250;
        // Positions are clamped: 300 out of 250 shows full at 250, and -1 shows 0.
        QTest::newRow("além do fim") << qint64(250) << qint64(300) << 250 << 250;
        QTest::newRow("antes do início") << qint64(250) << qint64(-1) << 250 << 0;
        QTest::newRow("um passo") << qint64(1) << qint64(1) << 1 << 1;
        QTest::newRow("int cheio") << I << I << int(I) << int(I);
        QTest::newRow("além do int, início") << G << qint64(0) << int(I) << 0;
        QTest::newRow("além do int, a meio") << G << G / 2 << int(I) << int(I / 2);
        QTest::newRow("além do int, penúltimo") << G << G - 1 << int(I) << int(I - 1);
        QTest::newRow("além do int, último") << G << G << int(I) << int(I);
        QTest::newRow("int64 máximo, penúltimo") << Q << Q - 1 << int(I) << int(I - 1);
        QTest::newRow("int64 máximo, último") << Q << Q << int(I) << int(I);
    }
    void escalaDaBarra()
    {
        QFETCH(qint64, total);
        QFETCH(qint64, posicao);
        QFETCH(int, maximo);
        QFETCH(int, valor);
        // The mapping is checked on its own and then through TrabalhoMostrado on a real
        // QProgressBar, so the pure arithmetic and the widget's final maximum and value must
        // agree.
        const EscalaBarra e(total);
        QCOMPARE(e.maximo(), maximo);
        QCOMPARE(e.valor(posicao), valor);
        // A window's bar shows the same.
        QProgressBar barra;
        TBarraProgresso progresso(&barra);
        TrabalhoMostrado trabalho(&progresso, QString(), total);
        trabalho.posicionar(posicao);
        QCOMPARE(barra.maximum(), maximo);
        QCOMPARE(barra.value(), valor);
    }

    // A job of many steps paints its bar as its drawing changes, at once and without waiting for
    // the event loop, not at every step: painting each of 100 000 steps took longer than the work.
    void barraPintadaQuandoMuda()
    {
        // The filter counts paint events on the bar and records the value at the latest one.
        // Returning false lets every paint go ahead.
        struct Pinturas : QObject {
            int n = 0, ultimo = -1;
            bool eventFilter(QObject *o, QEvent *e) override
            {
                if (e->type() == QEvent::Paint) {
                    ++n;
                    ultimo = static_cast<QProgressBar *>(o)->value();
                }
                return false;
            }
        } pinturas;
        QProgressBar barra;
        barra.resize(300, 24);
        barra.show();
        // The bar is shown and exposed before the filter goes in; painting the progress code does
        // later is what gets counted.
        QVERIFY(QTest::qWaitForWindowExposed(&barra));
        barra.installEventFilter(&pinturas);
        TBarraProgresso progresso(&barra);
        constexpr qint64 Passos = 100'000;
        TrabalhoMostrado trabalho(&progresso, QString(), Passos);
        // No events are processed inside this loop, so every paint counted here comes from a
        // repaint the progress code forces itself.
        for (qint64 i = 1; i <= Passos; ++i) {
            trabalho.posicionar(i);
            if (i == Passos / 2)
                QVERIFY(pinturas.n >= 40);  // painted as it went, with no event processed
        }
        QVERIFY2(pinturas.n <= 400, qPrintable(QString::number(pinturas.n)));
        // The last paint holds the value 100000: the full bar is painted at once, not left for a
        // later event.
        QCOMPARE(pinturas.ultimo, int(Passos));  // the last paint shows it full
    }

    void splashFechaAoClique()
    {
        TSplashScreen s;
        // Largura and NomePrograma are applied on show, so the width of 400 and the label text are
        // checked only after it.
        s.Largura = 400;
        s.NomePrograma = QStringLiteral("Contabilidade Calvinor");
        s.show();
        QCOMPARE(s.width(), 400);
        QCOMPARE(s.rotuloPrograma->text(), QStringLiteral("Contabilidade Calvinor"));
        QVERIFY(s.Timer->isActive());
        QCOMPARE(s.Timer->interval(), 10000);
        QVERIFY(s.windowFlags() & Qt::WindowStaysOnTopHint);
        // A left click on painel alone closes the splash and stops its 10 000 ms timer.
        QTest::mouseClick(s.painel, Qt::LeftButton);
        QVERIFY(!s.isVisible());
        QVERIFY(!s.Timer->isActive());
    }

    void splashFechaPeloTempo()
    {
        TSplashScreen s;
        s.show();
        // QTRY_VERIFY_WITH_TIMEOUT processes events for up to 2000 ms, giving the 20 ms timeout
        // time to fire and close the splash.
        s.Timer->start(20);   // the ten seconds, shortened
        QTRY_VERIFY_WITH_TIMEOUT(!s.isVisible(), 2000);
        QVERIFY(!s.Timer->isActive());
    }
};

// QTEST_MAIN supplies main. With QApplication included, it creates a QApplication for these widget
// tests.
QTEST_MAIN(TstDialogosPartilhados)
#include "tst_dialogospartilhados.moc"
