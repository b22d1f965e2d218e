// The report-margins window: what it loads, what it stores, and that a report prepared after it
// uses the new margins.
#include "kitfixture.h"

#include "reports/kit/formmapasmargenslib.h"

#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

namespace {

// Reads the four spin boxes in the order top, left, right, bottom, the same order as definidas, so
// the two lists can be compared directly.
QList<int> campos(const TFormMapasMargensLIB &f)
{
    return {f.MargemSup->value(), f.MargemEsq->value(), f.MargemDir->value(), f.MargemInf->value()};
}

// The four margins held in the program settings, in the same top, left, right, bottom order as
// campos.
QList<int> definidas() { return {AppID->MargemSup, AppID->MargemEsq, AppID->MargemDir, AppID->MargemInf}; }

} // namespace

// Each test gets a fresh environment and a fresh window. The window is built only after the
// company year is open, so it is constructed against ready data.
class TstFormMapasMargens : public QObject {
    Q_OBJECT
    std::unique_ptr<AmbienteKit> amb_;
    std::unique_ptr<TFormMapasMargensLIB> form_;

private slots:
    void init()
    {
        amb_ = std::make_unique<AmbienteKit>();
        QVERIFY(amb_->abriu);
        form_ = std::make_unique<TFormMapasMargensLIB>();
    }
    void cleanup()
    {
        // The window goes first so that it is destroyed before ~AmbienteKit resets the report
        // hooks and puts the current folder back.
        form_.reset();
        amb_.reset();
    }

    void aspecto()
    {
        QCOMPARE(form_->windowTitle(), QStringLiteral(" Mapas"));
        QCOMPARE(form_->LabelTitulo->text(), QStringLiteral("Configuração das margens nos mapas"));
        QCOMPARE(form_->btnGravar->text(), QStringLiteral("&Gravar"));
        QCOMPARE(form_->btnSair->text(), QStringLiteral("&Sair"));
        // Top and bottom go up to 50 and the sides up to 20. All four start at 0 as their minimum
        // and show 10 on a fresh environment.
        const QList<QPair<QSpinBox *, int>> limites{
            {form_->MargemSup, 50}, {form_->MargemEsq, 20}, {form_->MargemDir, 20}, {form_->MargemInf, 50}};
        for (const auto &[campo, maximo] : limites) {
            QCOMPARE(campo->minimum(), 0);
            QCOMPARE(campo->maximum(), maximo);
            QCOMPARE(campo->value(), 10);
        }
        // Only labels with a buddy are taken. These are the field labels, so the title label is
        // left out of the list.
        QStringList rotulos;
        for (QLabel *l : form_->findChildren<QLabel *>())
            if (l->buddy())
                rotulos << l->text();
        QCOMPARE(rotulos, (QStringList{"S&uperior", "&Esquerda", "&Direita", "&Inferior"}));
    }

    void carregaAsDefinicoesAoMostrar()
    {
        // The values are set before show, so the later compare proves that showing the window
        // loads them. The values include 0 and each side's maximum.
        AppID->MargemSup = 15;
        AppID->MargemEsq = 0;
        AppID->MargemDir = 20;
        AppID->MargemInf = 50;
        form_->show();
        QCOMPARE(campos(*form_), (QList<int>{15, 0, 20, 50}));
        QCOMPARE(form_->focusWidget(), static_cast<QWidget *>(form_->btnSair));
    }

    // Any write saves the whole settings file: gone before the click, it must stay gone.
    void gravarSemAlteracoesNaoEscreve()
    {
        const QString ini = amb_->ficheiro("Calvinor.ini");
        form_->show();
        // The file is removed only after show, so the check covers just what the click writes.
        QFile::remove(ini);
        form_->btnGravar->click();
        QVERIFY(!form_->isVisible());
        QCOMPARE(form_->result(), int(QDialog::Accepted));
        QVERIFY(!QFile::exists(ini));
    }

    void gravarGuardaAsQuatroEOProximoMapaUsaAs()
    {
        form_->show();
        form_->MargemSup->setValue(15);
        form_->MargemInf->setValue(25);
        QFile::remove(amb_->ficheiro("Calvinor.ini"));
        form_->btnGravar->click();
        QVERIFY(QFile::exists(amb_->ficheiro("Calvinor.ini")));
        QVERIFY(!form_->isVisible());
        // Left and right were never touched, so they keep the 10 the fields loaded.
        QCOMPARE(definidas(), (QList<int>{15, 10, 10, 25}));

        // Read back from the file.
        AppID->MargemSup = AppID->MargemInf = 0;
        // Zeroing the two changed values first means that 15 and 25 can only come back from the
        // file.
        AppID->ReadSettings(TID::BlockReports);
        QCOMPARE(definidas(), (QList<int>{15, 10, 10, 25}));

        QVERIFY(PrepararMapa(amb_->mapa, SessaoFirma::Actual(), modeloTeste("kit_modelo.fr3")));
        const report::ReportPage *p = amb_->mapa.relatorio.page("Page1");
        // Top 15 and bottom 25 replace the template's margins. The sides are still at 10, so the
        // template's own 12 and 9 stay, as in the "todas a 10" row of margens_data.
        QCOMPARE(QList<double>({p->topMargin, p->leftMargin, p->rightMargin, p->bottomMargin}),
                 (QList<double>{15, 12, 9, 25}));
    }

    void sairNaoGuarda()
    {
        const QString ini = amb_->ficheiro("Calvinor.ini");
        form_->show();
        QFile::remove(ini);
        form_->MargemEsq->setValue(3);
        form_->btnSair->click();
        QVERIFY(!form_->isVisible());
        // Exit keeps the 10 defaults, not the 3 typed into the left field.
        QCOMPARE(definidas(), (QList<int>{10, 10, 10, 10}));
        QVERIFY(!QFile::exists(ini));
        // Shown again, it loads the settings, not what was typed.
        form_->show();
        QCOMPARE(form_->MargemEsq->value(), 10);
    }
};

QTEST_MAIN(TstFormMapasMargens)
#include "tst_formmapasmargens.moc"
