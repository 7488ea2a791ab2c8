/*
 * Holds the certificate form's own logic: cleaning line breaks out of text, reading the document
 * kind and the METODO_C setting, and deciding whether "DIVERSOS" replaces consignee and
 * destination. That decision is taken once per run and kept in the form's public fields, so the
 * reference values and QtdePedidos must be set before the first VerificaDiversos call. The page
 * frames are handed on to the formframe functions, which receive the form itself.
 */
#include "printing/form/TF_CertificadoInspecao.h"

#include "framework/U_ZORLA.h"
// The form's page frames are layout work the form carries: their tables live with the form-frame layouts.
#include "printing/layouts/formframe/QuadrosFormulario.h"

namespace zorla {

namespace {

// Length of the text without the characters up to the blank at its ends (the original's trim).
int trimmedLength(const QString& texto)
{
    // The two ends close in on each other: for two blanks, "AB" and CR LF, first stops at 2 and
    // last at 3, giving 2. Empty or all-blank text leaves first one past last, giving 0.
    int first = 0;
    int last = int(texto.size()) - 1;
    while (first <= last && texto.at(first).unicode() <= ' ')
        ++first;
    while (last >= first && texto.at(last).unicode() <= ' ')
        --last;
    return last - first + 1;
}

}  // namespace

QString RetiraQuebraLinha(const QString& texto)
{
    QString result = texto;
    const int n = trimmedLength(texto);
    for (int i = 0; i < n; ++i) {
        if (result.at(i) == QChar(13) || result.at(i) == QChar(10))
            result[i] = QChar(' ');
    }
    return result;
}

QString TF_CertificadoInspecao::RetiraQuebraLinha(const QString& texto) const
{
    return zorla::RetiraQuebraLinha(texto);
}

bool MetodoC()
{
    // The match is exact and case counts; any other value, or an empty one, means the method is
    // off.
    return ValorConfiguracao(QStringLiteral("calculo_faturamento")).toString() == QLatin1String("METODO_C");
}

QString TipoDocumento(TF_CertificadoInspecao& form)
{
    // An index of -1, with nothing chosen, also gives "C".
    return form.AdrockRadioGroup1().itemIndex() != 0 ? QStringLiteral("C") : QStringLiteral("G");
}

void TF_CertificadoInspecao::VerificaDiversos()
{
    // With empty fallbacks, an empty initial value under METODO_C leaves the reference empty, and
    // any non-empty consignee or destination then counts as different.
    VerificaDiversos(QString(), QString());
}

void TF_CertificadoInspecao::VerificaDiversos(const QString& consignatarioPrimeiraLinha,
                                              const QString& destinoPrimeiraLinha)
{
    // Runs before the comparison below, which must see the reset references. Without METODO_C the
    // values already in the fields are used.
    if (MetodoC()) {
        ConsignatarioAnterior = ConsignatarioInicial.isEmpty() ? consignatarioPrimeiraLinha : ConsignatarioInicial;
        DestinoAnterior = DestinoInicial.isEmpty() ? destinoPrimeiraLinha : DestinoInicial;
    }
    db::Query& relatorio = Q_RelatorioFrig();
    ConsignatarioAtual = relatorio.field(u"CONSIGNATARIO").asString();
    DestinoAtual = relatorio.field(u"DESTINO").asString();
    // Later rows still refresh the current values above but cannot change the decision; clearing
    // DiversosVerificado is what opens a new one.
    if (DiversosVerificado)
        return;
    // All three conditions must hold. With references "A" and "X" and two orders, a row with "B"
    // and "Y" gives true, while "B" and "X" gives false because the destination is the same.
    ImprimeDiversos = ConsignatarioAnterior != ConsignatarioAtual && DestinoAnterior != DestinoAtual && QtdePedidos > 1;
    DiversosVerificado = true;
}

void TF_CertificadoInspecao::ImprimeQuadroGuiaLintro()
{
    formframe::ImprimeQuadroGuiaLintro(*this);
}

void TF_CertificadoInspecao::ImprimeQuadroGuiaMuriva()
{
    formframe::ImprimeQuadroGuiaMuriva(*this);
}

void TF_CertificadoInspecao::ImprimeQuadroGuiaReduzido()
{
    formframe::ImprimeQuadroGuiaReduzido(*this);
}

void TF_CertificadoInspecao::ImprimeQuadroGuiaCarvel()
{
    formframe::ImprimeQuadroGuiaCarvel(*this);
}

void TF_CertificadoInspecao::ImprimeQuadroCertificadoMuriva()
{
    formframe::ImprimeQuadroCertificadoMuriva(*this);
}

}  // namespace zorla
