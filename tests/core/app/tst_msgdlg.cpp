// The message box: results, captions, Escape, scripted answers.
#include "core/app/msgdlg.h"
#include "support/testsupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QMessageBox>
#include <QtTest>

namespace {

// Runs `act` on the next modal box once it is up.
void whenBoxShows(std::function<void(QMessageBox *)> act)
{
    // A zero-delay timer lets the callback run once MsgDlg's modal loop is spinning. It polls up
    // to 200 times, 10 ms apart, for the active modal box.
    QTimer::singleShot(0, [act] {
        QMessageBox *box = nullptr;
        for (int i = 0; i < 200 && !box; ++i) {
            box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                QTest::qWait(10);
        }
        QVERIFY(box);
        act(box);
    });
}

QAbstractButton *buttonWithText(QMessageBox *box, const QString &text)
{
    // Texts are compared in full, mnemonic ampersand included, and hidden buttons are skipped.
    for (QAbstractButton *b : box->buttons())
        if (b->text() == text && b->isVisible())
            return b;
    return nullptr;
}

} // namespace

class TstMsgDlg : public QObject {
    Q_OBJECT

private slots:
    void init() { modalseam::reset(); }
    void cleanup() { modalseam::reset(); }

    // The scripted answer is used up by this one question (no answers pending afterwards). The
    // question keeps its kind, the caption derived from its type, its text, and the captions of
    // its buttons.
    void scriptedAnswerIsReturnedAndTheQuestionKept()
    {
        modalseam::scriptAnswer(mrYes);
        QCOMPARE(MsgDlg(QString::fromUtf8("Apagar a conta 21?"), mtConfirmation, mbYesNo), int(mrYes));
        const auto asked = modalseam::asked();
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked.first().question.kind, QString("MsgDlg"));
        QCOMPARE(asked.first().question.caption, QString::fromUtf8("Confirmação"));
        QCOMPARE(asked.first().question.text, QString::fromUtf8("Apagar a conta 21?"));
        QCOMPARE(asked.first().question.details.value("buttons").toStringList(), (QStringList{"Sim", QString::fromUtf8("Não")}));
        QCOMPARE(modalseam::pendingAnswers(), 0);
    }

    // An empty caption takes the type's default title; a given one is kept as it is, leading space
    // included.
    void captions_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("shown");
        QTest::newRow("warning") << int(mtWarning) << QString() << "Aviso";
        QTest::newRow("error") << int(mtError) << QString() << "Erro";
        QTest::newRow("information") << int(mtInformation) << QString() << QString::fromUtf8("Informação");
        QTest::newRow("confirmation") << int(mtConfirmation) << QString() << QString::fromUtf8("Confirmação");
        QTest::newRow("given") << int(mtError) << " Erro: Ficheiro bloqueado" << " Erro: Ficheiro bloqueado";
    }
    void captions()
    {
        QFETCH(int, type);
        QFETCH(QString, caption);
        QFETCH(QString, shown);
        modalseam::scriptAnswer(mrOk);
        MsgDlg("x", TMsgDlgType(type), mbOK, caption);
        QCOMPARE(modalseam::asked().first().question.caption, shown);
    }

    // With no scripted answer, a warning is logged and a non-confirming result is picked from the
    // buttons. Cancel wins over No, and a lone Yes still yields Cancel. NoToAll and Abort are
    // picked where present, and no buttons gives Ok.
    void unansweredNeverConfirms_data()
    {
        QTest::addColumn<int>("buttons");
        QTest::addColumn<int>("result");
        QTest::newRow("yes/no") << int(mbYesNo) << int(mrNo);
        QTest::newRow("yes/no/cancel") << int(mbYesNoCancel) << int(mrCancel);
        QTest::newRow("ok") << int(mbOK) << int(mrOk);
        QTest::newRow("yes alone") << int(mbYes) << int(mrCancel);
        QTest::newRow("yes to all, no to all") << int(mbYesToAll | mbNoToAll) << int(mrNoToAll);
        QTest::newRow("abort/retry/ignore") << int(mbAbort | mbRetry | mbIgnore) << int(mrAbort);
        QTest::newRow("none given") << 0 << int(mrOk);
    }
    void unansweredNeverConfirms()
    {
        QFETCH(int, buttons);
        QFETCH(int, result);
        // ignoreMessage also fails the test if that warning is never emitted.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Pergunta sem resposta preparada.*"));
        QCOMPARE(MsgDlg("?", mtConfirmation, TMsgDlgButtons(buttons)), result);
        QCOMPARE(modalseam::asked().first().by, modalseam::AnsweredBy::Unattended);
    }

    void realBox_data()
    {
        QTest::addColumn<int>("buttons");
        QTest::addColumn<int>("defaultButton");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("click");
        QTest::addColumn<int>("result");
        QTest::newRow("escape on yes/no") << int(mbYesNo) << -1 << int(Qt::Key_Escape) << QString() << int(mrNo);
        QTest::newRow("escape on lone yes") << int(mbYes) << -1 << int(Qt::Key_Escape) << QString() << int(mrCancel);
        QTest::newRow("escape on yes/all") << int(mbYes | mbAll) << -1 << int(Qt::Key_Escape) << QString() << int(mrCancel);
        QTest::newRow("click yes") << int(mbYesNo) << -1 << 0 << "&Sim" << int(mrYes);
        QTest::newRow("click yes to all") << int(mbYesToAll | mbNoToAll) << -1 << 0 << "Sim par&a Todos" << int(mrYesToAll);
        QTest::newRow("enter takes the default") << int(mbYesNo) << int(mbNo) << int(Qt::Key_Return) << QString() << int(mrNo);
    }
    void realBox()
    {
        QFETCH(int, buttons);
        QFETCH(int, defaultButton);
        QFETCH(int, key);
        QFETCH(QString, click);
        QFETCH(int, result);
        // With this set, a real box is shown and the answer comes from the key or click, recorded
        // as given by the User.
        modalseam::setShowUnattended(true);
        QWidget owner;
        owner.resize(800, 600);
        owner.show();
        // Collects the visible buttons' texts, which shows the box came up with buttons.
        QStringList texts;
        whenBoxShows([&](QMessageBox *box) {
            for (QAbstractButton *b : box->buttons())
                if (b->isVisible())
                    texts << b->text();
            if (!click.isEmpty()) {
                QAbstractButton *b = buttonWithText(box, click);
                QVERIFY(b);
                b->click();
            } else {
                QTest::keyClick(box, Qt::Key(key));
            }
        });
        // A default of -1 uses plain MsgDlg. Otherwise MsgDlgDefault makes that button the
        // default, so Return picks it.
        const int r = defaultButton < 0 ? MsgDlg("?", mtConfirmation, TMsgDlgButtons(buttons), QString(), &owner)
                                        : MsgDlgDefault("?", mtConfirmation, TMsgDlgButtons(buttons), QString(),
                                                        TMsgDlgBtn(defaultButton), &owner);
        QCOMPARE(r, result);
        QVERIFY(!texts.isEmpty());
        QCOMPARE(modalseam::asked().last().by, modalseam::AnsweredBy::User);
    }

    // A box shown while the start-up splash is up (a start that stops) would sit under it.
    void aRealBoxHidesTheSplash()
    {
        modalseam::setShowUnattended(true);
        // Flagged as a splash screen, so MsgDlg treats it as the start-up splash, unlike the plain
        // window beside it.
        QWidget splash(nullptr, Qt::SplashScreen);
        splash.show();
        QWidget other;
        other.show();
        bool splashVisible = true;
        whenBoxShows([&](QMessageBox *box) {
            splashVisible = splash.isVisible();
            QTest::keyClick(box, Qt::Key_Escape);
        });
        // The splash must be hidden while the box is up, while the other window stays visible.
        MsgDlg("Ficheiro não encontrado", mtError, mbOK);
        QVERIFY(!splashVisible);
        QVERIFY(other.isVisible());
    }

    void checkFileExists()
    {
        testsupport::TempProgramFolder tmp(false);
        QFile f(tmp.filePath("existe.sql"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        QVERIFY(CheckFileExists(tmp.filePath("existe.sql")));
        // An existing file passes without asking anything.
        QVERIFY(modalseam::asked().isEmpty());

        modalseam::scriptAnswer(mrOk);
        // A missing file gives one warning that names only the file, not its folder, with a single
        // OK button.
        QVERIFY(!CheckFileExists(tmp.filePath("System/Reports/Balancete.fr3")));
        QCOMPARE(modalseam::asked().size(), 1);
        QCOMPARE(modalseam::asked().first().question.text, QString::fromUtf8("O ficheiro \"Balancete.fr3\" não foi encontrado"));
        QCOMPARE(modalseam::asked().first().question.caption, QString("Aviso"));
        QCOMPARE(modalseam::asked().first().question.details.value("buttons").toStringList(), QStringList{"OK"});
        // The folder check asks again, so it needs its own scripted answer.
        modalseam::scriptAnswer(mrOk);
        QVERIFY(!CheckFileExists(tmp.path())); // a folder is no file
    }
};

QTEST_MAIN(TstMsgDlg)
#include "tst_msgdlg.moc"
