#pragma once
// The flow of the form-frame transit guides (Lintro, Muriva, Carvel and Lintro-Berossa): the report's rows as
// item lines on RDprint1, the page frame whenever a page is full and once at the end, a closing line of "*",
// then the observation as memo lines under the label "OBS : ". One print:
//   1. the report's first row; the consignee and destination the layout keeps for the form;
//   2. the entry lots of the printed orders stamped once, without program number, when the report is not
//      empty;
//   3. the items on the page loop; after each, once the report is on the next row, ConsignatarioInicial,
//      DestinoInicial, SomaQuantidade and SomaPeso of the form, then VerificaDiversos;
//   4. the closing line, when the observation has a line or the item area is not full, unless the page has
//      no line yet;
//   5. the observation lines, "OBS : " on the first and on the first line of every page;
//   6. the last frame.
// A page break prints the frame with the page's sums, starts a new page and sets the sums back to 0; the
// frame of a full page prints when the next item, closing line or observation line arrives, so an item area
// that ends exactly full gets no empty page.
//
// Nothing is caught: a database error or a missing report column reaches the caller with the pages and
// stamps made so far. The host's Memo1 is read, never written.

#include "printing/engine/PageLoop.h"
#include "printing/form/TF_CertificadoInspecao.h"

#include <functional>

namespace zorla::formframe {

// The consignee the layout keeps for ConsignatarioInicial.
enum class Consignatario {
    PrimeiraLinha,  // the first row's CONSIGNATARIO
    Edit,           // edit_consignatario as typed when it is not blank, else the first row's CONSIGNATARIO
    EditAparado,    // edit_consignatario trimmed when that is not empty, else the first row's CONSIGNATARIO
};

// What SomaQuantidade and SomaPeso hold after each item.
enum class Somas {
    Pagina,     // the sums of the page's items
    Documento,  // the sums of every item printed so far
};

// Where the observation lines come from.
enum class Observacao {
    Memo,             // the lines Memo1 shows
    MemoEPedido,      // the lines Memo1 would show for its trimmed text, a blank and the first row's trimmed
                      // OBSERVACAO_CERTIFICADO (Memo1's own lines when that is empty)
};

struct Membro {
    pageloop::Pagina pagina;
    Consignatario consignatario = Consignatario::PrimeiraLinha;
    Somas somas = Somas::Pagina;
    Observacao observacao = Observacao::Memo;
    int colunaObservacao = 6;
    // Item lines a page when the reduced frame prints (0: those of `pagina`). The reduced frame writes its
    // totals on line 22: a member whose item lines reach that line stops them one line above, so that the last
    // item of a full page keeps its weight and quantity and the totals print alone.
    int linhasItensQuadroReduzido = 0;
    // Prints the page frame of a page with these sums of its items.
    std::function<void(TF_CertificadoInspecao&, const pageloop::Totais&)> quadro;
};

// Runs the flow. A null form raises zorla::Error.
void run(TF_CertificadoInspecao* form, const Membro& membro);

// The Lintro and Muriva guides' choice, made each time a frame is due: the reduced frame when the company's
// IMPRIME_DADOS_CERTIFICADO is 1 and its SOMA_FRETE_NOTA is 0 (Q_Verifica_Imprime_Dados), else the full one.
bool QuadroReduzido(TF_CertificadoInspecao& form);
// The frame of those guides: the reduced frame when QuadroReduzido holds, else the guide's full frame.
std::function<void(TF_CertificadoInspecao&, const pageloop::Totais&)>
ReduzidoOuCompleto(void (TF_CertificadoInspecao::*completo)());

// The observation lines of a print, by the member's rule, read on the report's current row.
QStringList LinhasObservacao(TF_CertificadoInspecao& form, Observacao observacao);

}  // namespace zorla::formframe
