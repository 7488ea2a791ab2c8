// What the user types on the stand-alone form is checked before anything prints: the seal hour is an hour, the
// degrees a number, and at least one product stands on the form; each refusal is the platform's own error and
// leaves the page printer untouched. The plate typed after the equipment's name prints whole on paper.
#include "AvulsoFixture.h"

#include "platform/PlatformText.h"
#include "platform/textprint/PdfOutput.h"
#include "support/Poppler.h"

#include <QTemporaryDir>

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
        {"an hour past 23", "25:99:99", "-18", 3, "'25:99:99' is not a valid time"},
        {"minutes past 59", "06:60:00", "-18", 3, "'06:60:00' is not a valid time"},
        {"letters for the hour", "SEIS HORAS", "-18", 3, "'SEIS HORAS' is not a valid time"},
        {"letters for the degrees", "06:45:00", "ABC", 3, "'ABC' is not a valid floating point value"},
        {"degrees and their unit in the degrees' edit", "06:45:00", "-18 GRAUS", 3,
         "'-18 GRAUS' is not a valid floating point value"},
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
