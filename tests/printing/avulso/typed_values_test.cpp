// What the user types on the stand-alone form is checked before anything prints: the seal hour is an hour, the
// degrees a number, and at least one product stands on the form; each refusal is the platform's own error and
// leaves the page printer untouched. The plate typed after the equipment's name prints whole on paper.
#include "AvulsoFixture.h"

#include "platform/PlatformText.h"
#include "platform/textprint/PdfOutput.h"
#include "support/PaperCheck.h"
#include "support/Poppler.h"

#include <QMap>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>

using namespace zorla;

class AvulsoTypedValuesTest : public AvulsoTest {
protected:
    // The texts the page printer holds, on every page.
    int textos()
    {
        int n = 0;
        for (const auto& p : avulso->RDprint1().pages())
            n += int(p.records.size());
        return n;
    }

    // The words of RDprint1 read back from its PDF.
    QStringList palavrasNoPapel()
    {
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("papel.pdf"));
        textprint::writePdf(avulso->RDprint1(), pdf);
        QStringList palavras;
        for (const test::poppler::Word& w : test::poppler::words(pdf))
            palavras << w.text;
        return palavras;
    }
};

TEST_F(AvulsoTypedValuesTest, WhatIsNotAnHourANumberOrAProductStopsThePrintBeforeIt)
{
    const struct {
        const char* nome;
        QString hora, graus;
        int produtos;
        QString erro;
        QString memo = QStringLiteral("CARGA SEM CONFERENCIA");
    } casos[] = {
        {"an hour past 23", "25:99:99", "-18", 3, "'25:99:99' não é uma hora válida"},
        {"minutes past 59", "06:60:00", "-18", 3, "'06:60:00' não é uma hora válida"},
        {"letters for the hour", "SEIS HORAS", "-18", 3, "'SEIS HORAS' não é uma hora válida"},
        {"letters for the degrees", "06:45:00", "ABC", 3, "'ABC' não é um número válido"},
        {"degrees and their unit in the degrees' edit", "06:45:00", "-18 GRAUS", 3,
         "'-18 GRAUS' não é um número válido"},
        {"no product", "06:45:00", "-18", 0, platformText(PlatformMsg::DatasetEmpty)},
        {"no product and no memo", "06:45:00", "-18", 0, platformText(PlatformMsg::DatasetEmpty), ""},
    };
    for (const MembroAvulso& m : membrosAvulsos)
        for (const auto& c : casos) {
            SCOPED_TRACE(std::string(m.nome) + ": " + c.nome);
            fresh();
            avulso->ctl.Edit5.value = c.hora;
            avulso->ctl.Edit10.value = c.graus;
            avulso->ctl.Memo1.setText(c.memo);
            itens(c.produtos);
            QString erro;
            try {
                imprime(m);
            } catch (const Error& e) {
                erro = e.message();
            }
            EXPECT_EQ(erro, c.erro);
            EXPECT_EQ(textos(), 0);
        }
}

// What the edits ask for, typed as users type it, prints as typed; an edit left empty prints nothing.
TEST_F(AvulsoTypedValuesTest, HoursAndDegreesAsTypedPrint)
{
    const struct {
        QString hora, graus;
    } casos[] = {{"06:45:00", "-18"}, {"23:59:59", "-18,5"}, {"6:45", "0"}, {"", ""}, {"  07:00:00", " 4 "}};
    for (const MembroAvulso& m : membrosAvulsos)
        for (const auto& c : casos) {
            SCOPED_TRACE(QStringLiteral("%1: '%2' '%3'").arg(m.nome, c.hora, c.graus).toStdString());
            fresh();
            avulso->ctl.Edit5.value = c.hora;
            avulso->ctl.Edit10.value = c.graus;
            itens(1);
            EXPECT_NO_THROW(imprime(m));
            const QStringList papel = palavrasNoPapel();
            if (!c.hora.trimmed().isEmpty()) {
                EXPECT_TRUE(papel.contains(c.hora.trimmed()));
            }
            if (!c.graus.trimmed().isEmpty()) {
                EXPECT_TRUE(papel.contains(c.graus.trimmed()));
            }
        }
}

// The plate after " PLACA: " goes whole with its label when the equipment's name is long: the name gives way,
// the paper never shows part of the plate or of its label.
TEST_F(AvulsoTypedValuesTest, ThePlateAfterALongEquipmentNamePrintsWhole)
{
    const QString equipamento = QStringLiteral("CAVALO MECANICO TRUCADO BITREM COM SEMIRREBOQUE");
    ASSERT_EQ(equipamento.size(), 47);
    for (const MembroAvulso& m : membrosAvulsos) {
        SCOPED_TRACE(m.nome);
        fresh();
        // Every edit typed, so that the fields after the means of transport stand where it would run on.
        auto& c = avulso->ctl;
        c.Edit2.value = "SUPERMERCADO CLIENTE LTDA";
        c.Edit3.value = equipamento + " PLACA: ABC1D23";
        c.Edit4.value = "SAO PAULO - SP";
        c.Edit6.value = "778899";
        c.Edit8.value = "5001";
        c.Edit12.value = "CUIABA - MT";
        c.Edit13.value = "FRIGORIFICO MODELO LTDA";
        c.Edit14.value = "SIF 1234";
        c.Edit15.value = "FRIGORIFICO MODELO LTDA";
        itens(1);
        imprime(m);
        const QStringList papel = palavrasNoPapel();
        EXPECT_TRUE(papel.contains("PLACA:")) << papel.join(u' ').toStdString();
        EXPECT_TRUE(papel.contains("ABC1D23")) << papel.join(u' ').toStdString();
        for (const QString& inteiro : {QStringLiteral("PLACA:"), QStringLiteral("ABC1D23")})
            for (qsizetype n = 1; n < inteiro.size(); ++n)
                EXPECT_FALSE(papel.contains(inteiro.left(n))) << inteiro.left(n).toStdString();
    }
}

