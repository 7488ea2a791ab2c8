#pragma once
// TBoleto: the standard printed boleto, one A4 page of a banded report with four bands:
//
//   QRBandComprovanteEntrega  title band       187 high  delivery receipt ("Comprovante de Entrega")
//   QRSubDetail1              sub-detail band  367 high  payer's receipt ("Recibo do Pagador")
//   QRFichaRegistro           sub-detail band  339 high  registration copy ("Ficha de Registro")
//   bandDetalhe               summary band     378 high  compensation copy, at the foot of the page
//
// Components repeat per band with a suffix: "Entrega", none, "2" and "3" (txtNossoNumeroEntrega,
// txtNossoNumero, txtNossoNumero2, txtNossoNumero3), a few with irregular names (txtCIP, txtCip2, txtCIP3;
// imgNomeBanco03; the logo images of each family). The form is data: the tables in bkBoleto5.cpp list
// every band and component with its geometry in screen units (96 per inch) relative to its band, as the
// boleto is designed; one conversion turns them into the report's millimetres.
//
// Page: A4 portrait, left margin 35 units, top and bottom 25: the compensation copy starts at y 720 of
// the 1123-unit page, where the crop of the compensation image expects it. A title with the default
// bands prints on one page; with all four bands it takes two.
//
// Each band holds one logo image per logo family, stacked at its top-left corner, with the family's
// picture at design time: the file <family>.png of the folder named by the deployment setting
// ZORLA_BOLETO_LOGOS when it loads, otherwise a neutral placeholder (a thin frame with the family's name).
// TbkTitulo::PrepararBoleto (bkCobranca.h) fills the form; its per-bank rows sit beside it in bkBoleto5.cpp.
//
// The forms of bank 021 (bkBoleto021.h), of bank 104 (bkBoleto104.h) and of bank 399's unregistered titles
// (bkBoleto5SemRegistro.h) are this grid with their own differences, listed as data in bkBoleto5.cpp; one
// fill serves the four, with what differs per form held in a table of rules.

#include "platform/report/BandReport.h"

#include <QImage>
#include <QString>

namespace zorla {

class TbkTitulo;

// Screen units (96 per inch) to the report's millimetres.
constexpr double mmDeUnidades(double unidades) { return unidades * 25.4 / 96.0; }
constexpr double unidadesDeMm(double mm) { return mm * 96.0 / 25.4; }

class TBoleto {
public:
    // Which of the four forms: the grid's differences and the fill's rules.
    enum class Modelo { Padrao, Banco021, SemRegistro, Banco104 };

    TBoleto();
    virtual ~TBoleto() = default;
    TBoleto(const TBoleto&) = delete;
    TBoleto& operator=(const TBoleto&) = delete;

    const Modelo modelo;

    report::BandReport Relatorio;
    report::Band& QRBandComprovanteEntrega;
    report::Band& QRSubDetail1;
    report::Band& QRFichaRegistro;
    report::Band& bandDetalhe;

    // The component of that name in any band; raises zorla::Error when the form has none. Look it up
    // again after a bring-to-front or send-to-back of its band.
    report::Element& Componente(const QString& nome);
    // The band that holds the component; raises as Componente.
    report::Band& BandaDe(const QString& nome);

    // The picture a logo family's images hold at design time.
    static QImage FiguraLogo(const QString& familia, double larguraUnidades, double alturaUnidades);

    // Lays the form out (Relatorio.layout). The instruction memos keep their box: lines that do not fit
    // are left out of the print, logged (category zorla.boleto) and counted in InstrucoesOmitidas.
    report::Document Preparar();
    // Instruction lines the last Preparar left out, in the copy that left out the most; 0 when every
    // line printed.
    int InstrucoesOmitidas() const { return instrucoesOmitidas_; }

    // The printer the form prints on; empty: the printer service's current printer (bkSaidaBoleto.h).
    QString Impressora;

    // The bar image the fill drew for the compensation copy; bandDetalheBeforePrint gives it back to
    // imgCodigoBarras3 before the band prints (the forms of 021, 104 and the standard one).
    QImage FiguraCodigoBarras;

protected:
    explicit TBoleto(Modelo m);
    void bandDetalheBeforePrint(report::Band& banda, bool& imprime);

private:
    int instrucoesOmitidas_ = 0;
};

}  // namespace zorla
