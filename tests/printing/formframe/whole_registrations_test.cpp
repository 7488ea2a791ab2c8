// A registration number too long for its room on the form frames, read back from the PDF: its digits print
// whole, or the fill mark stands in its room; never its first digits, which read as another registration.
#include "FormFrameFixture.h"

#include <QRegularExpression>

using namespace zorla;

using WholeRegistrationsTest = FormFrameTest;

namespace {

const QString sif = QStringLiteral("987654321098765");

// The runs of digits on paper that are part of `numero` but not all of it (four digits at least: a day or a
// quantity may happen to begin as it does).
QStringList partes(const QList<test::poppler::Word>& palavras, const QString& numero)
{
    static const QRegularExpression digitos(QStringLiteral("\\d+"));
    QStringList out;
    for (const test::poppler::Word& w : palavras)
        for (auto it = digitos.globalMatch(w.text); it.hasNext();) {
            const QString d = it.next().captured();
            if (d.size() >= 4 && d != numero && numero.startsWith(d))
                out << QStringLiteral("page %1: %2").arg(w.page).arg(w.text);
        }
    return out;
}

}  // namespace

TEST_F(WholeRegistrationsTest, AFifteenDigitSifInTheOriginPrintsWholeOrAsTheFillMark)
{
    const struct {
        const char* nome;
        void (*layout)(TF_CertificadoInspecao*);
    } membros[] = {
        {"Muriva certificate", impressao_certificado_sanitario_muriva},
        {"Lintro guide", ImpressaoGuiaTransitoLintro},
        {"Muriva guide", impressao_guia_transito_muriva},
        {"Lintro Berossa guide", impressao_guia_transito_lintro_berossa},
        {"Carvel guide", impressao_guia_transito_carvel},
    };
    for (const auto& m : membros)
        for (const bool c : {true, false}) {
            SCOPED_TRACE(std::string(m.nome) + (c ? ", METODO_C" : ""));
            empresa.sif = sif.toLongLong();
            empresa.estabelecimentoOrigem = QStringLiteral("SIF ") + sif;
            fresh();
            metodoC(c);
            colunas1 = 155;
            linhas1 = 40;
            form->ctl.Memo1.setText("TRANSPORTE SOB REFRIGERACAO");
            imprime(m.layout, {pedidoComLotes(1, 3, {"4321"})});
            const QList<test::poppler::Word> papel = palavrasNoPapel();
            EXPECT_EQ(partes(papel, sif), QStringList{});
        }
}