// Degrees typed wider than their room: the fill mark stands in the room, so that the form shows a value stood
// there; never the first digits, nor an empty room that reads as no temperature at all.
TEST_F(AvulsoTypedValuesTest, DegreesWiderThanTheirRoomPrintAsTheFillMark)
{
    const QString graus = QStringLiteral("-18,00000000000000000001");
    for (const MembroAvulso& m : membrosAvulsos) {
        SCOPED_TRACE(m.nome);
        fresh();
        avulso->ctl.Edit10.value = graus;
        avulso->ctl.Edit11.value = QStringLiteral("GRAUS");
        itens(1);
        imprime(m);
        const QStringList papel = palavrasNoPapel();
        const QString todas = papel.join(u' ');
        EXPECT_TRUE(std::any_of(papel.begin(), papel.end(),
                                [](const QString& w) { return w.size() >= 3 && w.count(u'#') == w.size(); }))
            << todas.toStdString();
        for (const QString& w : papel)
            EXPECT_FALSE(w.startsWith(QStringLiteral("-18"))) << w.toStdString();
    }
}

// Invoices and seals typed without blanks, wider than their room: the cut falls between two numbers, never
// inside one (the first digits of "98772" read as invoice 987); what is left of the list prints as typed.
TEST_F(AvulsoTypedValuesTest, ANumberListTypedWithoutBlanksIsCutBetweenItsNumbers)
{
    QStringList numeros;
    for (int n = 98761; n <= 98772; ++n)
        numeros << QString::number(n);
    const struct {
        const char* nome;
        QString separador;
        bool lacres;  // typed in the seals' edit, else in the invoices'
    } casos[] = {
        {"invoices joined by /", "/", false},
        {"invoices joined by ,", ",", false},
        {"invoices joined by -", "-", false},
        {"seals joined by /", "/", true},
    };
    static const QRegularExpression digitos(QStringLiteral("\\d+"));
    for (const MembroAvulso& m : membrosAvulsos)
        for (const auto& c : casos) {
            SCOPED_TRACE(std::string(m.nome) + ": " + c.nome);
            fresh();
            (c.lacres ? avulso->ctl.Edit6 : avulso->ctl.Edit8).value = numeros.join(c.separador);
            itens(1);
            imprime(m);
            const QStringList papel = palavrasNoPapel();
            int inteiros = 0;
            for (const QString& w : papel)
                for (auto it = digitos.globalMatch(w); it.hasNext();) {
                    const QString d = it.next().captured();
                    if (numeros.contains(d))
                        ++inteiros;
                    else
                        EXPECT_FALSE(d.size() >= 2 && std::any_of(numeros.begin(), numeros.end(),
                                                                  [&](const QString& n) { return n.startsWith(d); }))
                            << "part of a number on paper: " << w.toStdString();
                }
            EXPECT_GT(inteiros, 0) << papel.join(u' ').toStdString();
        }
}

// A tab or a line break pasted into an edit takes one cell as a blank: the hour and the degrees stand on paper
// where the same text with a blank would, and nothing leaves the sheet.
TEST_F(AvulsoTypedValuesTest, AControlCharacterPastedIntoAnEditPrintsAsABlank)
{
    // A fresh form with the hour and the degrees typed after `antes`, the unit before it.
    const auto digita = [this](const QString& antes) {
        fresh();
        avulso->ctl.Edit5.value = antes + QStringLiteral("06:45:00");
        avulso->ctl.Edit10.value = antes + QStringLiteral("-18");
        avulso->ctl.Edit11.value = QStringLiteral("GRAUS") + antes;
        itens(1);
    };
    for (const MembroAvulso& m : membrosAvulsos)
        for (const QString& controle : {QStringLiteral("\t"), QStringLiteral("\r"), QStringLiteral("\n")}) {
            SCOPED_TRACE(std::string(m.nome) + ": " + std::to_string(controle.at(0).unicode()));
            QMap<QString, double> esperado;
            digita(QStringLiteral(" "));
            imprime(m);
            {
                QTemporaryDir dir;
                const QString pdf = dir.filePath(QStringLiteral("branco.pdf"));
                textprint::writePdf(avulso->RDprint1(), pdf);
                for (const test::poppler::Word& w : test::poppler::words(pdf))
                    esperado[w.text] = w.xMin;
            }
            digita(controle);
            imprime(m);
            EXPECT_EQ(test::checkPaper(avulso->RDprint1()).problems, QStringList{});
            QTemporaryDir dir;
            const QString pdf = dir.filePath(QStringLiteral("controle.pdf"));
            textprint::writePdf(avulso->RDprint1(), pdf);
            QMap<QString, double> visto;
            for (const test::poppler::Word& w : test::poppler::words(pdf))
                visto[w.text] = w.xMin;
            for (const QString& valor : {QStringLiteral("06:45:00"), QStringLiteral("-18"), QStringLiteral("GRAUS")}) {
                ASSERT_TRUE(esperado.contains(valor)) << valor.toStdString();
                ASSERT_TRUE(visto.contains(valor)) << valor.toStdString();
                EXPECT_NEAR(visto[valor], esperado[valor], 0.5) << valor.toStdString();
            }
        }
}
